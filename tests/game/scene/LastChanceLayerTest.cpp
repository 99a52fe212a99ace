// The last-chance offer over a stage: its offers by index, paying, the video, the clock and the
// single outcome it posts.

#include "src/scene/LastChanceLayerNew.h"

#include <gtest/gtest.h>

#include "tests/game/scene/RunEndFixture.h"

namespace run_end_tests {
namespace {

using engine::Value;

// Puts the last-chance popup over a loaded stage and checks which offers it shows and how it ends.
// An offer ends by gold, gems, a watched video or a refusal, and each ending reaches the stage as
// one "last_chance" event holding a type and a number of lives. The tests press buttons or let
// frames pass, then compare the whole list of those events with the wallet, the quest progress and
// the clock label. Because the complete list is compared, a second event for the same offer fails
// the test.
class LastChanceLayerTest : public RunEndTest {
protected:
    LastChanceLayerTest() { useQuests({static_cast<int>(QuestTargetType::LAST_CHANCE_REVIVE)}); }

    // The offer of that index over a running stage.
    LastChanceLayerNew* offer(int index) {
        // The stage is loaded only once per test, so a test can open several offers over the same
        // run.
        if (!stage().hero()) loadAndSettle(floorMap());
        LastChanceLayerNew* popup = LastChanceLayerNew::create(index, 0);
        EXPECT_NE(popup, nullptr);
        stack->pushLayer(popup, true);
        // Events recorded earlier are dropped, so outcomes() covers only the newest offer.
        stage().clearRecord();
        return popup;
    }
    // The outcomes posted so far, as (type, lives).
    std::vector<std::pair<int, int>> outcomes() const {
        std::vector<std::pair<int, int>> found;
        for (const auto& event : stage().events("last_chance")) {
            const engine::ValueMap& values = event.payload.asValueMap();
            found.emplace_back(values.at("type").asInt(), values.at("lives").asInt());
        }
        return found;
    }
    static std::string text(const engine::Node* node) { return WidgetText::getString(node); }
};

TEST_F(LastChanceLayerTest, EachIndexShowsItsOffersInTheirSlots) {
    struct Case {
        int index;
        bool video;
        const char* gold;  // null: no gold offer
        const char* gems;
        bool gemsInLeftSlot;
    };
    // Index 1 has no video, so its gem button moves into the free left slot, while index 3 has one
    // and keeps gems in the middle. Indexes 0 and 6 show no offer at all.
    const Case cases[] = {
        {5, true, "4,000", nullptr, false}, {4, true, "6,000", nullptr, false}, {3, true, nullptr, "35", false},
        {2, true, nullptr, nullptr, false}, {1, false, nullptr, "50", true},   {0, false, nullptr, nullptr, false},
        {6, false, nullptr, nullptr, false},
    };
    loadAndSettle(floorMap());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // This popup is never put on the stack, so the reference held here keeps it alive for the
        // checks.
        engine::RefPtr<LastChanceLayerNew> popup(LastChanceLayerNew::create(c.index, 0));
        ASSERT_NE(popup, nullptr);
        // The description's slots: the video's x on the left, the gold button's in the middle.
        const float leftSlot = 510.0f, middleSlot = 770.0f;
        EXPECT_EQ(popup->_btnFree->isVisible(), c.video);
        EXPECT_EQ(popup->_btnGold->isVisible(), c.gold != nullptr);
        EXPECT_EQ(popup->_btnGem->isVisible(), c.gems != nullptr);
        if (c.video) {
            EXPECT_FLOAT_EQ(popup->_btnFree->getPositionX(), leftSlot);
        }
        if (c.gold) {
            EXPECT_EQ(text(popup->_goldText), c.gold);
            EXPECT_FLOAT_EQ(popup->_btnGold->getPositionX(), middleSlot);
        }
        if (c.gems) {
            EXPECT_EQ(text(popup->_gemText), c.gems);
            EXPECT_FLOAT_EQ(popup->_btnGem->getPositionX(), c.gemsInLeftSlot ? leftSlot : middleSlot);
        }
        // The clock starts at ten for every index, even those without an offer.
        EXPECT_EQ(text(popup->_txtClock), "10");
    }
}

TEST_F(LastChanceLayerTest, GoldIsSpentOnlyWhenTheWalletHoldsThePrice) {
    // One short of the 4,000 that index 5 asks for.
    setWallet(3999, 0);
    LastChanceLayerNew* popup = offer(5);
    press(popup->_btnGold);
    // Short: the message box, and nothing spent or posted; its OK opens the gold shop alone.
    ASSERT_EQ(topName(), "Dialog");
    EXPECT_EQ(WidgetText::getString(stack->getTopLayer()->findChildByName("textMessage")), localised("not_enough_gold"));
    pressOk();
    EXPECT_EQ(topName(), "Shop");
    EXPECT_EQ(Commons::getCurrentGold(), 3999);
    EXPECT_TRUE(outcomes().empty());
    while (stack->getTopLayer() != popup) stack->popLayer();

    // The exact price is enough: 4000 - 4000 leaves 0, and the payment adds one step to the quest.
    setWallet(4000, 0);
    press(popup->_btnGold);
    EXPECT_EQ(Commons::getCurrentGold(), 0);
    EXPECT_EQ(questProgress(QuestTargetType::LAST_CHANCE_REVIVE), 1);
    EXPECT_EQ(outcomes(), (std::vector<std::pair<int, int>>{{LastChanceLayerNew::GOLD, 1}}));
    EXPECT_FALSE(stack->contains(popup)) << "gone before the stage heard the outcome";
}

TEST_F(LastChanceLayerTest, ExactlyThePriceInGemsPaysAndAddsNoQuestProgress) {
    setWallet(0, 34);
    LastChanceLayerNew* popup = offer(3);
    press(popup->_btnGem);
    ASSERT_EQ(topName(), "Dialog");
    EXPECT_EQ(WidgetText::getString(stack->getTopLayer()->findChildByName("textMessage")), localised("not_enough_gem"));
    pressOk();
    EXPECT_EQ(topName(), "Shop");
    while (stack->getTopLayer() != popup) stack->popLayer();

    setWallet(0, 35);
    press(popup->_btnGem);
    EXPECT_EQ(Commons::getCurrentGem(), 0);
    // Gold moves this quest forward; gems do not.
    EXPECT_EQ(questProgress(QuestTargetType::LAST_CHANCE_REVIVE), 0);
    EXPECT_EQ(outcomes(), (std::vector<std::pair<int, int>>{{LastChanceLayerNew::GEMS, 1}}));
}

TEST_F(LastChanceLayerTest, TenUntouchedSecondsTheCloseButtonAndTheBackKeyAllRefuseOnce) {
    // The loop goes on reading the label after the popup has closed itself, so a reference must
    // keep it alive.
    engine::RefPtr<LastChanceLayerNew> popup(offer(5));
    std::vector<std::string> shown;
    // Twelve seconds at 60 frames each, two more than the clock has, so that a second refusal
    // would have time to appear.
    for (int frame = 0; frame < 60 * 12; ++frame) {
        stage().tick();
        // Only changes are stored, which makes a skipped or repeated number visible in the list.
        if (shown.empty() || shown.back() != text(popup->_txtClock)) shown.push_back(text(popup->_txtClock));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(outcomes(), (std::vector<std::pair<int, int>>{{LastChanceLayerNew::REFUSED, 0}}));
    EXPECT_EQ(topName(), GameLayer::kSceneName);
    ASSERT_EQ(logged("save_me_btn_dialog_ev").size(), 1u);

    // offer() clears the record, so one refusal is again the full expected list, here for the
    // close button and below for the back key.
    press(offer(4)->getCloseButton());
    EXPECT_EQ(outcomes(), (std::vector<std::pair<int, int>>{{LastChanceLayerNew::REFUSED, 0}}));

    offer(4);
    engine.pressBack();
    frames(0.3f);
    EXPECT_EQ(outcomes(), (std::vector<std::pair<int, int>>{{LastChanceLayerNew::REFUSED, 0}}));
}

TEST_F(LastChanceLayerTest, WhileItsVideoPlaysTheClockStandsStillAndClosingDoesNothing) {
    // The second argument keeps the video open until closeVideo() is called, which lets time pass
    // while it plays.
    startAds(true, false);
    LastChanceLayerNew* popup = offer(5);
    // With 1.5 of the ten seconds gone the label reads 9. About 8.5 are left, less than the 12
    // that follow, so a clock that kept running would refuse.
    frames(1.5f);
    press(popup->_btnFree);
    EXPECT_EQ(text(popup->_txtClock), "9");
    EXPECT_FALSE(popup->canClose());
    EXPECT_FALSE(popup->_btnFree->isEnabled());
    EXPECT_TRUE(popup->_btnFree->isBright()) << "disabled, but keeps its look";
    // The player watches for longer than the clock had left.
    frames(12.0f);
    engine.pressBack();
    press(popup->getCloseButton());
    EXPECT_EQ(text(popup->_txtClock), "9");
    EXPECT_TRUE(outcomes().empty());
    EXPECT_TRUE(stack->contains(popup));
    // The outcome comes only now, when the video ends with its reward.
    closeVideo();
    frames(0.1f);
    EXPECT_EQ(outcomes(), (std::vector<std::pair<int, int>>{{LastChanceLayerNew::VIDEO, 1}}));
}

TEST_F(LastChanceLayerTest, AVideoClosedEarlyLeavesTheOfferOpenAndTheClockRunningAgain) {
    // This video ends without a reward during the press itself, so the popup can be closed again
    // in the very next check.
    startAds(false);
    LastChanceLayerNew* popup = offer(2);
    press(popup->_btnFree);
    EXPECT_TRUE(popup->canClose());
    EXPECT_TRUE(popup->_btnFree->isEnabled());
    EXPECT_TRUE(outcomes().empty());
    // A full ten seconds is enough for the clock to run out, which shows that the failed video did
    // not leave it stopped.
    frames(10.0f);
    EXPECT_EQ(outcomes(), (std::vector<std::pair<int, int>>{{LastChanceLayerNew::REFUSED, 0}}));
}

TEST_F(LastChanceLayerTest, TheMessageBoxOverTheOfferStopsItsClock) {
    setWallet(0, 0);
    LastChanceLayerNew* popup = offer(5);
    press(popup->_btnGold);
    ASSERT_EQ(topName(), "Dialog");
    // Longer than the whole clock, so an offer still counting under the message box would have
    // been refused by now.
    frames(15.0f);
    EXPECT_TRUE(outcomes().empty());
    stack->popLayer();
    frames(1.5f);
    // 9 means the clock went on from ten once the box was gone, with only the last 1.5 seconds
    // counted.
    EXPECT_EQ(text(popup->_txtClock), "9");
}

TEST_F(LastChanceLayerTest, TwoOutcomesInOneFramePostOneAndSpendOnce) {
    // The wallet could pay the 4,000, so only the ending already chosen can stop the spending.
    setWallet(5000, 100);
    LastChanceLayerNew* popup = offer(5);
    // The clock runs out in the frame the player pays: the first ending wins, the rest is ignored.
    popup->closePopup();
    popup->purchaseLife(LastChanceLayerNew::GOLD, 1);
    // The button is released directly, with no frame since the close, and the reference keeps it
    // valid for that call.
    engine::RefPtr<BaseButton> gold(popup->_btnGold);
    gold->releaseUpEvent();
    frames(0.5f);
    EXPECT_EQ(outcomes(), (std::vector<std::pair<int, int>>{{LastChanceLayerNew::REFUSED, 0}}));
    EXPECT_EQ(Commons::getCurrentGold(), 5000);
    // A late call after the popup has gone does nothing either.
    popup = offer(3);
    // The popup leaves the stack in the frames below; holding it lets the late calls reach a live
    // object.
    engine::RefPtr<LastChanceLayerNew> held(popup);
    popup->purchaseLife(LastChanceLayerNew::GEMS, 1);
    frames(0.1f);
    held->purchaseLife(LastChanceLayerNew::VIDEO, 1);
    held->closePopup();
    frames(0.1f);
    // The gem payment came first, so the later video and close calls add nothing.
    EXPECT_EQ(outcomes(), (std::vector<std::pair<int, int>>{{LastChanceLayerNew::GEMS, 1}}));
}

TEST_F(LastChanceLayerTest, AVideoThatPaysAfterTheStageWasReplacedChangesNothing) {
    startAds(true, false);
    LastChanceLayerNew* popup = offer(5);
    press(popup->_btnFree);
    // Replacing the stage removes the popup while its video is still open, so from here on the raw
    // pointer must not be used.
    stack->setLayer(GameLayer::create());
    stage().clearRecord();
    // The reward arrives after its popup has gone, and the new stage must hear no outcome from it.
    closeVideo();
    frames(0.2f);
    EXPECT_TRUE(outcomes().empty());
}

}  // namespace
}  // namespace run_end_tests
