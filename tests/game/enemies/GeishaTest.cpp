/*
 * Tests the shopkeeper the hero meets on a stage: touching her opens a balloon with one offer, its
 * price button buys it, and a message box reports the sale or leads to the shop. The offer is
 * fixed by a random draw at the touch, so a test queues the draw, walks the hero into her, and
 * only then presses the button. Results are read from the shared wallet in Commons, the logged
 * events and the layer on top of the stack. The rest covers how she stands, faces the hero and
 * hides, and the rounding of her position to a map tile.
 */
#include "src/enemies/EnemyGeisha.h"

#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "spine/SkeletonAnimation.h"
#include "src/enemies/EnemyState.h"
#include "src/enemies/SupporterLocation.h"
#include "src/scene/PopupConfirm.h"
#include "src/shop/ShopLayer.h"
#include "tests/game/enemies/SupporterFixture.h"

namespace supporter_tests {
namespace {

constexpr int kGeisha = 111;
constexpr int kGeishaId = 50;
constexpr float kGeishaX = 600.0f;
constexpr float kBodyWidth = 60.0f;

class GeishaTest : public SupporterTest {
protected:
    // A geisha at kGeishaX, the hero away from her.
    void loadGeisha(const Properties& properties = {}) {
        // Ends with the settled stage, so the hero must be placed afterwards for the touch to
        // happen.
        MapBuilder map = floorMap();
        place(map, kGeisha, kGeishaId, kGeishaX, kBodyWidth, properties);
        loadAndSettle(map);
        ASSERT_NE(geisha(), nullptr);
    }
    EnemyGeisha* geisha() const { return supporter<EnemyGeisha>(kGeishaId); }
    // The hero walks into her with the offer's draw queued.
    void touchWithDraw(int u) {
        // Queued before the touch, because opening the balloon is what uses the draw up.
        queueDraw(u);
        // Puts the hero at her own position; the tick then lets the physics report the contact.
        placeHero({kGeishaX, kFloorTop});
        stage().tick();
        ASSERT_NE(geisha()->getPopup(), nullptr) << "the touch opens her balloon";
    }
    // Needs an open balloon, so touchWithDraw() has to come first.
    void buy() { press(geisha()->getPriceButton()); }
    // Reads the log from its newest event back and returns the action of the last one for that
    // pack: 1 for a sale, 0 for a refused one, -1 if there is none.
    static int lastAction(const char* pack) {
        const auto events = logged("buy_pack_by_virtual_ev");
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->parameter("buy_pack_by_virtual_ev_name").stringValue() == pack) {
                return static_cast<int>(it->parameter("buy_pack_by_virtual_ev_action").int64Value());
            }
        }
        return -1;
    }
};

