#pragma once

#include <string>
#include <vector>

#include "world/SoundComponent.h"

// The sound component of every enemy, attached under SoundComponent::kName; its hit and charge
// sounds start empty.
class EnemySound : public SoundComponent {
public:
    ENGINE_CREATE_FUNC(EnemySound)

    void lazyInit() override {}

    const std::vector<std::string>& getHitSounds() const { return _hitSounds; }
    const std::vector<std::string>& getChargeSounds() const { return _chargeSounds; }

protected:
    std::vector<std::string> _hitSounds;
    std::vector<std::string> _chargeSounds;
};
