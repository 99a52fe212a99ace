/*
 * Exercises the stack of screens: push, pop, replace and set, with and without a transition, and
 * what each does to the covered screens, the scene, the banner and the native ad. The tests work
 * with TestScreen, which counts its enters, exits and updates, and compare those counts before and
 * after a tick. Screens are handled by raw pointer, so a test that needs one after its removal
 * either holds a RefPtr or looks before the next tick frees it.
 */
#include "src/ui/LayerManager.h"

#include <functional>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Scene.h"
#include "tests/game/ui/ScreenFixture.h"

using sdk::java::AdKind;

namespace {

using ui_tests::ScreenTest;
using ui_tests::TestScreen;

// Holds the change until the test lets the animation end.
class HeldTransition : public Transition {
public:
    // Only records the request, so whatever the stack does before finish is what it does without
    // waiting for the animation.
    void action(BaseLayer* layer, const std::function<void()>& completion) override {
        animated.push_back(layer);
        completions.push_back(completion);
    }
    // Runs the stored completions in order and then forgets them, so a later finish cannot repeat
    // an earlier change. A completion must not start another change with this same transition,
    // because action would append to the vector being walked.
    void finish() {
        for (const auto& completion : completions) {
            if (completion) completion();
        }
        completions.clear();
    }
    // Not cleared by finish, so entries pile up over a test and back() is the newest one. The
    // pointers do not keep their screens alive.
    std::vector<BaseLayer*> animated;
    std::vector<std::function<void()>> completions;
};

class LayerManagerTest : public ScreenTest {
protected:
    std::vector<std::string> stackNames() const {
        std::vector<std::string> names;
        for (const auto& layer : stack->getLayers()) names.push_back(layer->getName());
        return names;
    }
    // Compares with the test engine's own scene and looks at the direct parent only. A screen
    // added to a scene that was merely bound to the stack therefore counts as not in the scene.
    bool inScene(const BaseLayer* screen) const { return screen->getParent() == engine.scene(); }
    // Its currentScreen doubles as a probe for notifications: a test overwrites it with a marker,
    // acts on the stack, and an unchanged marker shows that no new top screen was announced.
    NativeAdManager* nativeAds = NativeAdManager::getInstance();
};

TEST_F(LayerManagerTest, PushPausesTheCoveredScreenOnlyWithThePauseFlag) {
    TestScreen* main = TestScreen::create("Main");
    TestScreen* overlay = TestScreen::popup("Overlay");
    stack->setLayer(main);
    stack->pushLayer(overlay, false);
    // The counts below add up over three ticks. Main runs in the first two and reaches 2, while
    // Overlay runs in the first, is paused by the dialog for the second and runs again in the
    // third, so it also ends at 2.
    engine.tick();
    EXPECT_EQ(main->updates, 1) << "a push without pause leaves the covered screen running";
    EXPECT_EQ(overlay->updates, 1);

    TestScreen* dialog = TestScreen::popup("Dialog");
    stack->pushLayer(dialog, true);
    EXPECT_EQ(overlay->exits, 1);
    EXPECT_TRUE(overlay->isExited());
    EXPECT_TRUE(inScene(overlay)) << "a paused screen stays in the scene, drawn below";
    engine.tick();
    EXPECT_EQ(overlay->updates, 1);
    EXPECT_EQ(main->updates, 2) << "only the screen directly below is paused";
    EXPECT_EQ(stack->getTopLayer(), dialog);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Main", "Overlay", "Dialog"}));

    stack->popLayer();
    EXPECT_FALSE(inScene(dialog));
    EXPECT_EQ(overlay->enters, 2) << "entered at its push and again when uncovered";
    EXPECT_FALSE(overlay->isExited());
    engine.tick();
    EXPECT_EQ(overlay->updates, 2);

    stack->popLayer();
    EXPECT_EQ(main->enters, 1) << "a screen that kept running is not entered again";
    EXPECT_EQ(stack->getTopLayer(), main);
}

TEST_F(LayerManagerTest, NullAndStackedScreensAreIgnoredWithoutANotification) {
    TestScreen* main = TestScreen::create("Main");
    TestScreen* quest = TestScreen::create("Quest");
    stack->pushLayer(nullptr, true);
    stack->replaceLayer(nullptr);
    stack->setLayer(nullptr);
    stack->popLayer();
    EXPECT_EQ(stack->getLayerCount(), 0u);
    EXPECT_EQ(stack->getTopLayer(), nullptr);

    stack->pushLayer(main, true);
    stack->pushLayer(quest, true);
    EXPECT_EQ(nativeAds->currentScreen, "Quest");
    // Quest is on top and Main lies under it, so the three calls below cover a repeated push of
    // the top, a push of a lower screen and a replace with a screen already stacked.
    nativeAds->currentScreen = "untouched";
    stack->pushLayer(quest, true);
    stack->pushLayer(main, true);
    stack->replaceLayer(main);
    EXPECT_EQ(nativeAds->currentScreen, "untouched");
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Main", "Quest"}));
    EXPECT_EQ(quest->exits, 0) << "an ignored push pauses nothing";
}

TEST_F(LayerManagerTest, ReplaceSwapsTheTopAndAddsToAnEmptyStack) {
    TestScreen* start = TestScreen::create("Start");
    stack->replaceLayer(start);
    EXPECT_EQ(stack->getTopLayer(), start);
    EXPECT_TRUE(inScene(start));

    engine::RefPtr<TestScreen> keepStart(start);  // to look at it after its removal
    int fired = 0;
    // The timer is due after 0.1 seconds and the clock later moves on by 0.5, so it would have
    // fired if replacing the screen had left it scheduled.
    start->scheduleOnce([&](float) { ++fired; }, 0.1f, "later");
    TestScreen* main = TestScreen::create("Main");
    stack->replaceLayer(main);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Main"}));
    EXPECT_FALSE(inScene(start));
    EXPECT_EQ(nativeAds->currentScreen, "Main");
    engine.advance(0.5f);
    EXPECT_EQ(fired, 0) << "the replaced screen's timers stop with it";
    EXPECT_EQ(start->updates, 0);
}

TEST_F(LayerManagerTest, SetLayerClearsTheStackTopFirstAndKeepsAStackedScreen) {
    TestScreen* main = TestScreen::create("Main");
    TestScreen* shop = TestScreen::popup("Shop");
    TestScreen* dialog = TestScreen::popup("Dialog");
    stack->setLayer(main);
    stack->pushLayer(shop, true);
    stack->pushLayer(dialog, true);
    bool shopFreed = false;
    shop->destroyed = &shopFreed;

    // Main was paused under the shop; made the only screen again, it is woken and keeps running.
    stack->setLayer(main);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Main"}));
    // These checks read the removed screens through raw pointers and so must stay ahead of the
    // tick, which frees them.
    EXPECT_FALSE(inScene(shop));
    EXPECT_FALSE(inScene(dialog));
    EXPECT_TRUE(inScene(main));
    EXPECT_FALSE(main->isExited());
    engine.tick();
    EXPECT_EQ(main->updates, 1);
    EXPECT_TRUE(shopFreed) << "removed screens are freed with the frame";

    TestScreen* loading = TestScreen::create("Loading");
    stack->setLayer(loading);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Loading"}));
    EXPECT_FALSE(inScene(main));
    EXPECT_EQ(nativeAds->currentScreen, "Loading");
}

TEST_F(LayerManagerTest, PoppingTheLastScreenLeavesTheBannerAsItWas) {
    startAds();
    TestScreen::Options noBanner;
    noBanner.name = "ComingSoon";
    noBanner.banner = false;
    TestScreen* main = TestScreen::create("Main");
    stack->setLayer(main);
    // Banner visibility is read only after a tick, because the stack applies it from an update
    // scheduled on the scene rather than inside push or pop.
    engine.tick();
    EXPECT_TRUE(simulation().ads(AdKind::Banner).front().shown);

    stack->pushLayer(TestScreen::create(noBanner), true);
    engine.tick();
    EXPECT_FALSE(simulation().ads(AdKind::Banner).front().shown);
    stack->popLayer();
    engine.tick();
    EXPECT_TRUE(simulation().ads(AdKind::Banner).front().shown);

    // Main wanted the banner and was the last screen to decide about it. With the stack empty
    // nothing decides any more, so the tick below must leave the banner shown.
    nativeAds->currentScreen = "untouched";
    stack->popLayer();
    EXPECT_EQ(stack->getLayerCount(), 0u);
    EXPECT_EQ(nativeAds->currentScreen, "untouched") << "no notification without a top screen";
    engine.tick();
    EXPECT_TRUE(simulation().ads(AdKind::Banner).front().shown);
}

TEST_F(LayerManagerTest, AnotherSceneStartsAnEmptyStackAndLeavesTheOldScreensAlone) {
    TestScreen* main = TestScreen::create("Main");
    stack->setLayer(main);
    stack->setScene(engine.scene());
    EXPECT_EQ(stack->getTopLayer(), main) << "binding the same scene again changes nothing";

    engine::Scene* other = engine::Scene::create();
    // Holds the second scene for the length of the test, as the engine never runs it and
    // engine.scene() remains the first one.
    engine::RefPtr<engine::Scene> keepOther(other);
    stack->setScene(other);
    EXPECT_EQ(stack->getLayerCount(), 0u);
    EXPECT_TRUE(inScene(main));
    EXPECT_FALSE(engine.scene()->isScheduled(LayerManager::kBannerUpdateKey));
    EXPECT_TRUE(other->isScheduled(LayerManager::kBannerUpdateKey));

    TestScreen* start = TestScreen::create("Start");
    stack->setLayer(start);
    EXPECT_EQ(start->getParent(), other);
    EXPECT_TRUE(inScene(main));
    // Unbinds the stack while keepOther still holds the scene. The fixture's own reset comes after
    // this body has ended and the reference is gone.
    stack->resetForTesting();
}

TEST_F(LayerManagerTest, NameLookupFindsTheLowestScreenOfThatName) {
    TestScreen* lower = TestScreen::popup("Dialog");
    TestScreen* upper = TestScreen::popup("Dialog");
    stack->setLayer(TestScreen::create("Main"));
    stack->pushLayer(lower, true);
    stack->pushLayer(upper, true);
    // Both popups carry the same name, and the search runs from the bottom of the stack, so the
    // covered one is returned although the other is on top. The comparison is case-sensitive.
    EXPECT_EQ(stack->getLayerByName("Dialog"), lower);
    EXPECT_EQ(stack->getLayerByName("dialog"), nullptr);
    EXPECT_EQ(stack->getLayerByName("Shop"), nullptr);
}

TEST_F(LayerManagerTest, TransitionsChangeTheStackWhenTheyEnd) {
    TestScreen* main = TestScreen::create("Main");
    TestScreen* popup = TestScreen::popup("Popup");
    stack->setLayer(main);
    HeldTransition transition;

    // A push is immediate; the animation only follows it.
    stack->pushLayer(popup, true, &transition);
    EXPECT_EQ(stack->getTopLayer(), popup);
    ASSERT_EQ(transition.animated.size(), 1u);
    EXPECT_EQ(transition.animated[0], popup);
    EXPECT_TRUE(inScene(popup));
    // Popup was on the stack before this, so finishing the push changes nothing there; it empties
    // the held completions ahead of the pop.
    transition.finish();

    stack->popLayer(&transition);
    EXPECT_EQ(stack->getTopLayer(), popup) << "pop waits for the animation";
    transition.finish();
    EXPECT_EQ(stack->getTopLayer(), main);
    EXPECT_FALSE(main->isExited());

    TestScreen* quest = TestScreen::create("Quest");
    stack->replaceLayer(quest, &transition);
    EXPECT_EQ(transition.animated.back(), quest);
    EXPECT_FALSE(inScene(quest)) << "the arriving screen is animated before it is added";
    EXPECT_EQ(stack->getTopLayer(), main);
    transition.finish();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Quest"}));

    TestScreen* loading = TestScreen::create("Loading");
    stack->setLayer(loading, &transition);
    EXPECT_EQ(stack->getTopLayer(), quest);
    // Until this point the stack still has Quest as its top; the completion is what clears it and
    // brings Loading in.
    transition.finish();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"Loading"}));
}

