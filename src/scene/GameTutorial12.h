#pragma once

#include "scene/SpotLightTutorial.h"

// The spotlight lesson on the lever: throwing at it, or a sword's swing, opens the way.
class GameTutorial12 : public SpotLightTutorial {
public:
    static constexpr int kId = 12;
    static constexpr const char* kTextId = "tutorial_12";

    ENGINE_CREATE_FUNC(GameTutorial12)
    GameTutorial12() : SpotLightTutorial(kTextId) {}
};
