#pragma once

#include "scene/GameButtonTutorial.h"

// The invisibility lesson: the copy of the invisibility button, ready whatever the real one's
// cooldown was, whose touch turns the hero invisible.
//
// The button can be disabled when the trigger is touched (in the air, for instance). Then the
// lesson waits over the running stage, dark, with its text and without the copy, and the player
// keeps every control; on the first frame the button is enabled the hero stops, the stage pauses
// and the copy shows.
class GameTutorial13 : public GameButtonTutorial {
public:
    static constexpr int kId = 13;
    static constexpr const char* kTextId = "tutorial_13";
    static constexpr const char* kWaitKey = "waitingInvisibleAvaiable";

    ENGINE_CREATE_FUNC(GameTutorial13)
    bool init() override;
    void show() override;

    bool isWaiting() const { return _waiting; }

private:
    void waitForButton();

    bool _waiting = false;
};
