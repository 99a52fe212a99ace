/*
 * Keeps numbered lists of effect names and plays a random entry from one of them.
 */
#include "enemies/EnemySound.h"

#include "engine/platform/RandomEngine.h"

void EnemySound::setSounds(std::map<int, std::string>& list, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        setSoundEffect(names[i], names[i]);
        // The keys run from 0 without gaps, which playOneOf() relies on: with three names it draws
        // 0, 1 or 2, and each draw finds an entry.
        list[static_cast<int>(i)] = names[i];
    }
}

void EnemySound::setHitSounds(const std::vector<std::string>& names) { setSounds(_hitSounds, names); }

void EnemySound::setChargeSounds(const std::vector<std::string>& names) { setSounds(_chargeSounds, names); }

void EnemySound::playOneOf(const std::map<int, std::string>& list) {
    if (list.empty()) return;
    const int index = engine::RandomEngine::getInstance().randomInt(0, static_cast<int>(list.size()) - 1);
    auto found = list.find(index);
    if (found != list.end()) playSoundEffect(found->second, false);
}

void EnemySound::playHitSound() { playOneOf(_hitSounds); }

void EnemySound::playChargeSound() { playOneOf(_chargeSounds); }
