/*
 * Checks buying skill steps on the upgrade screen: prices, wallet, level texts, tree animations,
 * stat texts and the refusal dialog. The skill and quest managers are singletons, so the fixture
 * rebuilds them before each test and destroys them afterwards. Tests prepare levels through
 * setLevel() and the wallet through Commons, mostly before open(), because the screen draws its
 * state when it is shown. Purchases then go through buy(), which taps the real button, and the
 * results are read from both the screen and the managers.
 */
#include "src/screens/UpgradeLayer.h"

#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Text.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/SaveManager.h"
#include "src/progression/SkillManager.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

class UpgradeLayerTest : public screen_tests::ContentPackTest {
protected:
    UpgradeLayerTest() { startSkillsAndQuests(); }
    // Skill levels and quest progress live in the singletons and would otherwise carry over into
    // the next test.
    ~UpgradeLayerTest() override {
        SkillManager::destroyInstance();
        QuestManager::destroyInstance();
    }
    // Destroying first makes this safe to repeat: a test that replaces the skills file calls it
    // again to load the new steps.
    void startSkillsAndQuests() {
        SkillManager::destroyInstance();
        QuestManager::destroyInstance();
        QuestManager::getInstance()->init();
        SkillManager::getInstance()->init();
    }
    UpgradeLayer* open() {
        showBaseScreen("Main");
        UpgradeLayer* screen = UpgradeLayer::create();
        EXPECT_NE(screen, nullptr);
        stack->pushLayer(screen, true);
        return screen;
    }
    // Climbs one level at a time from the present one and cannot lower a level. It works with an
    // empty wallet, so it spends nothing; the payment belongs to the purchase on the screen. An
    // open screen needs selectSkill() afterwards to show the change.
    static void setLevel(SkillType skill, int level) {
        for (int i = SkillManager::getInstance()->getSkillLevel(skill); i < level; ++i)
            SkillManager::getInstance()->upgradeSkill(skill);
    }
    static engine::Node* part(UpgradeLayer* screen, const char* name) {
        return screen->getChildByName("parentNode")->getChildByName(name);
    }
    static BaseButton* button(UpgradeLayer* screen, const char* name) {
        return static_cast<BaseButton*>(part(screen, name));
    }
    // How many level texts are lit, checking that they are the first ones.
    static int litLevels(UpgradeLayer* screen) {
        // Counting and order are checked together: if texts 0 and 2 were lit but not 1, lit would
        // be 1 at i = 2 and the check would fail.
        int lit = 0;
        for (int i = 0; i < UpgradeLayer::kTreeLevels; ++i) {
            const engine::Color4B colour = screen->getLevelText(i)->getTextColor();
            if (colour == UpgradeLayer::kLevelReachedColour) {
                EXPECT_EQ(lit, i) << "level texts light from the first";
                ++lit;
            } else {
                EXPECT_EQ(colour, UpgradeLayer::kLevelGreyColour);
            }
        }
        return lit;
    }
    // The animations of the tree's seven tracks ("" for an empty track).
    static std::vector<std::string> treeTracks(UpgradeLayer* screen) {
        // Each level has its own track, and the animation is named after the level counted from 1,
        // so track 0 plays "1".
        std::vector<std::string> tracks;
        for (int i = 0; i < UpgradeLayer::kTreeLevels; ++i) {
            spine::TrackEntry* entry = screen->getTree()->getCurrent(i);
            // getCurrent() gives null for a track with nothing on it, hence the test before the
            // name is read.
            tracks.push_back(entry ? entry->getAnimationName() : "");
        }
        return tracks;
    }
    // Waiting before the tap rather than after it lets tests call this several times in a row.
    void buy(UpgradeLayer* screen) {
        waitOutClickLock();
        tapNode(button(screen, "btnUpgrade"));
    }
    static int questProgress(int skill) {
        for (const QuestInfo& quest : QuestManager::getInstance()->chapterQuests) {
            if (quest.type == 6 && quest.target.asInt() == skill) return quest.progress;
        }
        ADD_FAILURE() << "the sample quests have a quest on the level of skill " << skill;
        // Returned after the failure is recorded, so that the caller's comparison fails too
        // instead of the run stopping here.
        return -1;
    }
};

