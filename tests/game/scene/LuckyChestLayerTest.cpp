/*
 * Checks the lucky chest popup from its closed offer, through the rewarded video, to the gems and
 * the way back to the screen below. The fixture passes three callbacks that count credits,
 * finished openings and closes, and the tests move simulated time past each step to see which has
 * fired. A paid video leads to one credit and then one finish; an unpaid one gives the buttons
 * back, and closing the popup calls the close callback alone. The opening's length comes from the
 * skeleton file, so some tests replace that file to change the order in which the credit and the
 * finish fall due.
 */
#include "src/scene/LuckyChestLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Text.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/SpineManager.h"
#include "src/services/PlatformSettings.h"
#include "tests/game/shop/ShopFixture.h"
#include "SkeletonTable.h"

namespace {

// The sample chest opens in 2.5 s.
constexpr float kSampleOpenSeconds = 2.5f;

// The counters only grow unless a test resets them, so they show a callback that fires twice as
// well as one that never fires.
class LuckyChestLayerTest : public shop_tests::ShopTest {
protected:
    LuckyChestLayerTest() {
        // This screen lies under the chest, so a top name of "Game" means that the popup has left
        // the stack.
        showBaseScreen("Game");
        Analytics::_remoteConfigs["watch_video_ev"] = true;
    }
    // The callbacks go in as credit, done, close. The done callback also notes which screen is on
    // top at that moment, which later shows whether the popup was removed before or after the
    // call.
    LuckyChestLayer* open(int gems = 10) {
        LuckyChestLayer* chest = LuckyChestLayer::create([this] { ++credits; }, [this] {
            ++dones;
            doneOnTop = topName();
        }, [this] { ++closes; }, gems);
        EXPECT_NE(chest, nullptr);
        stack->pushLayer(chest, true);
        return chest;
    }
    // Rewarded videos that load and wait until closeVideo ends them.
    void startHeldVideos(bool watched) {
        sdk::java::SimulationConfig config;
        // The reward amount settles now whether the video pays, so closeVideo() is the same call
        // for a paid and an unpaid one.
        config.rewarded.rewardAmount = watched ? 1 : 0;
        config.rewarded.autoClose = false;
        startAds(config);
        // Loaded ahead and settled, so that a video is ready by the time a test presses OK.
        corvane::admob::loadRewarded(0);
        settle();
    }
    void closeVideo() {
        ASSERT_TRUE(simulation().closeAd(sdk::java::AdKind::Rewarded, PlatformSettings::rewardedAdUnitIds()[0]));
        settle();
    }
    // The chest with an opening of that length instead of the sample's.
    void useChestOpeningIn(double seconds) {
        // Builds the skeleton, atlas and image from a small text table. For 1.0 the last row reads
        // "animation open 1.000000 once", which makes the opening last one second.
        skeleton_tool::Table table;
        std::string error;
        ASSERT_TRUE(skeleton_tool::parseTable("skeleton Lucky_chest 400 360\n  animation idle 1.0 loop\n  animation open " +
                                                  std::to_string(seconds) + " once\n",
                                              table, error))
            << error;
        const skeleton_tool::SkeletonRow& row = table.skeletons.front();
        engine.writeResource("anims/Lucky_chest.json", skeleton_tool::writeSkeletonJson(row));
        engine.writeResource("anims/Lucky_chest.atlas", skeleton_tool::writeAtlas(row));
        engine.writePng("anims/Lucky_chest.png", 404, 364);
        // Purged after all three files are written, so the next chest is built from them and not
        // from a cached skeleton.
        SpineManager::getInstance()->purgeCache();
    }
    int questProgress() const {
        int progress = 0;
        for (const QuestInfo& quest : QuestManager::getInstance()->chapterQuests) {
            if (quest.type == static_cast<int>(QuestTargetType::OPEN_LUCKY_CHEST)) progress += quest.progress;
        }
        return progress;
    }
    void useChestQuest() {
        // Type 15 is the one questProgress() sums, and a quantity of 100 keeps a single chest from
        // completing the quest. The file has to be written before the managers start, as they read
        // it then.
        engine.writeResource(QuestManager::kConfigFile,
                             R"({"chapter_quest": [{"type": 15, "quantity": 100, "gold": 1}], "daily_quest": [], "online_quest": []})");
        startManagers();
    }

