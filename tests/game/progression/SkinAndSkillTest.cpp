/*
 * Tests how weapon, mask and skill records are read, how equipment and skill levels are saved, and
 * how the current skill values are put together. A value starts from the skill's base, takes the
 * worn mask's bonus with cooldowns held at zero or above, and then takes the stats of the upgrade
 * steps reached. The fixture writes three small configurations and launches both managers over the
 * fixture's save store; launching again within a test shows what survives a restart. SkinManager
 * must be ready before the mask refresh runs, because the bonus depends on the equipped mask.
 */
#include "tests/game/progression/ProgressionFixture.h"

using namespace progression_tests;
using engine::Value;

namespace {

// The odd values are deliberate cases: a fractional radius, a point with a single number, and a
// first weapon without a scale.
const char* const kWeapons = R"({
  "default_shuriken": {"name": "Shuriken", "damage": 0, "radius": 12.7, "points": [[0, 0], [4, 0], [2, 3], [9]],
                       "gem_drop": [1, 3], "gem_rate": 12.5},
  "skin_shuriken_1": {"damage": 30, "crit_rate": 5, "slow_rate": 10, "scale": 0.8, "poison": 1.5, "offset_x": 2}
})";

// The reductions of ransu_mask, 30 and 99, exceed the base cooldowns of 20 and 2, so they reach
// the floor at zero; those of fox_mask stay above it.
const char* const kMasks = R"({
  "default_mask": {"name": "default_mask"},
  "fox_mask": {"name": "fox", "life": 1, "immortal_time": 0.5, "damage_shuriken": 4, "crit_rate": 2,
               "crit_damage_ratio": 0.25, "slow_percent": 5, "invisible_cooldown": 3, "invisible_time": 1,
               "detection_range": -20, "detection_time": 0.5, "damage_dash": 6, "dash_cooldown": 0.5},
  "ransu_mask": {"name": "ransu", "invisible_cooldown": 30, "dash_cooldown": 99, "life": 2}
})";

// Skills are identified by their type number, not by their member name, and dash_again repeats
// type 3 to test that clash. The weapon's third step has a cost but no stats, with a large
// critical bonus placed behind it.
const char* const kSkills = R"({
  "character": {"type": 0, "life": 3, "upgrade": [{"stats": {"life": 1, "immortal_time": 0.5}, "gold_cost": 100},
                                                 {"stats": {"life": 1}, "diamond_cost": 5}]},
  "weapon": {"type": 1, "damage": 10.9, "crit_rate": 1, "crit_damage_ratio": 1.5, "slow_rate": 2, "slow_percent": 20,
             "upgrade": [{"stats": {"crit_rate": 5, "damage": 50}}, {"stats": {"crit_rate": 3, "slow_rate": 1}},
                         {"gold_cost": 900}, {"stats": {"crit_rate": 100}}]},
  "invisible": {"type": 2, "cooldown": 20, "time": 4, "detection_range": 100, "detection_time": 1,
                "upgrade": [{"stats": {"cooldown": -25, "time": 1, "detection_time": 0.5}}]},
  "dash": {"type": 3, "cooldown": 2, "damage": 7},
  "dash_again": {"type": 3, "cooldown": 50, "upgrade": [{"stats": {"cooldown": -1}}]}
})";

class SkinAndSkillTest : public ProgressionTest {
protected:
    // The files must be written before launch(), which reads them.
    SkinAndSkillTest() {
        writeConfig("shurikens.json", kWeapons);
        writeConfig("masks.json", kMasks);
        writeConfig("skills.json", kSkills);
        launch();
    }
    // The launch's order for these two, with the mask's bonuses applied at the end.
    static void launch() {
        // Both instances are discarded while the save store stays, so equipment and levels have to
        // come back from the save. The refresh needs the mask from one manager and the base values
        // from the other, hence its place after both init calls.
        SkinManager::destroyInstance();
        SkillManager::destroyInstance();
        skins()->init();
        skills()->init();
        skills()->refreshSkillWhenEquipMask();
    }
    static SkinManager* skins() { return SkinManager::getInstance(); }
    static SkillManager* skills() { return SkillManager::getInstance(); }
};

}  // namespace

TEST_F(SkinAndSkillTest, AFreshInstallWearsTheDefaults) {
    EXPECT_EQ(skins()->_currentShuriken, "default_shuriken");
    EXPECT_EQ(skins()->_currentCharacter, "skin_00");
    EXPECT_EQ(skins()->_currentMask, "default_mask");
    EXPECT_EQ(skins()->getCurrentSkinCharacter(), "skin_00");
    EXPECT_EQ(skins()->getCurrentSkinShuriken().name, "Shuriken");
    // The count follows the members of the file, so dash_again gets an entry too, although its
    // type is already taken.
    EXPECT_EQ(store()->getIntVec(SaveKey::SKILL_LEVELS), std::vector<int>(5, 0))
        << "one level per skill member";
    EXPECT_EQ(skills()->getCurrentSkillCharacterInfo().life, 3);
}

