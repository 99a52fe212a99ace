// The weapon and mask lists, "configs/shurikens.json" or "configs/masks.json" (the one named by
// the target, SORVATH_FUZZ_SKIN_FILE_IS_MASKS), into the skin manager, then each entry equipped,
// a mask with its bonuses applied to the skills as the shop does it.
// Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "ProgressionReset.h"
#include "src/core/JSONParser.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"

namespace {

#ifdef SORVATH_FUZZ_SKIN_FILE_IS_MASKS
constexpr const char* kFile = SkinManager::kMaskFile;
constexpr SkinType kType = SkinType::MASK;
#else
constexpr const char* kFile = SkinManager::kWeaponFile;
constexpr SkinType kType = SkinType::WEAPON;
#endif

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    fuzzing::resetProgression();
    const std::string input = fuzzing::text(data, size);
    environment.writeResource(kFile, input);

    SkillManager::getInstance()->init();
    SkinManager* skins = SkinManager::getInstance();
    skins->init();
    // The names the file gives, as the shop lists them.
    const engine::Value listed = JSONParser::valueFromString(input);
    for (const auto& [name, entry] : listed.asValueMap()) {
        skins->setCurrentSkin(kType, name);
        skins->isSkinEquipped(name);
        skins->getCurrentSkinShuriken();
        skins->getCurrentSkinMask();
        SkillManager::getInstance()->getCurrentSkillShurikenInfo();
        SkillManager::getInstance()->getCurrentSkillDashInfo();
        SkillManager::getInstance()->getCurrentSkillCharacterInfo();
        SkillManager::getInstance()->getCurrentSkillInvisibleInfo();
    }
    skins->unequipSkin(kType);
    environment.releaseFrameObjects();
    return 0;
}