TEST_F(GeishaTest, TheDrawPicksTheRowOfEitherOffer) {
    struct Case {
        const char* what;
        Properties properties;
        int u;
        const char* title;
        const char* pack;
        int gold, gems;
        int checkpoints, immortals, goldAfter, gemsAfter;
    };
    // A draw below 50 takes the immortal row and one from 50 up the checkpoint row; 49 and 50 test
    // the border, 99 the upper end. Each wallet holds exactly the price. In the last case 45 gems
    // are spent and 2000 gold comes with the three checkpoints, so 10 gold becomes 2010.
    const Case cases[] = {
        {"no inspirit: salvation, immortal row", {}, 49, "buy_immortal", "salvation_2", 5000, 0, 0, 1, 0, 0},
        {"salvation, checkpoint row", {{"inspirit", "false"}}, 50, "buy_checkpoint", "salvation_1", 5000, 0, 1, 0, 0, 0},
        {"inspirit, immortal row", {{"inspirit", "true"}}, 49, "inspirit_confirm", "inspirit_pack_2", 0, 45, 0, 2, 2000, 0},
        {"inspirit, checkpoint row", {{"inspirit", "true"}}, 99, "inspirit_confirm", "inspirit_pack_1", 10, 45, 3, 0, 2010, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshStage();
        // The counts below are totals, so what the case before bought has to be wiped first.
        Commons::resetForTesting();
        loadGeisha(c.properties);
        setWallet(c.gold, c.gems);
        touchWithDraw(c.u);
        EXPECT_EQ(geisha()->getOfferRoll(), c.u);
        EXPECT_EQ(geisha()->getMessageText()->getString(), localised(c.title));

        buy();
        EXPECT_EQ(Commons::getCheckPoint(), c.checkpoints);
        EXPECT_EQ(Commons::getImmortal(), c.immortals);
        EXPECT_EQ(Commons::getCurrentGold(), c.goldAfter) << "exactly the price buys";
        EXPECT_EQ(Commons::getCurrentGem(), c.gemsAfter);
        EXPECT_EQ(lastAction(c.pack), 1);
        EXPECT_EQ(boxMessage(), localised("purchased_success"));
        // Closing the message must bring the game back to the top, with no shop opened on the way.
        pressOk();
        EXPECT_EQ(topName(), "Game");
    }
}

TEST_F(GeishaTest, OneShortOfThePriceLeadsToThatTabOfTheShopAlone) {
    struct Case {
        Properties properties;
        int gold, gems;
        const char* message;
        ShopTab tab;
        const char* pack;
    };
    // One coin short of 5000 with plenty of gems, then one gem short of 45 with plenty of gold:
    // only the missing currency may choose the tab. The draw of 70 falls in the checkpoint row,
    // hence the packs ending in 1.
    const Case cases[] = {
        {{}, 4999, 1000, "not_enough_gold", ShopTab::GOLD, "salvation_1"},
        {{{"inspirit", "true"}}, 100000, 44, "not_enough_gem", ShopTab::GEM, "inspirit_pack_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        freshStage();
        loadGeisha(c.properties);
        setWallet(c.gold, c.gems);
        touchWithDraw(70);
        buy();
        EXPECT_EQ(Commons::getCurrentGold(), c.gold) << "nothing spent";
        EXPECT_EQ(Commons::getCurrentGem(), c.gems);
        EXPECT_EQ(Commons::getCheckPoint(), 0) << "nothing granted";
        EXPECT_EQ(lastAction(c.pack), 0);
        EXPECT_EQ(boxMessage(), localised(c.message));

        pressOk();
        // The cast gives null if another layer is on top, which the next line turns into a
        // failure.
        auto* shop = dynamic_cast<ShopLayer*>(stack->getTopLayer());
        ASSERT_NE(shop, nullptr) << "the message's button opens the shop";
        EXPECT_EQ(shop->getSelectedTab(), static_cast<int>(c.tab));
        EXPECT_FALSE(shop->isMenuShop());
        // Goes through all the tabs, since the others must have no button at all.
        for (int tab = 0; tab < ShopLayer::kTabCount; ++tab) {
            EXPECT_EQ(shop->getTabButton(tab) != nullptr, tab == static_cast<int>(c.tab)) << tab;
        }
        ASSERT_NE(shop->getTabButton(static_cast<int>(c.tab)), nullptr);
        // The same position is expected in both cases: the only tab stands in one place, whichever
        // it is.
        EXPECT_EQ(shop->getTabButton(static_cast<int>(c.tab))->getPosition(), engine::Vec2(112, -135));
        backToStage();
    }
}

TEST_F(GeishaTest, EveryPurchaseGrantsAgainAndCountsForTheQuest) {
    useQuests({17});
    loadGeisha({{"inspirit", "true"}});
    // 100 gems pay for two purchases at 45 each, leaving 55 and then 10, too few for a third.
    setWallet(0, 100);
    // 10 is below 50, so each purchase brings two immortals besides the 2000 gold.
    touchWithDraw(10);
    int refreshes = 0;
    BroadcastEvent::getInstance()->addListener(
        "show_popup_geisha", [&](const std::string&, const engine::Value&) { ++refreshes; }, this);
    for (int purchase = 1; purchase <= 2; ++purchase) {
        SCOPED_TRACE(purchase);
        buy();
        EXPECT_EQ(Commons::getCurrentGem(), 100 - 45 * purchase);
        EXPECT_EQ(Commons::getImmortal(), 2 * purchase);
        EXPECT_EQ(Commons::getCurrentGold(), 2000 * purchase);
        EXPECT_EQ(questProgress(QuestTargetType::BUY_FROM_GEISHA), purchase);
        EXPECT_EQ(refreshes, purchase - 1) << "the stage refreshes when the message is closed";
        pressOk();
        EXPECT_EQ(refreshes, purchase);
    }
    EXPECT_EQ(geisha()->getOfferRoll(), 10) << "the balloon keeps its offer";

    // Reported each time, with where she stands.
    const auto reports = logged("location_ghost_geisha_ev");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].parameter("location_ghost_geisha_ev_type").int64Value(), 3);
    // Computed from where her node stands now, with the same rounding to tiles that
    // SupporterLocationTest checks.
    EXPECT_EQ(reports[0].parameter("location_ghost_geisha_ev_location").int64Value(),
              supporterLocation(stage().object(kGeishaId)->getPositionX()));

    // Short the third time: nothing spent, no quest.
    buy();
    EXPECT_EQ(Commons::getCurrentGem(), 10);
    EXPECT_EQ(questProgress(QuestTargetType::BUY_FROM_GEISHA), 2);
}