TEST_F(LayerManagerTest, AScreenThatLeftTheSceneOnItsOwnStaysAValidEntry) {
    TestScreen* main = TestScreen::create("Main");
    TestScreen* popup = TestScreen::popup("Popup");
    stack->setLayer(main);
    stack->pushLayer(popup, false);
    bool freed = false;
    popup->destroyed = &freed;
    // Takes away the scene's reference, and clearing the pool takes away the one left from
    // creation. Only the stack's own reference can then keep the popup alive.
    popup->removeFromParent();
    engine::AutoreleasePool::getInstance().clear();

    // Has to stop the test on failure, since the lines below would otherwise work with a destroyed
    // screen.
    ASSERT_FALSE(freed) << "the stack keeps its screens alive";
    EXPECT_EQ(stack->getTopLayer(), popup);
    EXPECT_EQ(stack->getLayerByName("Popup"), popup);
    stack->popLayer();
    EXPECT_EQ(stack->getTopLayer(), main);
    engine.tick();
    EXPECT_TRUE(freed);
}

TEST_F(LayerManagerTest, NativeAdOfACoveredScreenReturnsWhenThePopupIsPopped) {
    startAds();
    // Loads an ad into slot 0 and lets the load finish before any screen exists, so the slot is
    // ready when Start brings its placeholder.
    corvane::admob::loadNative(0);
    settle();
    loadScenes(R"([{"name": "Start", "elements": [{"type": 3, "name": "nativeAd", "size": [300, 200]}]}])");
    TestScreen* start = TestScreen::create("Start");
    stack->setLayer(start);
    ASSERT_EQ(nativeAds->currentSlot, 0) << "the start screen's ad is placed when it becomes the top";

    stack->pushLayer(TestScreen::popup("Dialog"), true);
    // A slot of -1 means that no ad is placed. The dialog has no placeholder of its own, so
    // Start's ad must not stay up behind it.
    EXPECT_EQ(nativeAds->currentSlot, -1);
    EXPECT_EQ(nativeAds->placeholders.count("Start"), 1u) << "a push keeps the covered screen's placeholder";
    stack->popLayer();
    EXPECT_EQ(nativeAds->currentSlot, 0);

    stack->replaceLayer(TestScreen::create("Main"));
    EXPECT_EQ(nativeAds->placeholders.count("Start"), 0u) << "a replace forgets it";
    EXPECT_FALSE(simulation().ads(AdKind::Native)[0].shown);
}

}  // namespace
