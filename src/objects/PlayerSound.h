#pragma once

#include "world/SoundComponent.h"

// The hero's sounds: the logical names the hero's code plays, mapped to files of
// "sounds/ingame/", with a second set of voices for the female character skin "skin_02". Any
// other name is silent.
class PlayerSound : public SoundComponent {
public:
    static constexpr const char* kFemaleSkin = "skin_02";

    ENGINE_CREATE_FUNC(PlayerSound)

    void lazyInit() override;
};