    int credits = 0;
    int dones = 0;
    int closes = 0;
    // Top screen's name when the done callback last ran; empty until then.
    std::string doneOnTop;
};

TEST_F(LuckyChestLayerTest, AClosedChestIdlesUnderItsOfferWithTheRewardHidden) {
    LuckyChestLayer* chest = open();
    EXPECT_FALSE(chest->getChildByName("headerNode")->isVisible());
    ASSERT_NE(chest->getChest(), nullptr);
    EXPECT_EQ(chest->getChest()->getName(), "Lucky_chest");
    EXPECT_EQ(chest->getChest()->getPosition(), engine::Vec2(640.0f, -370.0f));
    EXPECT_FLOAT_EQ(chest->getChest()->getScale(), 0.6f);
    ASSERT_NE(chest->getChest()->getCurrent(0), nullptr);
    EXPECT_EQ(chest->getChest()->getCurrent(0)->getAnimationName(), "idle");
    EXPECT_TRUE(chest->getChest()->getCurrent(0)->getLoop());
    EXPECT_FALSE(chest->getRewardIcon()->isVisible());
    EXPECT_EQ(chest->getRewardIcon()->getPosition(), engine::Vec2(700.0f, -250.0f));
    // One above the z order of 1000 that the chest takes when it opens, so the gems are drawn in
    // front of it.
    EXPECT_EQ(chest->getRewardIcon()->getLocalZOrder(), 1001);

    // The offer's text over the bar's middle, and a gem just after its last letter.
    auto* text = chest->getAdsBar()->getChildByName<engine::ui::Text>("ads_chest");
    ASSERT_NE(text, nullptr);
    const engine::Size& bar = chest->getAdsBar()->getContentSize();
    // A bar 300 wide and 100 high would put the text at (142.5, 140).
    EXPECT_EQ(text->getPosition(), engine::Vec2(bar.width / 2 - 7.5f, bar.height / 2 + 90.0f));
    engine::Sprite* gem = nullptr;
    for (engine::Node* child : text->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) gem = sprite;
    }
    ASSERT_NE(gem, nullptr);
    EXPECT_FLOAT_EQ(gem->getScale(), 0.25f);
    const engine::Label* label = text->getLabel();
    const engine::Rect last = label->getLetterRect(static_cast<int>(label->getString().size()) - 1);
    // The gem is placed in the text widget's space but the letter's rectangle is in the label's,
    // so the position goes through world space before the two are compared.
    const engine::Vec2 gemInLabel = label->convertToNodeSpace(text->convertToWorldSpace(gem->getPosition()));
    EXPECT_NEAR(gemInLabel.x, last.getMaxX() + 20.0f, 0.01f);
    EXPECT_NEAR(gemInLabel.y, last.getMidY(), 0.01f);
}

TEST_F(LuckyChestLayerTest, AVideoThatPaysOpensTheChestShowsTheGemsAndCreditsThemOnce) {
    useChestQuest();
    // The 7 gems held before the reward are what the logged event must report as current, with the
    // 10 from open() as gained.
    setWallet(0, 7);
    startHeldVideos(true);
    LuckyChestLayer* chest = open(10);
    engine::RefPtr<LuckyChestLayer> held(chest);
    press(chest->getOkButton());
    // Disabled yet still bright: the close button takes no click but looks the same as before.
    EXPECT_FALSE(chest->getCloseButton()->isEnabled()) << "locked while the video is out";
    EXPECT_TRUE(chest->getCloseButton()->isBright());
    EXPECT_FALSE(chest->getOkButton()->isTouchEnabled());
    closeVideo();

    EXPECT_FALSE(chest->getAdsBar()->isVisible());
    EXPECT_EQ(chest->getChest()->getCurrent(0)->getAnimationName(), "open");
    EXPECT_EQ(chest->getChest()->getPosition(), engine::Vec2(640.0f, -480.0f));
    EXPECT_FLOAT_EQ(chest->getChest()->getScale(), 1.0f);
    EXPECT_EQ(chest->getChest()->getLocalZOrder(), 1000);
    EXPECT_EQ(playCount("lucky_chest.mp3"), 1);
    EXPECT_EQ(questProgress(), 1) << "counted when the video pays";
    const auto videos = logged("watch_video_ev");
    ASSERT_FALSE(videos.empty());
    EXPECT_EQ(videos.back().parameter("watch_video_ev_current_currency").int64Value(), 7);
    EXPECT_EQ(videos.back().parameter("watch_video_ev_gained_currency").int64Value(), 10);
    ASSERT_NE(chest->getRewardText(), nullptr);
    EXPECT_EQ(chest->getRewardText()->getString(), "+10");

    // The steps add up from the video's close: at 0.6 s the icon is hidden, at 0.8 s it shows, at
    // 1.8 s nothing is credited and at 2.1 s the credit has come. The 2.5 s opening is still
    // running then, so the done callback has to wait.
    engine.advance(0.6f);
    EXPECT_FALSE(chest->getRewardIcon()->isVisible()) << "not before 0.75 s";
    engine.advance(0.2f);
    EXPECT_TRUE(chest->getRewardIcon()->isVisible());
    engine.advance(1.0f);
    EXPECT_EQ(credits, 0) << "not before 2 s";
    engine.advance(0.3f);
    EXPECT_EQ(credits, 1);
    // The popup has faded out but stays on the stack until the opening ends.
    EXPECT_EQ(chest->getOpacity(), 0);
    EXPECT_EQ(dones, 0) << "the chest is still opening";

    engine.advance(kSampleOpenSeconds);
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(doneOnTop, "Game") << "closed before the win goes on";
    EXPECT_EQ(credits, 1);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(questProgress(), 1);
}