TEST_F(UpgradeLayerTest, BuyingTheFirstStepSpendsLightsTheFirstLevelAndShowsTheNextPrice) {
    Commons::addGold(10000);
    Commons::addGem(100);
    UpgradeLayer* screen = open();
    EXPECT_EQ(screen->getSelectedSkill(), SkillType::CHARACTER);
    EXPECT_EQ(litLevels(screen), 0);
    EXPECT_EQ(treeTracks(screen), std::vector<std::string>(7, ""));
    EXPECT_EQ(textOf(screen->getGemCostText()), "0");
    EXPECT_EQ(textOf(screen->getGoldCostText()), "500");
    EXPECT_EQ(screen->getGoldCostText()->getTextColor(), UpgradeLayer::kCostColour);
    EXPECT_TRUE(part(screen, "btnUpgrade")->isVisible());
    EXPECT_FALSE(part(screen, "btnMaxed")->isVisible());

    buy(screen);
    EXPECT_EQ(Commons::getCurrentGold(), 9500);
    EXPECT_EQ(Commons::getCurrentGem(), 100);
    EXPECT_EQ(SkillManager::getInstance()->getSkillLevel(SkillType::CHARACTER), 1);
    EXPECT_EQ(litLevels(screen), 1);
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(treeTracks(screen), (std::vector<std::string>{"1", "", "", "", "", "", ""}));
    EXPECT_TRUE(screen->getTree()->getCurrent(0)->getLoop());
    EXPECT_EQ(textOf(screen->getGoldCostText()), "1,500");
    // The quest is never touched by the test itself, so its progress can only have come from the
    // purchase.
    EXPECT_EQ(questProgress(0), 1) << "the quest on the skill's level reads the new level";
    EXPECT_EQ(playCount("sfx_upgrade.mp3"), 1);
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("skill_upgrade_count", 0), 1);

    // The third step costs gems too; the tree keeps every reached branch.
    buy(screen);
    EXPECT_EQ(questProgress(0), 2) << "the quest of the sample book asks for level 2";
    EXPECT_EQ(textOf(screen->getGemCostText()), "10");
    EXPECT_EQ(textOf(screen->getGoldCostText()), "3,000");
    buy(screen);
    EXPECT_EQ(Commons::getCurrentGem(), 90);
    // The three steps cost 500, 1500 and 3000 gold, which leaves 5000. Only the third takes gems,
    // 10 of the 100.
    EXPECT_EQ(Commons::getCurrentGold(), 10000 - 500 - 1500 - 3000);
    EXPECT_EQ(treeTracks(screen), (std::vector<std::string>{"1", "2", "3", "", "", "", ""}));
}

TEST_F(UpgradeLayerTest, AStepOfGoldAloneIsBoughtWithNoGemsAndItsZeroIsNotRed) {
    setLevel(SkillType::CHARACTER, 1);  // the next step: 1500 gold, 0 gems
    // Exactly the price, so this also shows that a wallet equal to the cost is enough. No gems are
    // added: 0 owned against 0 asked does not count as short.
    Commons::addGold(1500);
    UpgradeLayer* screen = open();
    EXPECT_EQ(textOf(screen->getGemCostText()), "0");
    EXPECT_EQ(screen->getGemCostText()->getTextColor(), UpgradeLayer::kCostColour);
    buy(screen);
    EXPECT_EQ(Commons::getCurrentGold(), 0);
    EXPECT_EQ(SkillManager::getInstance()->getSkillLevel(SkillType::CHARACTER), 2);
    EXPECT_EQ(topName(), "Upgrade");
}

TEST_F(UpgradeLayerTest, AShortWalletShowsTheRefusalAndChangesNothing) {
    // One gold below the first price of 500. The gems suffice, so the two costs must be coloured
    // separately.
    Commons::addGold(499);
    Commons::addGem(100);
    UpgradeLayer* screen = open();
    EXPECT_EQ(screen->getGoldCostText()->getTextColor(), UpgradeLayer::kShortColour);
    EXPECT_EQ(screen->getGemCostText()->getTextColor(), UpgradeLayer::kCostColour);
    buy(screen);
    ASSERT_EQ(topName(), "Dialog");
    // The button still reacts when the wallet is short, but the tap leads to this dialog and
    // leaves gold, gems and level as they were.
    EXPECT_EQ(textOf(top()->getChildByName("parentNode")->getChildByName("textMessage")),
              "You do not have enough gold or gems for this upgrade.");
    EXPECT_EQ(Commons::getCurrentGold(), 499);
    EXPECT_EQ(Commons::getCurrentGem(), 100);
    EXPECT_EQ(SkillManager::getInstance()->getSkillLevel(SkillType::CHARACTER), 0);
    EXPECT_EQ(playCount("sfx_upgrade.mp3"), 0);
}

TEST_F(UpgradeLayerTest, StatTextsShowWholeAmountsWithoutDecimalsAndOthersWithOne) {
    // Each row pairs a stat and its amount with the whole line expected. A gain gets a plus, a
    // loss keeps its minus and zero has no sign. For a stat without texts the keys themselves
    // appear, the unit's key being the name with "_value" added.
    const struct {
        const char* stat;
        double value;
        const char* text;
    } cases[] = {
        {"life", 1, "Lives +1"},                 // no unit for lives
        {"immortal_time", 0.5, "Shield +0.5 s"},  // a fraction keeps its decimal
        {"cooldown", -2, "Cooldown -2 s"},        // a loss: a space, no plus
        {"immortal_time", 1.5, "Shield +1.5 s"},  // not rounded to 2
        {"crit_rate", 0, "Critical rate 0%"},
        {"unknown_stat", 3, "unknown_stat +3unknown_stat_value"},
    };
    for (const auto& c : cases) EXPECT_EQ(UpgradeLayer::statText(c.stat, c.value), c.text) << c.stat;
}

