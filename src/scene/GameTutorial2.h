#pragma once

#include "scene/GameButtonTutorial.h"

// The jump lesson, before the first pit: the copy of the jump button, whose touch jumps. While its
// trigger is on the stage the dash button is hidden; closing the lesson shows it again.
class GameTutorial2 : public GameButtonTutorial {
public:
    static constexpr int kId = 2;
    static constexpr const char* kTextId = "tutorial_2";

    ENGINE_CREATE_FUNC(GameTutorial2)
    bool init() override;
    void hide() override;

    // What the trigger's creation does: the dash button of the stage scene on the running scene
    // goes out of sight.
    static void hideDashButton();
};