TEST_F(LuckyChestLayerTest, AChestThatOpensBeforeTheCreditsTimeStillCreditsOnce) {
    // A negative length stands for a chest that cannot be built at all; both rows finish before
    // the 2 s at which the credit is normally due.
    for (double seconds : {1.0, -1.0}) {
        SCOPED_TRACE(seconds > 0 ? "a 1 s opening" : "no chest at all");
        // Both rows share one fixture, so the counts start again for each.
        credits = dones = 0;
        if (seconds > 0) {
            useChestOpeningIn(seconds);
        } else {
            engine.writeResource("anims/Lucky_chest.json", "no skeleton");
            SpineManager::getInstance()->purgeCache();
        }
        startRewardedAds();
        LuckyChestLayer* chest = open();
        EXPECT_EQ(chest->getChest() != nullptr, seconds > 0);
        press(chest->getOkButton());
        settle();
        // Runs 1.1 s for the first row and 0.1 s for the second. Finishing that early must bring
        // the credit along, because the popup is already gone when 2 s come.
        engine.advance(static_cast<float>(std::max(seconds, 0.0)) + 0.1f);
        EXPECT_EQ(credits, 1);
        EXPECT_EQ(dones, 1);
        EXPECT_EQ(topName(), "Game");
        engine.advance(3.0f);
        EXPECT_EQ(credits, 1) << "the 2 s credit does not come again";
    }
}

TEST_F(LuckyChestLayerTest, AVideoThatFailsLeavesTheChestToOpenOrClose) {
    startHeldVideos(false);
    LuckyChestLayer* chest = open();
    // Keeps the popup alive after it leaves the stack, since its OK button is still read at the
    // end.
    engine::RefPtr<LuckyChestLayer> held(chest);
    press(chest->getOkButton());
    engine.pressBack();
    EXPECT_EQ(topName(), LuckyChestLayer::kSceneName) << "the back key waits while the video is out";
    closeVideo();
    EXPECT_TRUE(chest->getCloseButton()->isEnabled());
    EXPECT_TRUE(chest->getOkButton()->isTouchEnabled());
    EXPECT_TRUE(chest->getAdsBar()->isVisible());
    EXPECT_EQ(chest->getChest()->getCurrent(0)->getAnimationName(), "idle");
    // Longer than the 2 s credit time, so a credit wrongly scheduled by the unpaid video would
    // show. A sum of zero means that each count is zero.
    engine.advance(2.5f);
    EXPECT_EQ(credits + dones + closes, 0);

    // Pressed again, it can open; closed, it goes on to the win without gems.
    waitOutClickLock();
    engine.pressBack();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(topName(), "Game");
    EXPECT_FALSE(chest->getOkButton()->isEnabled());
    // Waits past the credit time once more, now with the popup closed, to show that closing
    // schedules nothing either.
    engine.advance(2.5f);
    EXPECT_EQ(credits + dones, 0);
}

}  // namespace
