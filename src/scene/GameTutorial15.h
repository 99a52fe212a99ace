#pragma once

#include "scene/SpotLightTutorial.h"

// The spotlight lesson on the moving platform.
class GameTutorial15 : public SpotLightTutorial {
public:
    static constexpr int kId = 15;
    static constexpr const char* kTextId = "tutorial_15";

    ENGINE_CREATE_FUNC(GameTutorial15)
    GameTutorial15() : SpotLightTutorial(kTextId) {}
};