TEST_F(UpgradeLayerTest, OneStatStandsAloneAndTwoStandOneAboveTheOtherInNameOrder) {
    UpgradeLayer* screen = open();
    engine::ui::Text* first = screen->getStatText(0);
    engine::ui::Text* second = screen->getStatText(1);
    EXPECT_EQ(textOf(first), "Shield +0.5 s");
    // A single stat sits at -485. When a second joins it, the first moves down by 10 to make room.
    EXPECT_EQ(first->getPositionY(), -485.0f);
    EXPECT_FALSE(second->isVisible());

    // Levels set behind the open screen's back are not drawn by themselves, so the skill is
    // selected again to refresh the texts.
    setLevel(SkillType::CHARACTER, 4);  // the last step adds a life and a second of shield
    screen->selectSkill(SkillType::CHARACTER);
    // "immortal_time" sorts before "life", so the shield takes the first text and the lives the
    // second.
    EXPECT_EQ(textOf(first), "Shield +1 s");
    EXPECT_EQ(textOf(second), "Lives +1");
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(first->getPositionY(), -495.0f);
    // The offset is half the first text's height plus 20: with a height of 40 the second text
    // would stand at -455.
    EXPECT_EQ(second->getPositionY(), -495.0f + first->getContentSize().height / 2.0f + 20.0f);
}

TEST_F(UpgradeLayerTest, EachSkillButtonShowsItsSkillAndTheLastStepShowsTheDisabledMaxedButton) {
    setLevel(SkillType::DASH, 3);  // all three steps of the dash
    UpgradeLayer* screen = open();
    // The character skill is selected on opening, so the marker starts on its button.
    EXPECT_EQ(screen->getMarker()->getPosition(), part(screen, "btnSkillCharacter")->getPosition());
    waitOutClickLock();
    tapNode(part(screen, "btnSkillDash"));
    EXPECT_EQ(screen->getSelectedSkill(), SkillType::DASH);
    EXPECT_EQ(screen->getMarker()->getPosition(), part(screen, "btnSkillDash")->getPosition());
    EXPECT_EQ(textOf(screen->getDescription()), "Dash: dash through enemies again sooner.");
    EXPECT_EQ(screen->getPicture()->getResourceName(), "bg_skill_3");
    EXPECT_EQ(litLevels(screen), 3);
    EXPECT_FALSE(part(screen, "btnUpgrade")->isVisible());
    EXPECT_TRUE(part(screen, "btnMaxed")->isVisible());
    EXPECT_FALSE(button(screen, "btnMaxed")->isEnabled());
    // With no step left there is no gain to announce, so both stat texts are hidden.
    EXPECT_FALSE(screen->getStatText(0)->isVisible());
    EXPECT_FALSE(screen->getStatText(1)->isVisible());

    // A type with no button changes nothing.
    screen->selectSkill(static_cast<SkillType>(SkillManager::kSkillCount));
    EXPECT_EQ(screen->getSelectedSkill(), SkillType::DASH);
    waitOutClickLock();
    tapNode(part(screen, "btnSkillShuriken"));
    EXPECT_EQ(screen->getPicture()->getResourceName(), "bg_skill_1");
    EXPECT_TRUE(part(screen, "btnUpgrade")->isVisible());
}

TEST_F(UpgradeLayerTest, BeyondSevenLevelsTheBuyButtonStaysButBuysNothing) {
    std::string steps;
    // Puts a comma before every step but the first, which gives a valid JSON list of eight equal
    // steps, one more than the tree has levels.
    for (int i = 0; i < 8; ++i) steps += std::string(i ? "," : "") + R"({"gold_cost": 10, "stats": {"life": 1}})";
    engine.writeResource("configs/skills.json", R"({"skill_character": {"type": 0, "life": 3, "upgrade": [)" + steps + "]}}");
    // The parser may hold the earlier skills file, so the cache is cleared before the managers
    // read it again.
    JSONParser::clearFileCache();
    startSkillsAndQuests();
    setLevel(SkillType::CHARACTER, 7);
    Commons::addGold(100);
    UpgradeLayer* screen = open();
    EXPECT_EQ(litLevels(screen), 7);
    // An eighth step exists in the data, so the skill does not count as maxed, and the button and
    // its price of 10 stay.
    EXPECT_TRUE(part(screen, "btnUpgrade")->isVisible());
    EXPECT_EQ(textOf(screen->getGoldCostText()), "10");
    buy(screen);
    // The wallet could pay ten times over, so it is the limit of the tree and not the price that
    // stops the purchase.
    EXPECT_EQ(Commons::getCurrentGold(), 100);
    EXPECT_EQ(SkillManager::getInstance()->getSkillLevel(SkillType::CHARACTER), 7);
    EXPECT_EQ(topName(), "Upgrade");

    // Leaves 5 gold against a price of 10. The dialog shows that the wallet is checked before the
    // limit of the tree.
    Commons::useGold(95);
    buy(screen);
    EXPECT_EQ(topName(), "Dialog") << "a short wallet is still refused";
}

}  // namespace
