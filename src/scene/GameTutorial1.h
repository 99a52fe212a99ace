#pragma once

#include "scene/GameButtonTutorial.h"

// The first lesson, at the spawn of the first stage: the arrow button that runs right. Its real
// button is hidden for good, so the touch that closes the lesson only closes it; the player runs
// with the move pad from then on.
class GameTutorial1 : public GameButtonTutorial {
public:
    static constexpr int kId = 1;
    static constexpr const char* kTextId = "tutorial_1";

    ENGINE_CREATE_FUNC(GameTutorial1)
    bool init() override;
};
