#pragma once

#include "scene/SpotLightTutorial.h"

// The spotlight lesson on the dropping plank, with its arrow coming from the upper left.
class GameTutorial14 : public SpotLightTutorial {
public:
    static constexpr int kId = 14;
    static constexpr const char* kTextId = "tutorial_14";

    ENGINE_CREATE_FUNC(GameTutorial14)
    GameTutorial14() : SpotLightTutorial(kTextId) {}
    void show() override;
};
