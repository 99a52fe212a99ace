#pragma once

#include <map>
#include <string>
#include <vector>

#include "world/SoundComponent.h"

// The sound component of every enemy, attached under SoundComponent::kName: the named effects of
// the world's sound component ("attack", "die" and a kind's own) plus the lists a random hit
// sound and a random charge sound are drawn from. Kinds fill them in their initialisation.
class EnemySound : public SoundComponent {
public:
    ENGINE_CREATE_FUNC(EnemySound)

    void lazyInit() override {}

    // Each name becomes an effect of its own name and takes the list's place of its position;
    // places past the end of a shorter list keep what they had.
    void setHitSounds(const std::vector<std::string>& names);
    void setChargeSounds(const std::vector<std::string>& names);
    // One of the list at random, once; nothing with an empty list.
    void playHitSound();
    void playChargeSound();

    const std::map<int, std::string>& getHitSounds() const { return _hitSounds; }
    const std::map<int, std::string>& getChargeSounds() const { return _chargeSounds; }

protected:
    void setSounds(std::map<int, std::string>& list, const std::vector<std::string>& names);
    void playOneOf(const std::map<int, std::string>& list);

    std::map<int, std::string> _hitSounds;
    std::map<int, std::string> _chargeSounds;
};