TEST_F(SkinAndSkillTest, WeaponAndMaskRecordsReadEveryKey) {
    const ShurikenInfo& basic = skins()->getSkinShurikenByName("default_shuriken");
    EXPECT_EQ(basic.radius, 12) << "truncated";
    EXPECT_FLOAT_EQ(basic.scale, 1.0f) << "no scale means 1";
    // The last point in the file, [9], has no second coordinate; it is left out and the three
    // before it are kept.
    EXPECT_EQ(basic.points, (std::vector<engine::Vec2>{{0, 0}, {4, 0}, {2, 3}}))
        << "a malformed point is skipped";
    EXPECT_EQ(basic.gemDrop, (std::vector<int>{1, 3}));
    EXPECT_FLOAT_EQ(basic.gemRate, 12.5f);
    const ShurikenInfo& first = skins()->getSkinShurikenByName("skin_shuriken_1");
    EXPECT_EQ(first.damage, 30);
    EXPECT_EQ(first.critRate, 5);
    EXPECT_EQ(first.slowRate, 10);
    EXPECT_FLOAT_EQ(first.scale, 0.8f);
    EXPECT_FLOAT_EQ(first.poison, 1.5f);
    EXPECT_FLOAT_EQ(first.offsetX, 2.0f);
    EXPECT_EQ(skins()->getSkinMaskByName("fox_mask").damageDash, 6);
    EXPECT_FLOAT_EQ(skins()->getSkinMaskByName("fox_mask").critDamageRatio, 0.25f);

    // A name the catalogue lacks gets a default record: damage 0 means the skill's damage.
    const ShurikenInfo& unknown = skins()->getSkinShurikenByName("lost_weapon");
    EXPECT_EQ(unknown.damage, 0);
    EXPECT_FLOAT_EQ(unknown.scale, 1.0f);
    // Asking for an unknown weapon adds its default record to the catalogue, so a later count of
    // names includes names that were merely looked up.
    EXPECT_EQ(skins()->_shurikens.count("lost_weapon"), 1u);
    EXPECT_FLOAT_EQ(skins()->getSkinMaskByName("lost_mask").scale, 1.0f);
}

TEST_F(SkinAndSkillTest, EquippingIsSavedAndShowsTheRightSkin) {
    // The numbers do not line up: shop skin 1 shows skeleton skin 02 and shop skin 2 shows 01. An
    // unknown or empty name falls back to skin_00.
    const std::vector<std::pair<std::string, std::string>> characterSkins{{"skin_character_1", "skin_02"},
                                                                          {"skin_character_2", "skin_01"},
                                                                          {"skin_character_9", "skin_00"},
                                                                          {"", "skin_00"}};
    for (const auto& [name, skeletonSkin] : characterSkins) {
        skins()->setCurrentSkin(SkinType::CHARACTER, name);
        EXPECT_EQ(skins()->getCurrentSkinCharacter(), skeletonSkin) << name;
    }

    skins()->setCurrentSkin(SkinType::CHARACTER, "skin_character_2");
    skins()->setCurrentSkin(SkinType::WEAPON, "skin_shuriken_1");
    skins()->setCurrentSkin(SkinType::MASK, "ransu_mask");
    // A type outside the enum must change no slot; the check below confirms that this name is not
    // equipped.
    skins()->setCurrentSkin(SkinType(7), "nothing");
    launch();
    EXPECT_EQ(skins()->getCurrentSkinCharacter(), "skin_01");
    EXPECT_EQ(skins()->getCurrentSkinShuriken().damage, 30);
    EXPECT_EQ(skins()->getCurrentSkinMask().name, "ransu");
    EXPECT_TRUE(skins()->isSkinEquipped("ransu_mask"));
    EXPECT_TRUE(skins()->isSkinEquipped("skin_shuriken_1"));
    EXPECT_FALSE(skins()->isSkinEquipped("nothing"));
    // The base life of 3 plus 2 from ransu_mask gives 5.
    EXPECT_EQ(skills()->getCurrentSkillCharacterInfo().life, 5) << "the saved mask's bonus after a launch";

    // The two slots empty differently: the weapon goes back to its default, since one is always
    // needed, while the mask is saved as an empty name.
    skins()->unequipSkin(SkinType::WEAPON);
    skins()->unequipSkin(SkinType::MASK);
    EXPECT_EQ(store()->getString(SaveKey::WEAPON), "default_shuriken");
    EXPECT_EQ(store()->getString(SaveKey::MASK, "none"), "");
    EXPECT_EQ(skills()->getCurrentSkillCharacterInfo().life, 3) << "no mask, no bonus";
    EXPECT_FALSE(skins()->isSkinEquipped("ransu_mask"));
}