TEST_F(GeishaTest, APurchaseTheWalletWouldRefuseIsNoSale) {
    useQuests({17});
    loadGeisha();
    setWallet(6000, 0);
    // The checkpoints are already at their limit, and the draw of 80 offers more of them. The 6000
    // gold would cover the price of 5000, so only the full count can stop the sale.
    Commons::addCheckPoint(Commons::kMaxCount);
    touchWithDraw(80);
    buy();
    EXPECT_EQ(Commons::getCurrentGold(), 6000) << "nothing spent";
    EXPECT_EQ(Commons::getCheckPoint(), Commons::kMaxCount);
    // Logged as a refused sale, with the same action as being too poor, but no message sends the
    // hero to the shop.
    EXPECT_EQ(lastAction("salvation_1"), 0);
    EXPECT_EQ(questProgress(QuestTargetType::BUY_FROM_GEISHA), 0);
    EXPECT_EQ(topName(), "Game") << "no success message";
    EXPECT_TRUE(logged("location_ghost_geisha_ev").empty());
}

TEST_F(GeishaTest, TheBalloonShowsOnlyWhileTheHeroStandsNear) {
    loadGeisha();
    touchWithDraw(0);
    engine::Node* node = stage().object(kGeishaId);
    // Kept to show at the end that the same balloon was hidden and shown again.
    engine::Node* popup = geisha()->getPopup();
    EXPECT_TRUE(popup->isVisible());
    // She is drawn one step higher while her balloon shows, and goes back to 1000 when it is
    // hidden.
    EXPECT_EQ(node->getLocalZOrder(), 1001);

    placeHero({kGeishaX + 64.0f, kFloorTop});
    stage().tick();
    EXPECT_FALSE(popup->isVisible()) << "64 px across is too far";
    EXPECT_EQ(node->getLocalZOrder(), 1000);
    placeHero({kGeishaX + 63.0f, kFloorTop});
    stage().tick();
    EXPECT_TRUE(popup->isVisible()) << "back within 63 px, with no new touch";
    EXPECT_EQ(geisha()->getPopup(), popup) << "never rebuilt";
}

