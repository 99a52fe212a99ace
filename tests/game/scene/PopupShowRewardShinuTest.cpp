/*
 * Checks the prize popup whose highlight runs along five slots and stops on a prize chosen by the
 * caller. The prize is credited by OK after the stop, not by the spin itself, so closing early
 * forfeits it. Tests open the popup over a base screen, advance the clock by the length of the
 * spin, and compare snapshots of the player's counters taken before and after. The fixture also
 * counts the broadcast that tells the stage to refresh.
 */
#include "src/scene/PopupShowRewardShinu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "src/core/BroadcastEvent.h"
#include "src/progression/Commons.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

// Three passes of 0.7 s, then 0.15 s per step past the first prize.
float spinSeconds(int prize) { return 2.1f + 0.15f * static_cast<float>(prize - 1); }

// A snapshot of the five counters a prize can change. The field order matters: now() and the table
// of expected gains both fill the struct by position.
struct Wallet {
    int timeStops, bombs, immortals, checkpoints, gems;
    static Wallet now() {
        return {Commons::getTimeStop(), Commons::getBomb(), Commons::getImmortal(), Commons::getCheckPoint(),
                Commons::getCurrentGem()};
    }
    // Compares all five fields, so one check proves that no counter moved.
    bool operator==(const Wallet&) const = default;
};

// Listens for the refresh broadcast during each test and counts it in refreshes.
class PopupShowRewardShinuTest : public screen_tests::ContentPackTest {
protected:
    PopupShowRewardShinuTest() {
        showBaseScreen("Game");
        BroadcastEvent::getInstance()->addListener(
            "show_popup_geisha", [this](const std::string&, const engine::Value&) { ++refreshes; }, this);
    }
    // The broadcaster is a singleton that outlives the fixture, and the listener's lambda captures
    // this. Left registered, it would later be called on a destroyed object.
    ~PopupShowRewardShinuTest() override { BroadcastEvent::getInstance()->removeListener(this); }

    PopupShowRewardShinu* open(int prize, std::function<void()> completion = {}) {
        PopupShowRewardShinu* popup = PopupShowRewardShinu::create(prize, std::move(completion));
        EXPECT_NE(popup, nullptr);
        stack->pushLayer(popup, true);
        return popup;
    }
    static engine::Node* highlight(PopupShowRewardShinu* popup) { return popup->getBar()->getChildByName("spot_light"); }
    static engine::Node* glow(PopupShowRewardShinu* popup) { return popup->getBar()->getChildByName("spot_light_bottom"); }
    void pressOk(PopupShowRewardShinu* popup) {
        // An earlier tap may still hold the click lock, as the one made during the spin does, and
        // this press would then be ignored.
        waitOutClickLock();
        tapNode(popup->getOkButton());
        engine.tick();
    }

    int refreshes = 0;
};

