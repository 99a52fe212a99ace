/*
 * Runs every pairing of five callback sources with two victims, ten rounds in all, each with its
 * own engine and tree. arm() hooks the removing callback to one source and returns the function
 * that sets it off. The test then counts the calls and uses a watcher object, owned by the node,
 * to learn when the node is destroyed. A second frame and tap show whether anything still reaches
 * it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Component.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "tests/support/ProbeAction.h"
#include "tests/support/TestEngine.h"

using namespace engine;

// A node removes itself, or its parent, from inside its own callback. The node must stay alive
// until the callback returns (the address sanitizer build checks this), nothing of it may run
// again, and it is freed by the end of the frame.
namespace {

// `onUpdate` is set only when the update is the source under test. The check is needed because
// calling an empty std::function throws.
class UpdatingNode : public Node {
public:
    ENGINE_CREATE_FUNC(UpdatingNode)
    std::function<void()> onUpdate;
    void update(float) override {
        if (onUpdate) onUpdate();
    }
};

class CallbackComponent : public Component {
public:
    ENGINE_CREATE_FUNC(CallbackComponent)
    std::function<void()> onUpdate;
    void update(float) override {
        if (onUpdate) onUpdate();
    }
};

// SELF takes out the node whose callback is running; PARENT takes it out indirectly, along with
// the node above it.
enum class Source { TIMER, UPDATE, COMPONENT_UPDATE, ACTION, TOUCH };
enum class Victim { SELF, PARENT };

const char* sourceName(Source source) {
    switch (source) {
        case Source::TIMER:
            return "timer";
        case Source::UPDATE:
            return "update";
        case Source::COMPONENT_UPDATE:
            return "component update";
        case Source::ACTION:
            return "action";
        case Source::TOUCH:
            return "touch";
    }
    return "";
}

// Arms `node` so that `callback` runs from the given source, and returns how to trigger it.
std::function<void(testing_support::TestEngine&)> arm(Source source, UpdatingNode* node,
                                                      std::function<void()> callback) {
    // Each branch copies `callback` into what it registers, because the parameter is gone once
    // arm() returns and the callback runs later.
    switch (source) {
        case Source::TIMER:
            // The timer repeats, so if it outlived the removal, the later tick would raise the
            // call count to 2.
            node->schedule([callback](float) { callback(); }, "remove");
            break;
        case Source::UPDATE:
            node->onUpdate = callback;
            node->scheduleUpdate();
            break;
        case Source::COMPONENT_UPDATE: {
            auto* component = CallbackComponent::create();
            component->setName("remover");
            component->onUpdate = callback;
            node->addComponent(component);
            break;
        }
        case Source::ACTION:
            node->runAction(testing_support::ProbeAction::create(1.0f, [callback](float) { callback(); }));
            break;
        case Source::TOUCH: {
            auto* listener = EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [callback](Touch*, Event*) {
                callback();
                return true;
            };
            // The same callback is bound to the end of the touch. The removal happens in
            // onTouchBegan, so an end that still reached the node would make a second call.
            listener->onTouchEnded = [callback](Touch*, Event*) { callback(); };
            Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  node);
            // A touch needs a tap to start it, and then a tick to finish the frame in which the
            // node is to be freed. The other sources fire from the tick alone.
            return [](testing_support::TestEngine& engine) {
                engine.tap(Vec2(10, 10));
                engine.tick();
            };
        }
    }
    return [](testing_support::TestEngine& engine) { engine.tick(); };
}

}  // namespace

TEST(NodeRemoval, FromItsOwnCallbacksIsSafeAndFinal) {
    for (Source source :
         {Source::TIMER, Source::UPDATE, Source::COMPONENT_UPDATE, Source::ACTION, Source::TOUCH}) {
        for (Victim victim : {Victim::SELF, Victim::PARENT}) {
            SCOPED_TRACE(std::string(sourceName(source)) + (victim == Victim::SELF ? ", self" : ", parent"));
            testing_support::TestEngine engine;
            Node* parent = Node::create();
            auto* node = UpdatingNode::create();
            node->setContentSize(Size(100, 100));
            node->setName("victim");
            engine.scene()->addChild(parent);
            parent->addChild(node);

            int calls = 0;
            Node* target = victim == Victim::SELF ? static_cast<Node*>(node) : parent;
            // `node` and `target` are captured as raw pointers, which own nothing, so the callback
            // does not itself keep the node alive. `calls` is captured by reference and belongs to
            // this round.
            auto trigger = arm(source, node, [&calls, node, target] {
                ++calls;
                target->removeFromParent();
                // Still whole inside its own callback.
                EXPECT_EQ(node->getName(), "victim");
                // Removal takes effect inside the call, not at the end of the frame, and also when
                // only the parent was removed.
                EXPECT_FALSE(node->isRunning());
            });
            // A watcher to learn when the node is freed.
            bool freed = false;
            // Reports its own destruction through the flag. The node takes a reference as its user
            // object and release() gives up the one from `new`, so the node's is the last and the
            // watcher dies with it.
            struct Watch : Ref {
                bool* flag;
                explicit Watch(bool* f) : flag(f) {}
                ~Watch() override { *flag = true; }
            };
            auto* watch = new Watch(&freed);
            node->setUserObject(watch);
            watch->release();

            trigger(engine);
            EXPECT_EQ(calls, 1);
            EXPECT_TRUE(freed) << "freed by the end of the frame";
            EXPECT_EQ(engine.scene()->findChildByName("victim"), nullptr);
            // Offers both kinds of trigger once more, whichever source was armed; the count must
            // stay at 1.
            engine.tick();
            engine.tap(Vec2(10, 10));
            EXPECT_EQ(calls, 1);
        }
    }
}