// The balloon and the stall are children of her node, so mirroring her would mirror them too. They
// take the same sign as she does and the two cancel out: -1 times -0.9 is positive, and the text
// stays readable.
TEST_F(GeishaTest, SheFacesTheHeroWithTheBalloonAndStallNeverMirrored) {
    loadGeisha();
    touchWithDraw(0);
    engine::Node* node = stage().object(kGeishaId);
    engine::Node* popup = geisha()->getPopup();
    spine::SkeletonAnimation* stall = geisha()->getShopDecor();
    ASSERT_NE(stall, nullptr);
    struct Case {
        float heroX;
        float nodeSign, childSign;
    };
    // 20 px to either side is near enough for the balloon to stay open. With the hero on her right
    // her scale is negative, on her left positive.
    for (const Case c : {Case{kGeishaX + 20.0f, -1.0f, -1.0f}, Case{kGeishaX - 20.0f, 1.0f, 1.0f}}) {
        SCOPED_TRACE(c.heroX);
        placeHero({c.heroX, kFloorTop});
        stage().tick();
        EXPECT_EQ(node->getScaleX() > 0.0f ? 1.0f : -1.0f, c.nodeSign);
        EXPECT_FLOAT_EQ(popup->getScaleX(), c.childSign * 0.9f);
        EXPECT_FLOAT_EQ(popup->getScaleY(), 0.9f);
        // The offset changes its sign along with the scale, so on screen the balloon stays on the
        // same side of her whichever way she faces.
        EXPECT_EQ(popup->getPosition(), engine::Vec2(c.childSign * 30.0f, 85.0f));
        EXPECT_FLOAT_EQ(stall->getScaleX(), c.childSign);
        EXPECT_EQ(stall->getPosition(), engine::Vec2(c.childSign * 35.0f, 110.0f));
        EXPECT_GT(node->getScaleX() * popup->getScaleX(), 0.0f) << "drawn unmirrored";
    }
}

TEST_F(GeishaTest, SheAppearsOnceThenIdlesAndFloats) {
    loadGeisha();
    EnemyState* state = geisha()->getState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getState(), State::Active);
    // Long enough for the appearance to finish, and since it is not repeated she is idle from then
    // on.
    stage().advance(1.0f);  // "visible" is 0.8 s
    EXPECT_EQ(state->getState(), State::Idle);
    // Without gravity she floats, yet her body stays enabled and active, as it must for the hero's
    // touch to be noticed.
    EXPECT_FLOAT_EQ(geisha()->getGravityScale(), 0.0f);
    EXPECT_TRUE(geisha()->isEnabled());
    EXPECT_TRUE(geisha()->isActive());
    EXPECT_EQ(geisha()->getCategoryBits(), 0x0008);
    EXPECT_EQ(geisha()->getMaskBits(), 0x0011);
}

TEST_F(GeishaTest, StagesWithoutSupportersAndWeakDevicesHideHer) {
    playStage(0, 7);  // the first boss
    loadGeisha();
    EXPECT_FALSE(stage().object(kGeishaId)->isVisible());
    EXPECT_FALSE(geisha()->isActive()) << "she cannot be touched";

    // Back to the first stage, so that this time only the weak device can be the reason she is
    // hidden.
    playStage(0, 0);
    freshStage();
    useWeakDevice();
    loadGeisha();
    engine::Node* node = stage().object(kGeishaId);
    EXPECT_FALSE(node->isVisible());
    // A geisha who is shown has her gravity set to 0; here that step of her set-up was not
    // reached.
    EXPECT_FLOAT_EQ(geisha()->getGravityScale(), 1.0f) << "her body keeps its gravity";
    const float scale = node->getScaleX();
    placeHero({kGeishaX - 200.0f, kFloorTop});
    stage().tick();
    EXPECT_EQ(node->getScaleX(), scale) << "her update does nothing";
}

TEST(SupporterLocationTest, NearestTileHalvesAwayFromZeroAndNothingLeftOfTheMap) {
    struct Case {
        float x;
        int tile;
    };
    // A tile is 32 px wide: 48 / 32 = 1.5 rounds up to 2, 47.9 / 32 is just under 1.5 and gives 1,
    // and 16 / 32 = 0.5 gives 1. Left of the map, -48 would be -1.5, but the result is held at 0.
    for (const Case c : {Case{48.0f, 2}, Case{47.9f, 1}, Case{16.0f, 1}, Case{0.0f, 0}, Case{-48.0f, 0}, Case{640.0f, 20}}) {
        EXPECT_EQ(supporterLocation(c.x), c.tile) << c.x;
    }
}

}  // namespace
}  // namespace supporter_tests
