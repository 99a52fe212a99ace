#pragma once

#include "scene/GameButtonTutorial.h"

// The attack lesson before the first enemy: the copy of the attack button, whose touch attacks.
class GameTutorial17 : public GameButtonTutorial {
public:
    static constexpr int kId = 17;
    static constexpr const char* kTextId = "tutorial_17";

    ENGINE_CREATE_FUNC(GameTutorial17)
    bool init() override;
};
