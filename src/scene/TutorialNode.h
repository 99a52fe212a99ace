#pragma once

#include "engine/base/Value.h"
#include "engine/nodes/Node.h"

class GameLayer;

// The base of the in-stage tutorials: a node laid over the running stage scene that stops the
// hero, pauses the stage and waits for the player. It carries the id of the tutorial it shows,
// which the trigger sets before it configures and shows the node.
//
// Without a stage scene showing and hiding do nothing: the tutorial is not shown and its id stays
// pending.
class TutorialNode : public engine::Node {
public:
    static constexpr int kZOrder = 100;

    ENGINE_CREATE_FUNC(TutorialNode)

    // Takes the first stage scene among the running scene's children, if there is one.
    bool init() override;

    // Configures the tutorial from the object that triggered it and that object's map properties.
    virtual void initWithOwner(engine::Node* owner, const engine::ValueMap& properties);
    // Stops the hero, pauses the stage and lays the tutorial over it.
    virtual void show();
    // Resumes the stage, marks the tutorial done and takes it away.
    virtual void hide();
    // The stage scene and every other child of it stop (timers, actions, updates, touches).
    virtual void pauseGame();
    virtual void resumeGame();

    int getTutorialId() const { return _tutorialId; }
    void setTutorialId(int id) { _tutorialId = id; }
    GameLayer* getStageScene() const { return _stageScene; }

protected:
    // Not held: the stage scene owns the tutorial while it shows.
    GameLayer* _stageScene = nullptr;
    int _tutorialId = 0;
};
