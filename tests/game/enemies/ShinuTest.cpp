/*
 * Drives one Shinu through a launched stage. The hero's distance switches between its board and
 * its spin effect, a tap on the board starts a rewarded video, and the end of a watched video
 * pushes a roulette over the stage whose OK button comes before the prize is checked. The fixture
 * looks the Shinu up by id at each use, so one that has left reads as null. The steps have an
 * order: load, bring the hero near so that the board and its buttons exist, prepare the video and
 * the draw, then tap.
 */
#include "src/enemies/EnemyShinu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "spine/SkeletonAnimation.h"
#include "src/scene/PopupShowRewardShinu.h"
#include "tests/game/enemies/SupporterFixture.h"

namespace supporter_tests {
namespace {

constexpr int kShinu = 117;
constexpr int kShinuId = 70;
// Not a multiple of 32, so that the tile column in the report shows how the fraction is treated:
// 18.75 has to come out as 19, not cut to 18.
constexpr float kShinuX = 600.0f;
constexpr float kBodyWidth = 50.0f;
// Three passes of the roulette and its last steps, with room to spare.
constexpr float kRouletteSeconds = 3.0f;

// The five balances a prize can go to. The braces in now(), in minus() and in the table of prizes
// fill the fields by position, so a new or moved field has to change in all of them.
struct Wallet {
    int timeStops, bombs, immortals, checkpoints, gems;
    static Wallet now() {
        return {Commons::getTimeStop(), Commons::getBomb(), Commons::getImmortal(), Commons::getCheckPoint(),
                Commons::getCurrentGem()};
    }
    // Comparing differences makes the tests independent of what the player owns at the start. A
    // prize paid into a second balance as well shows up too, since all five are compared.
    Wallet minus(const Wallet& other) const {
        return {timeStops - other.timeStops, bombs - other.bombs, immortals - other.immortals,
                checkpoints - other.checkpoints, gems - other.gems};
    }
    bool operator==(const Wallet&) const = default;
};

class ShinuTest : public SupporterTest {
protected:
    // A failed assertion here ends only this helper, not the test that called it, which then runs
    // on without a Shinu.
    void loadShinu() {
        MapBuilder map = floorMap();
        place(map, kShinu, kShinuId, kShinuX, kBodyWidth);
        loadAndSettle(map);
        stage().advance(0.5f);  // it falls onto the floor
        ASSERT_NE(shinu(), nullptr);
    }
    // Asked for again at each call instead of being kept, because the node can leave the stage in
    // the middle of a test; the result is then null.
    EnemyShinu* shinu() const { return supporter<EnemyShinu>(kShinuId); }
    engine::Node* node() const { return stage().object(kShinuId); }
    // The hero level with it, that far to its right.
    void heroAt(float dx) {
        // Reads the node's position, so the Shinu must still be on the stage. The tick that
        // follows lets it measure the new distance before the test looks.
        placeHero({node()->getPositionX() + dx, node()->getPositionY()});
        stage().tick();
    }
    // Null whenever another screen is on top, so the same call also proves that no roulette was
    // opened.
    PopupShowRewardShinu* roulette() const { return dynamic_cast<PopupShowRewardShinu*>(stack->getTopLayer()); }
};

// The board is built by the first approach and kept from then on, so getPopup() may be used only
// after heroAt() has brought the hero within reach once.
TEST_F(ShinuTest, TheBoardShowsWithinNinetyFourPixelsAndTheSpinOtherwise) {
    loadShinu();
    EXPECT_EQ(shinu()->getPopup(), nullptr) << "no board before the hero first comes near";
    EXPECT_TRUE(shinu()->getSpinEffect()->isVisible());
    heroAt(94.0f);
    ASSERT_NE(shinu()->getPopup(), nullptr) << "the first approach builds it, untouched";
    struct Case {
        float dx;
        bool board;
    };
    // After the first case each one asks for the opposite of the one before, so the board has to
    // switch every time. 94 and 95 px hold the limit to the pixel on both sides.
    for (const Case c : {Case{94.0f, true}, Case{95.0f, false}, Case{-94.0f, true}, Case{-95.0f, false}, Case{10.0f, true}}) {
        SCOPED_TRACE(c.dx);
        heroAt(c.dx);
        EXPECT_EQ(shinu()->getPopup()->isVisible(), c.board);
        EXPECT_EQ(shinu()->getSpinEffect()->isVisible(), !c.board);
    }
    // Above it (the hero falls a little before the board is measured): within 180 px it shows.
    placeHero({node()->getPositionX(), node()->getPositionY() + 175.0f});
    EXPECT_TRUE(shinu()->getPopup()->isVisible());
    // The 5 px beyond the limit have to outlast the hero's short fall, or the board would be
    // measured within 180 px and show.
    placeHero({node()->getPositionX(), node()->getPositionY() + 185.0f});
    EXPECT_FALSE(shinu()->getPopup()->isVisible());
}

TEST_F(ShinuTest, TheBoardShowsTheFivePrizesAndFacesUnmirrored) {
    loadShinu();
    heroAt(40.0f);
    engine::Sprite* board = shinu()->getPopup();
    ASSERT_NE(board, nullptr);
    // Taken from the board's own width, so the button is checked to be centred whatever the size
    // of the picture.
    const float middle = board->getContentSize().width / 2.0f;
    std::vector<std::string> counts;
    for (engine::Node* child : board->getChildren()) {
        for (engine::Node* part : child->getChildren()) {
            // The counts are labels two levels below the board. The watch button is passed over so
            // that a label of its own is not taken for a sixth prize.
            if (auto* text = dynamic_cast<engine::Label*>(part); text && child != shinu()->getWatchButton()) {
                counts.push_back(text->getString());
                EXPECT_EQ(text->getPosition(), engine::Vec2(30.0f, -37.5f));
            }
        }
    }
    // In the order of the board's children, and the same amounts that the roulette credits for
    // prizes 1 to 5.
    EXPECT_EQ(counts, (std::vector<std::string>{"X1", "X3", "X1", "X1", "X15"}));
    EXPECT_EQ(shinu()->getWatchButton()->getTitleText(), "REWARD");
    EXPECT_EQ(shinu()->getWatchButton()->getPosition(), engine::Vec2(middle, 120.0f));
    for (const float dx : {40.0f, -40.0f}) {
        SCOPED_TRACE(dx);
        heroAt(dx);
        // Node and board flip together: -1.25 times -0.55 and 1.25 times 0.55 both give 0.6875, so
        // the writing never turns backwards. In the same way -80 times -1.25 and 80 times 1.25
        // both give 100.
        const float side = dx > 0 ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(node()->getScaleX(), side * 1.25f);
        EXPECT_EQ(board->getPosition(), engine::Vec2(side * 80.0f, 210.0f));
        EXPECT_FLOAT_EQ(board->getScaleX(), side * 0.55f);
        EXPECT_FLOAT_EQ(shinu()->getSpinEffect()->getScaleX(), side * 0.75f);
    }
}

TEST_F(ShinuTest, EachPrizeOfTheRouletteIsCreditedAndTheShinuLeaves) {
    const Wallet prizes[] = {{1, 0, 0, 0, 0}, {0, 3, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 15}};
    for (int prize = 1; prize <= 5; ++prize) {
        SCOPED_TRACE(prize);
        // A Shinu leaves after paying, so every prize needs a new stage with a new one.
        freshStage();
        loadShinu();
        heroAt(40.0f);
        startVideos(true);
        const Wallet before = Wallet::now();
        // Queued before the tap, because the roulette already knows its prize when it opens. The
        // wallet is read just before, so the difference holds only what this round paid.
        queueDraw(prize);
        tapNode(shinu()->getWatchButton());
        ASSERT_NE(roulette(), nullptr) << "the roulette is pushed over the stage";
        EXPECT_EQ(roulette()->getPrize(), prize);
        const auto reports = logged("suppoter_ev");
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().parameter("supporter_type").int64Value(), prize);
        EXPECT_EQ(reports.back().parameter("supporter_location").int64Value(), 19) << "600 / 32 = 18.75";

        stage().advance(kRouletteSeconds);
        tapNode(roulette()->getOkButton());
        EXPECT_EQ(topName(), "Game");
        EXPECT_EQ(Wallet::now().minus(before), prizes[prize - 1]);
        // One update with the stage on top again, in which the Shinu has to go.
        stage().tick();
        EXPECT_EQ(node(), nullptr) << "it leaves once the roulette is done";
    }
}

TEST_F(ShinuTest, AVideoClosedEarlyLeavesItInPlaceWithBothButtonsUsable) {
    loadShinu();
    heroAt(40.0f);
    // A video without a reward that closes by itself: neither roulette nor report may follow, and
    // the buttons must come back for another try.
    startVideos(false);
    tapNode(shinu()->getTapButton());
    EXPECT_EQ(roulette(), nullptr);
    EXPECT_NE(node(), nullptr);
    EXPECT_TRUE(shinu()->getTapButton()->isEnabled());
    EXPECT_TRUE(shinu()->getWatchButton()->isEnabled());
    EXPECT_TRUE(logged("suppoter_ev").empty());

    // Both still start a video.
    startVideos(true);
    queueDraw(2);
    tapNode(shinu()->getWatchButton());
    ASSERT_NE(roulette(), nullptr);
}

TEST_F(ShinuTest, ASecondTapWhileTheVideoPlaysIsIgnored) {
    loadShinu();
    heroAt(40.0f);
    // This video stays open until closeVideo(), so the taps that follow land while it plays.
    startVideos(true, false);
    tapNode(shinu()->getWatchButton());
    EXPECT_FALSE(shinu()->getTapButton()->isEnabled());
    EXPECT_FALSE(shinu()->getWatchButton()->isEnabled());
    EXPECT_TRUE(shinu()->getWatchButton()->isBright()) << "waiting, not greyed";
    tapNode(shinu()->getTapButton());
    tapNode(shinu()->getWatchButton());
    queueDraw(5);
    closeVideo();
    ASSERT_NE(roulette(), nullptr);
    EXPECT_EQ(logged("suppoter_ev").size(), 1u) << "one video, one prize";
    // The stage and a single roulette: the two extra taps queued nothing.
    EXPECT_EQ(stack->getLayerCount(), 2u);
}

TEST_F(ShinuTest, AShinuGoneDuringTheVideoPaysNothing) {
    loadShinu();
    heroAt(40.0f);
    startVideos(true, false);
    tapNode(shinu()->getTapButton());
    // The video outlives its Shinu, so its end arrives when there is nobody left to pay.
    node()->removeFromParent();
    stage().tick();
    closeVideo();
    EXPECT_EQ(roulette(), nullptr);
    EXPECT_TRUE(logged("suppoter_ev").empty());
}

TEST_F(ShinuTest, ClosingTheRouletteLosesThePrizeAndLeavesTheShinuInert) {
    loadShinu();
    heroAt(40.0f);
    startVideos(true);
    queueDraw(5);
    tapNode(shinu()->getWatchButton());
    ASSERT_NE(roulette(), nullptr);
    const int gems = Commons::getCurrentGem();
    engine.pressBack();
    // As long as a full roulette takes, so one that kept running after the back key would have
    // credited its 15 gems by now.
    stage().advance(kRouletteSeconds);
    EXPECT_EQ(topName(), "Game");
    EXPECT_EQ(Commons::getCurrentGem(), gems);
    ASSERT_NE(node(), nullptr) << "it stays";
    EXPECT_FALSE(shinu()->getWatchButton()->isEnabled()) << "but gives no second prize";
}

TEST_F(ShinuTest, ItStandsOnTheGroundAndLeavesAWeakDevice) {
    loadShinu();
    EXPECT_NEAR(node()->getPositionY(), kFloorTop, 1.0f) << "its gravity stays on";
    // Without its sign, which depends on the side the hero is on.
    EXPECT_FLOAT_EQ(std::abs(node()->getScaleX()), 1.25f);
    EXPECT_EQ(shinu()->getCategoryBits(), 0x0080);
    EXPECT_EQ(shinu()->getMaskBits(), 0x0005);

    freshStage();
    // Set before the map is loaded. loadShinu() cannot serve here, as it insists on finding the
    // Shinu.
    useWeakDevice();
    MapBuilder map = floorMap();
    place(map, kShinu, kShinuId, kShinuX, kBodyWidth);
    loadAndSettle(map);
    EXPECT_EQ(node(), nullptr) << "no Shinu on weak devices";
}

}  // namespace
}  // namespace supporter_tests
