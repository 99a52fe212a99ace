#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Node.h"

namespace engine {
class Action;
class Event;
class Sprite;
class Touch;
}  // namespace engine

class GameLayer;

// The base of the in-stage tutorials: a node laid over the running stage scene that stops the
// hero, pauses the stage and waits for the player. It carries the id of the tutorial it shows,
// which the trigger sets before it configures and shows the node.
//
// Without a stage scene showing and hiding do nothing: the tutorial is not shown and its id stays
// pending. One tutorial at a time: while one lies on the stage scene another one is not shown
// (a hero can touch two triggers in one step), and its id stays pending.
//
// The node listens to touches at its place in the drawing order and swallows those it claims. A
// touch's start goes to onTouchBegan; its moves, its end and its cancellation all go to
// onTouchEnded, so a tutorial that closes there closes at a swipe's first move.
class TutorialNode : public engine::Node {
public:
    static constexpr int kZOrder = 100;
    static constexpr const char* kScrollFrame = "tutorial_scroll";
    static constexpr const char* kArrowFrame = "tutorial_signal2";
    static constexpr const char* kFont = "arial-bold.ttf";
    static constexpr float kTextSize = 25.0f;
    static constexpr float kTextWidth = 300.0f;
    // The arrow's bounce: this far, in this long each way.
    static constexpr float kBounceDistance = 30.0f;
    static constexpr float kBounceSeconds = 0.3f;

    ENGINE_CREATE_FUNC(TutorialNode)
    ~TutorialNode() override;

    // Takes the first stage scene among the running scene's children, if there is one.
    bool init() override;
    void onEnter() override;

    // Configures the tutorial from the object that triggered it and that object's map properties.
    virtual void initWithOwner(engine::Node* owner, const engine::ValueMap& properties);
    // Stops the hero, pauses the stage and lays the tutorial over it.
    virtual void show();
    // Resumes the stage, marks the tutorial done and takes it away.
    virtual void hide();
    // The stage scene and every other child of it stop (timers, actions, updates, touches).
    virtual void pauseGame();
    virtual void resumeGame();
    virtual void initTouch();
    // Not claimed in the base: the touch passes to what lies below.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    int getTutorialId() const { return _tutorialId; }
    void setTutorialId(int id) { _tutorialId = id; }
    GameLayer* getStageScene() const { return _stageScene; }

    // The tutorial lying on a stage scene, or null.
    static TutorialNode* findOn(const engine::Node* stageScene);

protected:
    // A stage scene is known and no other tutorial lies on it.
    bool canShow() const;
    // This tutorial lies on its stage scene.
    bool isOnStage() const;
    // Lays this node over the stage scene without pausing anything.
    void addToStage();

    // The text scroll at a position: the scroll's picture with the localised text in its middle.
    static engine::Sprite* makeScroll(const std::string& textId, const engine::Vec2& position);
    // The arrow at `from`, turned towards `to` and bouncing towards it for ever.
    static engine::Sprite* makeArrow(const engine::Vec2& from, const engine::Vec2& to);
    // Forth by `step` with a sine ease-in, back with a sine ease-out, for ever.
    static engine::Action* makeBounce(const engine::Vec2& step);

    // Not held: the stage scene owns the tutorial while it shows.
    GameLayer* _stageScene = nullptr;
    int _tutorialId = 0;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
};
