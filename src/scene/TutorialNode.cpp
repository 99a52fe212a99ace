/*
 * Takes an in-stage tutorial from finding its stage to handing the stage back, and builds the
 * scroll and arrow that go with it. init remembers the stage, show pauses it and makes the node
 * its child, touches arrive through one listener, and hide resumes the stage, clears the pending
 * flag and takes the node off. Being a child of the stage is what marks a tutorial as showing, so
 * canShow and isOnStage look at the node tree and not at a flag.
 */
#include "scene/TutorialNode.h"

#include <cmath>

#include "core/EventManager.h"
#include "core/LanguageManager.h"
#include "core/Utils.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "scene/GameLayer.h"
#include "scene/TutorialManager.h"

TutorialNode::~TutorialNode() = default;

bool TutorialNode::init() {
    if (!engine::Node::init()) return false;
    _stageScene = nullptr;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // No running scene, or one without a stage, is not a failure: the node is still made, with a
    // null stage that show and hide test for.
    if (!running) return true;
    for (engine::Node* child : running->getChildren()) {
        if (auto* stage = dynamic_cast<GameLayer*>(child)) {
            _stageScene = stage;
            break;
        }
    }
    return true;
}

void TutorialNode::onEnter() {
    engine::Node::onEnter();
    initTouch();
}

void TutorialNode::initTouch() {
    // Entering again (the stage scene covered and uncovered) keeps the one listener.
    if (_touchListener && _touchListener->isRegistered()) return;
    // Reached on the first entry, or when the earlier listener is no longer registered; the
    // assignment then drops this node's hold on the old one.
    _touchListener = engine::EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    // A handler may close the tutorial, which takes the node off the stage and releases it.
    _touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        engine::RefPtr<TutorialNode> self(this);
        return onTouchBegan(touch, event);
    };
    const auto ended = [this](engine::Touch* touch, engine::Event* event) {
        engine::RefPtr<TutorialNode> self(this);
        onTouchEnded(touch, event);
    };
    _touchListener->onTouchMoved = ended;
    _touchListener->onTouchEnded = ended;
    _touchListener->onTouchCancelled = ended;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
}

bool TutorialNode::onTouchBegan(engine::Touch*, engine::Event*) { return false; }
void TutorialNode::onTouchMoved(engine::Touch*, engine::Event*) {}
void TutorialNode::onTouchEnded(engine::Touch*, engine::Event*) {}
void TutorialNode::onTouchCancelled(engine::Touch*, engine::Event*) {}

void TutorialNode::initWithOwner(engine::Node*, const engine::ValueMap&) {}

TutorialNode* TutorialNode::findOn(const engine::Node* stageScene) {
    if (!stageScene) return nullptr;
    for (engine::Node* child : stageScene->getChildren()) {
        if (auto* tutorial = dynamic_cast<TutorialNode*>(child)) return tutorial;
    }
    return nullptr;
}

bool TutorialNode::canShow() const {
    if (!_stageScene) return false;
    const TutorialNode* shown = findOn(_stageScene);
    // A tutorial does not block itself: a second show on one already lying there passes this test,
    // and addToStage then finds nothing to do.
    return !shown || shown == this;
}

bool TutorialNode::isOnStage() const { return _stageScene && getParent() == _stageScene; }

void TutorialNode::addToStage() {
    if (getParent() == _stageScene) return;
    // The stage is not tested for null here, so callers check canShow first, as show does.
    _stageScene->addChild(this, kZOrder);
    engine::log::info(engine::log::format("tutorial %d shown", _tutorialId));
}

void TutorialNode::show() {
    if (!canShow()) return;
    // Sent before pauseGame, while this call has not yet stopped anything on the stage.
    EventManager::getInstance()->sendEvent(EventId::STOP_MOVE, nullptr);
    pauseGame();
    addToStage();
}

void TutorialNode::hide() {
    // Only a tutorial lying on the stage has anything to close: one that was never shown leaves
    // the stage as it is and its id pending.
    if (!isOnStage()) return;
    // Taking the node off the stage may release it.
    engine::RefPtr<TutorialNode> self(this);
    resumeGame();
    // An id of 0, the default, stores nothing; the tutorial still closes.
    if (_tutorialId > 0) TutorialManager::getInstance()->setTutorial(_tutorialId, false);
    engine::log::info(engine::log::format("tutorial %d closed", _tutorialId));
    removeFromParent();
}

void TutorialNode::pauseGame() {
    if (!_stageScene) return;
    _stageScene->pause();
    for (engine::Node* child : _stageScene->getChildren()) {
        // The tutorial is among these children when show is called on it again, and it must stay
        // awake to receive the touch that closes it.
        if (child != this) Utils::pauseNode(child);
    }
}

void TutorialNode::resumeGame() {
    if (!_stageScene) return;
    _stageScene->resume();
    for (engine::Node* child : _stageScene->getChildren()) {
        // hide calls this while the node is still a child of the stage; pauseGame left it alone,
        // so there is nothing to resume on it.
        if (child != this) Utils::resumeNode(child);
    }
}

// ---- the scroll and the arrow every tutorial shows

namespace {

// A missing picture still gives a node in its place, so the tutorial keeps its text and arrow.
engine::Sprite* frameOrEmpty(const char* frame) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : engine::Sprite::create();
}

}  // namespace

engine::Sprite* TutorialNode::makeScroll(const std::string& textId, const engine::Vec2& position) {
    engine::Sprite* scroll = frameOrEmpty(kScrollFrame);
    if (!scroll) return nullptr;
    scroll->setPosition(position);
    const std::string text = LanguageManager::getInstance()->getString(textId);
    if (engine::Label* label = engine::Label::createWithTTF(text, kFont, kTextSize, engine::Size(kTextWidth, 0.0f),
                                                            engine::TextHAlignment::CENTER)) {
        label->setTextColor(engine::Color4B::BLACK);
        const engine::Size& size = scroll->getContentSize();
        // Measured in the scroll's own space, so half its size is its middle wherever the scroll
        // stands.
        label->setPosition(size.width / 2.0f, size.height / 2.0f);
        scroll->addChild(label, 1);
    }
    return scroll;
}

engine::Sprite* TutorialNode::makeArrow(const engine::Vec2& from, const engine::Vec2& to) {
    engine::Sprite* arrow = frameOrEmpty(kArrowFrame);
    if (!arrow) return nullptr;
    arrow->setPosition(from);
    // The engine turns clockwise.
    const engine::Vec2 towards = to - from;
    constexpr float kDegreesPerRadian = 57.29578f;
    // atan2 counts anticlockwise from the right, hence the minus sign. From (200, 200) to (100,
    // 100) the direction is (-100, -100), atan2 gives -135 degrees and the arrow turns 135 degrees
    // clockwise, from pointing right to pointing down and left.
    arrow->setRotation(-kDegreesPerRadian * std::atan2(towards.y, towards.x));
    // Normalising first keeps the bounce at 30 units however far away the target is; the diagonal
    // above gives a step of about (-21, -21).
    if (engine::Action* bounce = makeBounce(towards.getNormalized() * kBounceDistance)) arrow->runAction(bounce);
    return arrow;
}

engine::Action* TutorialNode::makeBounce(const engine::Vec2& step) {
    // The second move is the exact opposite of the first, so each round of 0.6 seconds ends where
    // it began and the arrow does not drift.
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseSineIn::create(engine::MoveBy::create(kBounceSeconds, step)),
                                 engine::EaseSineOut::create(engine::MoveBy::create(kBounceSeconds, -step))));
}