TEST_F(SkinAndSkillTest, SkillValuesAddTheMaskAndTheStepsReached) {
    // At level 0 with the default mask this is the bare base, and 10.9 is cut to 10, not rounded
    // to 11.
    SkillShurikenInfo weapon = skills()->getCurrentSkillShurikenInfo();
    EXPECT_EQ(weapon.damage, 10) << "truncated";
    EXPECT_FLOAT_EQ(weapon.critRate, 1.0f);

    skills()->upgradeSkill(SkillType::WEAPON);
    skills()->upgradeSkill(SkillType::WEAPON);
    skins()->setCurrentSkin(SkinType::MASK, "fox_mask");
    weapon = skills()->getCurrentSkillShurikenInfo();
    // Base 1, mask 2, first step 5 and second step 3 make 11.
    EXPECT_FLOAT_EQ(weapon.critRate, 1.0f + 2.0f + 5.0f + 3.0f);
    // The first step lists a damage of 50, which is ignored; the 4 comes from the mask.
    EXPECT_EQ(weapon.damage, 10 + 4) << "steps do not raise the damage";
    EXPECT_FLOAT_EQ(weapon.slowRate, 2.0f + 1.0f) << "masks do not change the slow chance";
    // The base 20 plus 5 from the mask; unlike the slow chance, the slow strength does take a mask
    // bonus.
    EXPECT_FLOAT_EQ(weapon.slowPercent, 25.0f);
    EXPECT_FLOAT_EQ(weapon.critDamageRatio, 1.75f);

    // A step without stats stops the increments, even at a higher level.
    skills()->upgradeSkill(SkillType::WEAPON);
    skills()->upgradeSkill(SkillType::WEAPON);
    // The level still rises past the step without stats, so the level alone does not tell how many
    // steps count.
    EXPECT_EQ(skills()->getSkillLevel(SkillType::WEAPON), 4);
    // The fourth step would add 100, but the walk over the steps ended at the third.
    EXPECT_FLOAT_EQ(skills()->getCurrentSkillShurikenInfo().critRate, 11.0f);

    const SkillCharacterInfo character = skills()->getCurrentSkillCharacterInfo();
    EXPECT_EQ(character.life, 4);
    EXPECT_FLOAT_EQ(character.immortalTime, 0.5f);
    const SkillInvisibleInfo invisible = skills()->getCurrentSkillInvisibleInfo();
    // 20 - 3 = 17, with no upgrade taken.
    EXPECT_FLOAT_EQ(invisible.cooldown, 17.0f);
    // A negative bonus narrows the range: 100 - 20 = 80.
    EXPECT_FLOAT_EQ(invisible.detectionRange, 80.0f);
    const SkillDashInfo dash = skills()->getCurrentSkillDashInfo();
    EXPECT_EQ(dash.damage, 13);
    // 2 - 0.5 = 1.5; had the second member replaced the first, the result would be 49.5.
    EXPECT_FLOAT_EQ(dash.cooldown, 1.5f) << "the first dash member counts; the second is ignored";
}

TEST_F(SkinAndSkillTest, WholeValuesPastAnIntAreHeldToIt) {
    // Two things can leave the int range here: reading 1e20, which has no defined conversion to
    // int in C++, and adding up values that each fit. Life sums the largest int three times, from
    // base, mask and step, and a wrapping addition would give a wrong total instead of the limit.
    writeConfig("skills.json", R"({
      "character": {"type": 0, "life": 2147483647, "upgrade": [{"stats": {"life": 2147483647}}]},
      "weapon": {"type": 1, "damage": 1e20},
      "dash": {"type": 3, "damage": -1e20}})");
    writeConfig("masks.json", R"({"greedy": {"life": 2147483647, "damage_shuriken": 2147483647,
                                           "damage_dash": -2147483648}})");
    launch();
    skins()->setCurrentSkin(SkinType::MASK, "greedy");
    skills()->upgradeSkill(SkillType::CHARACTER);
    EXPECT_EQ(skills()->getCurrentSkillCharacterInfo().life, INT32_MAX);
    EXPECT_EQ(skills()->getCurrentSkillShurikenInfo().damage, INT32_MAX);
    EXPECT_EQ(skills()->getCurrentSkillDashInfo().damage, INT32_MIN);

    // The sample skills with the weapon's damage past an int, kept for the fuzzing of this reader.
    writeConfig("skills.json", testing_support::TestEngine::readSourceFile(
                                   "tests/game/fixtures/fuzz/skills/damage-beyond-an-int"));
    launch();
    EXPECT_EQ(skills()->getCurrentSkillShurikenInfo().damage, INT32_MAX);
}