TEST_F(PopupShowRewardShinuTest, TheHighlightStopsOnTheDrawnPrizeAndOkCreditsIt) {
    struct Case {
        int prize;
        Wallet gained;
    };
    // Each row gives a prize and its gain in the order of Wallet: prize 2 adds three bombs, prize
    // 5 adds 15 gems, and the others add one item each.
    const Case cases[] = {
        {1, {1, 0, 0, 0, 0}}, {2, {0, 3, 0, 0, 0}}, {3, {0, 0, 1, 0, 0}},
        {4, {0, 0, 0, 1, 0}}, {5, {0, 0, 0, 0, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prize);
        const Wallet before = Wallet::now();
        int completions = 0;
        PopupShowRewardShinu* popup = open(c.prize, [&] {
            ++completions;
            EXPECT_EQ(topName(), "Game") << "the popup is gone when the completion runs";
        });
        // Keeps the popup alive while its own OK button takes it off the stack.
        engine::RefPtr<PopupShowRewardShinu> held(popup);

        // Prize 3 spins for 2.1 + 0.15 * 2 = 2.4 s, so the checks fall at 2.3 s, still spinning,
        // and at 2.5 s, stopped.
        engine.advance(spinSeconds(c.prize) - 0.1f);
        EXPECT_FALSE(popup->getOkButton()->isEnabled()) << "OK waits for the stop";
        EXPECT_FALSE(glow(popup)->isVisible());
        tapNode(popup->getOkButton());
        EXPECT_EQ(Wallet::now(), before) << "nothing for a tap during the spin";

        engine.advance(0.2f);
        ASSERT_TRUE(popup->hasStopped());
        EXPECT_TRUE(popup->getOkButton()->isEnabled());
        EXPECT_EQ(highlight(popup)->getPosition(), popup->slotPosition(c.prize));
        EXPECT_TRUE(glow(popup)->isVisible());
        EXPECT_EQ(glow(popup)->getPosition(), popup->slotPosition(c.prize));
        engine.advance(1.0f);
        EXPECT_EQ(highlight(popup)->getPosition(), popup->slotPosition(c.prize)) << "it stays there";
        EXPECT_EQ(highlight(popup)->getNumberOfRunningActions(), 0u) << "the spin has ended by itself";

        // The count runs on over all five cases, so each case looks at the difference.
        const int refreshesBefore = refreshes;
        pressOk(popup);
        const Wallet after = Wallet::now();
        // Counters are compared one by one so that a failure names the wrong one. The zeros in the
        // row count as well: a prize must leave the other four counters alone.
        EXPECT_EQ(after.timeStops - before.timeStops, c.gained.timeStops);
        EXPECT_EQ(after.bombs - before.bombs, c.gained.bombs);
        EXPECT_EQ(after.immortals - before.immortals, c.gained.immortals);
        EXPECT_EQ(after.checkpoints - before.checkpoints, c.gained.checkpoints);
        EXPECT_EQ(after.gems - before.gems, c.gained.gems);
        EXPECT_EQ(refreshes, refreshesBefore + 1) << "the stage refreshes its counters";
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(topName(), "Game");
    }
}

TEST_F(PopupShowRewardShinuTest, FivePrizesInSlotsOf170WithTheirAmounts) {
    PopupShowRewardShinu* popup = open(3);
    const float centre = popup->getBar()->getContentSize().width / 2;
    ASSERT_GT(centre, 0.0f);
    const char* amounts[] = {"X1", "X3", "X1", "X1", "X15"};
    const char* icons[] = {"ic_time_stop", "ic_boom_shop", "ic_immortal", "ic_checkpoint", "ic_diamond"};
    std::vector<engine::Node*> slots;
    for (engine::Node* child : popup->getBar()->getChildren()) {
        // Slots are the nameless children that have children of their own, which leaves out the
        // named highlight and glow.
        if (child->getName().empty() && !child->getChildren().empty()) slots.push_back(child);
    }
    // Must hold before the loop, which indexes slots from 0 to 4.
    ASSERT_EQ(slots.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        // Slot 2 stands on the centre and its neighbours 170 apart, so slot 0 is at centre - 340
        // and slot 4 at centre + 340.
        EXPECT_EQ(slots[i]->getPosition(), engine::Vec2(centre + 170.0f * static_cast<float>(i - 2), 275.0f));
        std::string amount;
        bool icon = false;
        for (engine::Node* part : slots[i]->getChildren()) {
            if (auto* text = dynamic_cast<engine::Label*>(part)) {
                amount = text->getString();
                EXPECT_EQ(text->getPosition(), engine::Vec2(38.0f, -45.0f));
            }
            auto* sprite = dynamic_cast<engine::Sprite*>(part);
            // The icon is identified by comparing frame pointers with the cache. The check for a
            // frame comes first, so a sprite without one cannot match a name for which the cache
            // returns null.
            if (sprite && sprite->getSpriteFrame() &&
                sprite->getSpriteFrame() == engine::SpriteFrameCache::getInstance().getSpriteFrameByName(icons[i])) {
                icon = true;
            }
        }
        EXPECT_EQ(amount, amounts[i]);
        EXPECT_TRUE(icon) << icons[i];
    }
    // The glow under the prizes, the highlight over them.
    const auto& children = popup->getBar()->getChildren();
    // Gives the node's index in the child list, or the number of children if it is not there.
    auto at = [&](const engine::Node* node) { return std::find(children.begin(), children.end(), node) - children.begin(); };
    EXPECT_LT(at(glow(popup)), at(slots.front()));
    EXPECT_EQ(children.back(), highlight(popup));
}

TEST_F(PopupShowRewardShinuTest, BackOrCloseDuringTheSpinLosesThePrize) {
    for (bool backKey : {true, false}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        const Wallet before = Wallet::now();
        int completions = 0;
        PopupShowRewardShinu* popup = open(5, [&] { ++completions; });
        // Prize 5 spins for 2.7 s, so the popup is left well before the stop.
        engine.advance(1.0f);
        if (backKey) {
            engine.pressBack();
        } else {
            tapNode(popup->getCloseButton());
        }
        engine.tick();
        EXPECT_EQ(topName(), "Game");
        // Three seconds have now passed since opening, more than the whole spin. A spin that
        // outlived its popup would have had time to credit the prize.
        engine.advance(2.0f);
        EXPECT_EQ(Wallet::now(), before);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(refreshes, 0);
        waitOutClickLock();
    }
}

TEST_F(PopupShowRewardShinuTest, OkUnderAnotherScreenCreditsNothingButStillCallsBack) {
    int completions = 0;
    PopupShowRewardShinu* popup = open(5, [&] { ++completions; });
    engine::RefPtr<PopupShowRewardShinu> held(popup);
    // The spin is finished before the cover arrives, so OK is enabled and the cover is the only
    // thing that keeps the prize back.
    engine.advance(spinSeconds(5) + 0.1f);
    stack->pushLayer(TestScreen::popup("Cover"), false);
    const int gems = Commons::getCurrentGem();
    popup->getOkButton()->releaseUpEvent();
    EXPECT_EQ(Commons::getCurrentGem(), gems);
    // The completion does not depend on the credit or on the popup closing: a caller can be called
    // back while the popup is still on the stack.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(topName(), "Cover") << "it never pops another screen";
    EXPECT_TRUE(stack->contains(popup));
}

TEST_F(PopupShowRewardShinuTest, OnlyPrizesOneToFiveMakeAPopup) {
    // Just below the range, just above it, and negative.
    for (int prize : {0, 6, -1}) EXPECT_EQ(PopupShowRewardShinu::create(prize, {}), nullptr) << prize;
}

}  // namespace
