#pragma once

#include "scene/GameButtonTutorial.h"

// The dash lesson: the copy of the dash button, ready whatever the real one's cooldown was (the
// factory clears it first), whose touch dashes.
class GameTutorial16 : public GameButtonTutorial {
public:
    static constexpr int kId = 16;
    static constexpr const char* kTextId = "tutorial_16";

    ENGINE_CREATE_FUNC(GameTutorial16)
    bool init() override;
};
