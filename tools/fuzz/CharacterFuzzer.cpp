// The hero's movement constants, "configs/character.json", into the hero's configuration as a
// stage makes it, over each skill level and each shipped weapon: every key read as the hero's
// components read theirs, each weapon equipped, and its hit dealt to the hero's own count of hit
// points. Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "ConfigReads.h"
#include "FuzzEnvironment.h"
#include "ProgressionReset.h"
#include "engine/base/RefPtr.h"
#include "src/objects/PlayerConfig.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"

namespace {

void readHero(PlayerConfig& hero) {
    fuzzing::readEveryKey(hero);
    int hitPoints = 3;
    hero.takeDamage(hitPoints, hero.weaponHit);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    fuzzing::resetProgression();
    environment.writeResource(PlayerConfig::kFile, fuzzing::text(data, size));

    // The skills and weapons as the launch reads them, from the shipped files.
    SkillManager* skills = SkillManager::getInstance();
    skills->init();
    SkinManager* skins = SkinManager::getInstance();
    skins->init();

    engine::RefPtr<PlayerConfig> hero(PlayerConfig::create());
    if (!hero) return 0;
    readHero(*hero);
    for (const auto& [name, weapon] : std::map<std::string, ShurikenInfo>(skins->_shurikens)) {
        hero->equipNewWeapon(weapon);
        readHero(*hero);
    }
    // A hero made after every skill was upgraded as far as it goes.
    for (int type = 0; type < SkillManager::kSkillCount; ++type) {
        for (int step = 0; step < 16; ++step) skills->upgradeSkill(SkillType(type));
    }
    engine::RefPtr<PlayerConfig> upgraded(PlayerConfig::create());
    if (upgraded) readHero(*upgraded);
    environment.releaseFrameObjects();
    return 0;
}
