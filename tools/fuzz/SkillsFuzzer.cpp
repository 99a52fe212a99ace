// "configs/skills.json" into the skill upgrades, then every skill upgraded to its last step with
// the current values read at each level, as the upgrades screen and the hero read them.
// Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "ProgressionReset.h"
#include "src/progression/SkillManager.h"

namespace {

void readValues(const SkillManager& skills) {
    skills.getCurrentSkillCharacterInfo();
    skills.getCurrentSkillShurikenInfo();
    skills.getCurrentSkillInvisibleInfo();
    skills.getCurrentSkillDashInfo();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    fuzzing::resetProgression();
    environment.writeResource(SkillManager::kConfigFile, fuzzing::text(data, size));

    SkillManager* skills = SkillManager::getInstance();
    skills->init();
    skills->refreshSkillWhenEquipMask();
    readValues(*skills);
    for (int type = -1; type <= SkillManager::kSkillCount; ++type) {
        // Each upgrade either moves a level or is refused; past the last step it stays put.
        for (int step = 0; step < 64; ++step) {
            const int before = skills->getSkillLevel(SkillType(type));
            skills->getCurrentUpgradeSkillData(SkillType(type));
            skills->upgradeSkill(SkillType(type));
            readValues(*skills);
            if (skills->getSkillLevel(SkillType(type)) == before) break;
        }
    }
    environment.releaseFrameObjects();
    return 0;
}
