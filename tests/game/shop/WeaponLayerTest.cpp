/*
 * Opens the weapon offer over a stage screen and follows the ways out of it: paying gold, watching
 * a trial video, or closing it. The fixture passes a completion callback that counts its runs and
 * notes the top screen, which shows whether the weapon was handed over, how often, and whether the
 * offer had left the stack by then. Gold comes from the shared wallet and trial progress from the
 * quest manager, so tests set the first and compare the second with a value read beforehand.
 */
#include "src/shop/WeaponLayer.h"

#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "src/services/PlatformSettings.h"
#include "src/shop/ShopLayer.h"
#include "tests/game/shop/ShopFixture.h"

namespace {

using shop_tests::TestScreen;

class WeaponLayerTest : public shop_tests::ShopTest {
protected:
    static ShurikenInfo weapon() {
        ShurikenInfo info;
        info.image = "skin_shuriken_1";
        info.name = "Test star";
        info.special = "special_crit";
        info.damage = 25;
        info.critRate = 15;
        info.slowRate = 0;
        info.offsetX = 4.0f;
        info.offsetY = -2.0f;
        return info;
    }
    // The offer pushed over the stage scene; the completion records what was on top when it ran.
    WeaponLayer* openOffer() {
        // The stage screen is added just when the stack is empty, so a test can open the offer
        // repeatedly over the same screen. The callback writes to the fixture, which must outlive
        // the offer.
        if (!top()) showBaseScreen("Game");
        WeaponLayer* offer = WeaponLayer::create(weapon(), [this] {
            ++completions;
            topAtCompletion = topName();
        });
        stack->pushLayer(offer, true);
        engine.tick();
        return offer;
    }
    // Takes the first chapter quest of the trial type; -1 means there is none, which a caller must
    // rule out before expecting progress.
    int trialQuestProgress() const {
        for (const QuestInfo& quest : QuestManager::getInstance()->chapterQuests) {
            if (quest.type == int(QuestTargetType::TRY_WEAPON)) return quest.progress;
        }
        return -1;
    }

    int completions = 0;
    std::string topAtCompletion;
};

TEST_F(WeaponLayerTest, TheOfferShowsTheWeapon) {
    WeaponLayer* offer = openOffer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getSceneName(), "WeaponAds");
    EXPECT_TRUE(offer->isPopup());
    EXPECT_FALSE(offer->isBannerEnabled());
    EXPECT_EQ(textOf(offer->findChildByName("weaponName")), "Test star");
    EXPECT_EQ(textOf(offer->findChildByName("info")), localised("special_crit"));
    EXPECT_EQ(textOf(offer->findChildByName("dmg")), "25");
    EXPECT_EQ(textOf(offer->findChildByName("crit")), "15%");
    EXPECT_EQ(textOf(offer->findChildByName("slow")), "0%");
    bool pictured = false;
    for (engine::Node* child : offer->getParentNode()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (!sprite || sprite->getResourceName() != "skin_shuriken_1") continue;
        pictured = true;
        // The weapon's offsets of 4 and -2 are part of this point: 400 + 4 and -400 - 2.
        EXPECT_EQ(sprite->getPosition(), engine::Vec2(404.0f, -402.0f));
        EXPECT_EQ(sprite->getScale(), 0.8f);
    }
    EXPECT_TRUE(pictured);
    ASSERT_NE(offer->getGoldButton(), nullptr);
    EXPECT_EQ(labelText(offer->getGoldButton()->getChildByName(WeaponLayer::kPriceTextName)), "3000");
    ASSERT_NE(offer->getTrialButton(), nullptr);
    EXPECT_EQ(offer->getTrialButton()->delayTime, 0.25f);
}

TEST_F(WeaponLayerTest, PayingGoldClosesTheOfferThenHandsTheWeaponOver) {
    std::vector<engine::Value>& paid = listen(WeaponLayer::kGoldPaidEvent);
    setWallet(3000, 0);
    WeaponLayer* offer = openOffer();
    press(offer->getGoldButton());
    EXPECT_EQ(Commons::getCurrentGold(), 0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(topAtCompletion, "Game") << "the offer has left the stack by then";
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].asInt(), 0);
}

