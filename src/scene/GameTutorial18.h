#pragma once

#include "scene/GameButtonTutorial.h"

// A second attack lesson: the attack button again, with a text of its own.
class GameTutorial18 : public GameButtonTutorial {
public:
    static constexpr int kId = 18;
    static constexpr const char* kTextId = "tutorial_18";

    ENGINE_CREATE_FUNC(GameTutorial18)
    bool init() override;
};