TEST_F(SkinAndSkillTest, CooldownsGoNoLowerThanZeroBeforeUpgrades) {
    skins()->setCurrentSkin(SkinType::MASK, "ransu_mask");
    // 20 - 30 would be -10 and is raised to 0; the dash below goes from 2 - 99 to 0 in the same
    // way.
    EXPECT_FLOAT_EQ(skills()->getCurrentSkillInvisibleInfo().cooldown, 0.0f);
    EXPECT_FLOAT_EQ(skills()->getCurrentSkillDashInfo().cooldown, 0.0f);
    skills()->upgradeSkill(SkillType::INVISIBLE);
    // The step is applied after the floor, so the result is 0 - 25 and not 20 - 30 - 25 = -35.
    EXPECT_FLOAT_EQ(skills()->getCurrentSkillInvisibleInfo().cooldown, -25.0f) << "steps are not clamped";

    // Equipping a mask twice, another one, or the first again always gives base + that mask.
    skins()->setCurrentSkin(SkinType::MASK, "fox_mask");
    // Each refresh must start from the base: adding the mask to the current values would give 7 +
    // 6 + 6 = 19 here.
    skins()->setCurrentSkin(SkinType::MASK, "fox_mask");
    EXPECT_EQ(skills()->getCurrentSkillDashInfo().damage, 13);
    skins()->setCurrentSkin(SkinType::MASK, "ransu_mask");
    // ransu_mask has no dash damage, so the 6 from the previous mask has to be gone.
    EXPECT_EQ(skills()->getCurrentSkillDashInfo().damage, 7);
    skins()->setCurrentSkin(SkinType::MASK, "fox_mask");
    EXPECT_EQ(skills()->getCurrentSkillDashInfo().damage, 13);
}

TEST_F(SkinAndSkillTest, UpgradesStopAtTheLastStepAndAreSaved) {
    // Returns the step that would be bought next: at level 0 the first one, costing 100 gold, and
    // at level 1 the second, costing 5 diamonds.
    EXPECT_EQ(SkillManager::getInt("gold_cost",
                                   skills()->getCurrentUpgradeSkillData(SkillType::CHARACTER).asValueMap()),
              100);
    skills()->upgradeSkill(SkillType::CHARACTER);
    EXPECT_EQ(SkillManager::getInt("diamond_cost",
                                   skills()->getCurrentUpgradeSkillData(SkillType::CHARACTER).asValueMap()),
              5);
    skills()->upgradeSkill(SkillType::CHARACTER);
    const std::vector<int> saved = store()->getIntVec(SaveKey::SKILL_LEVELS);
    // Null means that no step is left. The next call to upgradeSkill() must then change neither
    // the level nor the saved list.
    EXPECT_TRUE(skills()->getCurrentUpgradeSkillData(SkillType::CHARACTER).isNull());
    skills()->upgradeSkill(SkillType::CHARACTER);
    EXPECT_EQ(skills()->getSkillLevel(SkillType::CHARACTER), 2);
    EXPECT_EQ(store()->getIntVec(SaveKey::SKILL_LEVELS), saved);

    EXPECT_TRUE(skills()->getCurrentUpgradeSkillData(SkillType::DASH).isNull())
        << "the first dash member has no steps";
    skills()->upgradeSkill(SkillType::DASH);
    EXPECT_EQ(skills()->getSkillLevel(SkillType::DASH), 0);

    // A level list saved before the weapon skill existed.
    store()->setIntVec(SaveKey::SKILL_LEVELS, {2});
    launch();
    EXPECT_EQ(skills()->getSkillLevel(SkillType::WEAPON), 0);
    skills()->upgradeSkill(SkillType::WEAPON);
    EXPECT_EQ(store()->getIntVec(SaveKey::SKILL_LEVELS), (std::vector<int>{2, 1}));
}

TEST_F(SkinAndSkillTest, SkillLevelsAreReportedToTheQuestBookAtLaunch) {
    writeConfig("quests.json", R"({"chapter_quest": [{"type": 6, "target": 0, "quantity": 3},
                                                     {"type": 6, "target": 1, "quantity": 3}]})");
    store()->setIntVec(SaveKey::SKILL_LEVELS, {2, 0, 1, 0});
    // The quest book has to be loaded first, because the skill levels are reported while launch()
    // runs.
    QuestManager::getInstance()->init();
    launch();
    // The quest's progress takes on the saved level of its target skill: skill 0 is at 2 and skill
    // 1 at 0, both short of the 3 required.
    EXPECT_EQ(QuestManager::getInstance()->chapterQuests[0].progress, 2);
    EXPECT_EQ(QuestManager::getInstance()->chapterQuests[1].progress, 0);
}
