/*
 * Checks the shipped configuration files against the rules that the game's managers depend on. The
 * fixture points the resource root at the real assets directory and initialises the quest, stage,
 * skin, shop and skill singletons, and the tests then read the records those managers loaded. Most
 * checks state a shape or a bound, such as a minimum count or a name that must resolve, so content
 * can be retuned inside those bounds without touching the tests. Several checks join two managers,
 * for example a shop pack whose name must also be a key of the weapon or mask catalogue.
 */
#include "engine/nodes/ParallaxNode.h"
#include "tests/game/progression/ProgressionFixture.h"

#include <set>

using namespace progression_tests;

namespace {

// The shipped content pack, read the way the launch reads it.
class SampleContentTest : public ProgressionTest {
protected:
    // The resource root has to be set before the init calls, since these load the content. The
    // mask refresh comes last because it combines the mask worn according to SkinManager with the
    // base values loaded by SkillManager.
    SampleContentTest() {
        engine::FileUtils::getInstance().setResourceRoot(testing_support::TestEngine::sourcePath("assets") +
                                                         "/");
        QuestManager::getInstance()->init();
        StageManager::getInstance()->init();
        SkinManager::getInstance()->init();
        ShopManager::getInstance()->init();
        SkillManager::getInstance()->init();
        SkillManager::getInstance()->refreshSkillWhenEquipMask();
    }
    // A null target marks an open quest. With targeted true and a target of 24, isNull() is false,
    // which differs from true, so the quest matches; with targeted false the same quest is passed
    // over.
    static bool hasQuest(const std::vector<QuestInfo>& quests, QuestTargetType type, bool targeted) {
        for (const QuestInfo& quest : quests) {
            if (quest.type == int(type) && quest.target.isNull() != targeted) return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(SampleContentTest, QuestsCoverTargetedAndOpenQuestsChestsAndAnOnlineChain) {
    QuestManager* quests = QuestManager::getInstance();
    const std::vector<QuestInfo>& chapter = quests->chapterQuests;
    EXPECT_TRUE(hasQuest(chapter, QuestTargetType::FINISH_STAGE, true));
    EXPECT_TRUE(hasQuest(chapter, QuestTargetType::FINISH_STAGE, false));
    EXPECT_TRUE(hasQuest(chapter, QuestTargetType::KILL, true));
    EXPECT_TRUE(hasQuest(chapter, QuestTargetType::KILL, false));
    EXPECT_TRUE(hasQuest(chapter, QuestTargetType::SKILL_LEVEL, true));
    EXPECT_TRUE(hasQuest(chapter, QuestTargetType::KILL_ZONE_ENEMIES, true));
    // The set drops duplicates, so the later size check asks for eight different quest types and
    // not merely eight quests.
    std::set<int> types;
    bool chest = false;
    for (const QuestInfo& quest : chapter) {
        types.insert(quest.type);
        chest = chest || !quest.chests.empty();
        EXPECT_GE(quest.type, 0) << quest.index;
    }
    EXPECT_GE(types.size(), 8u);
    EXPECT_TRUE(chest);

    EXPECT_EQ(quests->dailyQuests.size(), QuestManager::kDailyQuestCount);
    // The title is demanded of this one quest type; a pool without such a quest passes.
    for (const QuestInfo& quest : quests->dailyPool) {
        if (quest.type == int(QuestTargetType::GHOST_SUPPORTER_AD)) {
            EXPECT_FALSE(quest.title.empty());
        }
    }

    // This must be an ASSERT, because the next line indexes the list and the loop below compares
    // each entry with the one before it.
    ASSERT_GE(quests->onlineQuests.size(), 2u);
    EXPECT_EQ(quests->onlineQuests[0].time, 0) << "the chain starts with a reward at once";
    // On a new save no online time has passed yet, so this holds because the first entry asks for
    // zero time.
    EXPECT_TRUE(quests->checkClaimOnlineQuests());
    // Times must rise strictly: a chain of 0, 60, 60 would fail at the third entry.
    for (std::size_t i = 1; i < quests->onlineQuests.size(); ++i) {
        EXPECT_GT(quests->onlineQuests[i].time, quests->onlineQuests[i - 1].time);
    }
}

TEST_F(SampleContentTest, TheShopSellsTimedPermanentAndBundlePacksOfKnownGoods) {
    ShopManager* shop = ShopManager::getInstance();
    // Each flag records that at least one pack of its kind was seen. A positive removeAds is a
    // number of days, a negative one is permanent, and zero leaves ads as they are.
    bool timed = false, permanent = false, bundle = false;
    for (const PackInfo& pack : shop->getPacksOfShopTab(ShopTab::PACK)) {
        timed = timed || pack.removeAds > 0;
        permanent = permanent || pack.removeAds < 0;
        bundle = bundle || !pack.packChildren.empty();
        for (const std::string& child : pack.packChildren) {
            // An unknown name yields a record with an empty name instead of an error, so comparing
            // the names is what reveals a missing child.
            EXPECT_EQ(shop->getPackInfoByName(child).name, child)
                << "a child the catalogue lacks grants nothing";
        }
    }
    EXPECT_TRUE(timed && permanent && bundle);

    SkinManager* skins = SkinManager::getInstance();
    // Character packs are compared by skin type alone, while weapon and mask packs must also be
    // keys in the SkinManager catalogues.
    const std::vector<std::pair<ShopTab, SkinType>> equipment{{ShopTab::WEAPON, SkinType::WEAPON},
                                                              {ShopTab::MASK, SkinType::MASK},
                                                              {ShopTab::SKIN, SkinType::CHARACTER}};
    for (const auto& [tab, slot] : equipment) {
        const std::vector<PackInfo> packs = shop->getPacksOfShopTab(tab);
        EXPECT_FALSE(packs.empty());
        for (const PackInfo& pack : packs) {
            EXPECT_EQ(pack.skinType, int(slot)) << pack.name;
            if (slot == SkinType::WEAPON) {
                EXPECT_EQ(skins->_shurikens.count(pack.name), 1u) << pack.name;
            } else if (slot == SkinType::MASK) {
                EXPECT_EQ(skins->_masks.count(pack.name), 1u) << pack.name;
            }
        }
    }
    // The integers are cast to the tab enums, so tabs 0 to 6 of the shop and 0 to 4 of the
    // in-stage shop must each offer something.
    for (int tab = 0; tab < 7; ++tab) EXPECT_FALSE(shop->getPacksOfShopTab(ShopTab(tab)).empty()) << tab;
    for (int tab = 0; tab < 5; ++tab)
        EXPECT_FALSE(shop->getPacksOfShopTabInGame(ShopItemTab(tab)).empty()) << tab;
}

TEST_F(SampleContentTest, EveryNamedWeaponAndMaskExistsAndTheDefaultMaskGivesNothing) {
    SkinManager* skins = SkinManager::getInstance();
    for (const char* name : {"default_shuriken", "skin_shuriken_1", "skin_shuriken_2", "skin_shuriken_3",
                             "skin_shuriken_4", "skin_shuriken_5"}) {
        // Stopping here on a missing name keeps at() on the next line from throwing.
        ASSERT_EQ(skins->_shurikens.count(name), 1u) << name;
        const ShurikenInfo& weapon = skins->_shurikens.at(name);
        EXPECT_GT(weapon.radius, 0) << name;
        // Three points are the fewest that can enclose an area.
        EXPECT_GE(weapon.points.size(), 3u) << name;
        EXPECT_EQ(weapon.gemDrop.size(), 2u) << name;
    }
    for (const char* name : {"default_mask", "ransu_mask"}) EXPECT_EQ(skins->_masks.count(name), 1u) << name;

    SkillManager* skills = SkillManager::getInstance();
    // A new save wears the default mask, so equality with the base values shows that this mask
    // adds nothing.
    EXPECT_EQ(skills->getCurrentSkillCharacterInfo().life, skills->_baseCharacter.life);
    EXPECT_EQ(skills->getCurrentSkillDashInfo().cooldown, skills->_baseDash.cooldown);
    // No explicit refresh follows, because equipping a mask updates the skill values by itself.
    skins->setCurrentSkin(SkinType::MASK, "ransu_mask");
    EXPECT_GT(skills->getCurrentSkillCharacterInfo().life, skills->_baseCharacter.life);
}

TEST_F(SampleContentTest, FourSkillsWithUpToSevenUpgradeSteps) {
    SkillManager* skills = SkillManager::getInstance();
    // The level list gets one entry per member of the skill file, so four zeros also prove that
    // the file has four members.
    EXPECT_EQ(store()->getIntVec(SaveKey::SKILL_LEVELS), std::vector<int>(4, 0));
    for (int type = 0; type < SkillManager::kSkillCount; ++type) {
        ASSERT_EQ(skills->_upgrades.count(type), 1u) << type;
        const engine::ValueVector& steps = skills->_upgrades.at(type);
        EXPECT_GE(steps.size(), 1u) << type;
        EXPECT_LE(steps.size(), 7u) << "the upgrade screen shows seven levels at most";
        // Increments stop at the first step that has no stats, so one such step would also disable
        // those after it.
        for (const engine::Value& step : steps) EXPECT_EQ(step.asValueMap().count("stats"), 1u) << type;
    }
    EXPECT_GT(skills->_baseShuriken.damage, 0);
    EXPECT_GT(skills->_baseInvisible.cooldown, 0.0f);
}

TEST_F(SampleContentTest, EveryZoneHasABackgroundInBothModes) {
    StageManager* stages = StageManager::getInstance();
    EXPECT_EQ(stages->_backgrounds.size(), 4u) << "one per background sheet";
    EXPECT_EQ(stages->_backgroundsHardMode.size(), 4u);
    for (int zone = 0; zone < StageManager::kZoneCount; ++zone) {
        // getBackgroundIdx() takes no argument and works from the current zone, so the test moves
        // the model there directly.
        stages->_zone = zone;
        EXPECT_LT(stages->getBackgroundIdx(), 4) << zone;
        for (const bool hardMode : {false, true}) {
            // The sheets are not loaded here: the layers are built empty, and nothing fails.
            engine::ParallaxNode* background = stages->getGameBackground(6000, hardMode);
            // The layers are read through this pointer next, so a null has to end the test here.
            ASSERT_NE(background, nullptr) << zone;
            EXPECT_EQ(background->getLayers().size(), 4u);
        }
    }
}