// One gold short of the price of 3000, nothing is charged and the offer stays on the stack under
// the shop. The shop has a button for the gold tab and null for the others, and closing it brings
// the offer back to the top.
TEST_F(WeaponLayerTest, ShortOfGoldTheGoldShopOpensAloneOverTheOffer) {
    setWallet(2999, 0);
    WeaponLayer* offer = openOffer();
    press(offer->getGoldButton());
    EXPECT_EQ(Commons::getCurrentGold(), 2999);
    EXPECT_EQ(completions, 0);
    auto* shop = dynamic_cast<ShopLayer*>(top());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getSelectedTab(), int(ShopTab::GOLD));
    EXPECT_FALSE(shop->isMenuShop());
    EXPECT_FALSE(shop->isFromLastChance());
    for (int tab = 0; tab < ShopLayer::kTabCount; ++tab) {
        EXPECT_EQ(shop->getTabButton(tab) != nullptr, tab == int(ShopTab::GOLD)) << tab;
    }
    EXPECT_TRUE(offer->isExited()) << "paused below";
    press(shop->getCloseButton());
    EXPECT_EQ(top(), offer);
}

TEST_F(WeaponLayerTest, ClosingRunsNothingAndSpendsNothing) {
    setWallet(5000, 0);
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        WeaponLayer* offer = openOffer();
        if (backKey) {
            engine.pressBack();
            // The back key needs the engine to run on before the offer is gone, and it must be
            // gone before the next round opens another.
            engine.advance(0.3f);
        } else {
            press(offer->getCloseButton());
        }
        EXPECT_EQ(topName(), "Game");
    }
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Commons::getCurrentGold(), 5000);
}

TEST_F(WeaponLayerTest, AWatchedTrialCountsForTheQuestAndHandsTheWeaponOverOnce) {
    startRewardedAds();
    // Handing the weapon over takes the offer off the stack, so this reference keeps it alive for
    // the button check at the end.
    engine::RefPtr<WeaponLayer> offer = openOffer();
    const int progress = trialQuestProgress();
    ASSERT_GE(progress, 0) << "the sample book has a trial quest";
    press(offer->getTrialButton());
    settle();
    EXPECT_EQ(trialQuestProgress(), progress + 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(topAtCompletion, "Game");
    EXPECT_TRUE(offer->getTrialButton()->isEnabled());
}

// Without a finished trial the quest, the callback count and the stack stay as they were, and the
// enabled button allows another try.
TEST_F(WeaponLayerTest, ATrialClosedEarlyGivesTheButtonBack) {
    startRewardedAds(0);
    WeaponLayer* offer = openOffer();
    const int progress = trialQuestProgress();
    press(offer->getTrialButton());
    settle();
    EXPECT_TRUE(offer->getTrialButton()->isEnabled());
    EXPECT_EQ(trialQuestProgress(), progress);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(top(), offer);
}

TEST_F(WeaponLayerTest, TheWeaponIsHandedOverOnceWhicheverWayComesFirst) {
    sdk::java::SimulationConfig config;
    // Keeps the video open until closeAd is called, which leaves time to press the gold button
    // while the trial is still pending.
    config.rewarded.autoClose = false;
    startAds(config);
    corvane::admob::loadRewarded(0);
    settle();
    setWallet(3000, 0);
    engine::RefPtr<WeaponLayer> offer = openOffer();
    press(offer->getTrialButton());
    EXPECT_FALSE(offer->getTrialButton()->isEnabled()) << "during the video";
    // Paid for while the video still runs.
    press(offer->getGoldButton());
    EXPECT_EQ(completions, 1);
    // The assertion makes sure a video was really running, so its end reaches an offer that has
    // already completed. The count must stay at 1.
    ASSERT_TRUE(simulation().closeAd(sdk::java::AdKind::Rewarded, PlatformSettings::rewardedAdUnitIds()[0]));
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(topName(), "Game") << "the late report pops nothing";
}

}  // namespace
