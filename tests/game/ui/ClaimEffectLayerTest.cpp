/*
 * Checks the overlay that credits a gold or gem reward and counts the shown total up to it. The
 * wallet changes as soon as the overlay is created; the moving digits, light, burst and sound
 * follow and do not affect the balance. Most tests open a reward notice through claim(), then
 * watch the text frame by frame and compare the sequence with one worked out from the step size.
 * The wallet is global, so the fixture resets it around each test.
 */
#include "src/ui/ClaimEffectLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "spine/SkeletonAnimation.h"
#include "src/progression/Commons.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

class ClaimEffectLayerTest : public screen_tests::ContentPackTest {
protected:
    // Reset both before and after: before, so that totals start from 0 here, and after, so that no
    // balance leaks into other tests.
    ClaimEffectLayerTest() { Commons::resetForTesting(); }
    ~ClaimEffectLayerTest() override { Commons::resetForTesting(); }

    // A reward notice as the reward screens show it: the box, then its claim overlay.
    ClaimEffectLayer* claim(bool gold, int amount) {
        showBaseScreen();
        box = DialogLayer::create("You received a reward!", {}, {}, false);
        // The box goes on the stack before the reward is shown, so the overlay is added to a box
        // that is already on screen.
        stack->pushLayer(box, true);
        if (gold) {
            box->showAnimClaimGold(amount);
        } else {
            box->showAnimClaimGem(amount);
        }
        return box->getChildByName<ClaimEffectLayer>("ClaimEffectLayer");
    }

    // Every text the total shows over the next `seconds`, each change once.
    std::vector<std::string> watch(engine::Node* text, float seconds) {
        // The text is read after each frame, so the starting value is in the list just when it is
        // still shown after the first frame. Repeats are merged, which makes the result
        // independent of how many frames a value lasts.
        std::vector<std::string> shown;
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            engine.tick(1.0f / 60.0f);
            const std::string now = textOf(text);
            if (shown.empty() || shown.back() != now) shown.push_back(now);
        }
        return shown;
    }
    // The start itself is left out: countFrom(500, 100, 3) gives "600", "700", "800". Values pass
    // through Commons::convertString to get the same thousands separators as the screen.
    static std::vector<std::string> countFrom(int from, int step, int steps) {
        std::vector<std::string> texts;
        for (int i = 1; i <= steps; ++i) {
            std::string digits = std::to_string(from + i * step);
            texts.push_back(Commons::convertString(digits));
        }
        return texts;
    }

    // Holds a reference of its own, so the box and its overlay can still be inspected after the
    // box has been closed.
    engine::RefPtr<DialogLayer> box;
};

TEST_F(ClaimEffectLayerTest, StepSizesFollowTheAmount) {
    struct Case {
        int amount;
        int goldStep;
        int gemStep;
    };
    // The amounts come in pairs around each limit, which belongs to the smaller step: 10 gems
    // still move by 1 and 11 by 5; 2000 gold moves by 100 and 2001 by 200. Gold steps do not go
    // below 100 here, and gem steps do not rise above it.
    const Case cases[] = {{1, 100, 1},        {10, 100, 1},       {11, 100, 5},      {20, 100, 5},
                          {60, 100, 10},      {200, 100, 10},     {201, 100, 20},    {500, 100, 20},
                          {501, 100, 50},     {1000, 100, 50},    {1200, 100, 100},  {2000, 100, 100},
                          {2001, 200, 100},   {4000, 200, 100},   {4001, 500, 100},  {11000, 500, 100},
                          {11001, 1000, 100}, {25000, 1000, 100}, {25001, 5000, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(ClaimEffectLayer::goldStep(c.amount), c.goldStep) << c.amount;
        EXPECT_EQ(ClaimEffectLayer::gemStep(c.amount), c.gemStep) << c.amount;
    }
}

TEST_F(ClaimEffectLayerTest, GoldIsCreditedAtOnceAndCountedUpInStepsOverASecond) {
    // Gold already in the wallet makes the start differ from 0, so the test also proves that
    // counting begins at the old total.
    Commons::addGold(500);
    ClaimEffectLayer* overlay = claim(true, 1500);
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->txtGold, nullptr);
    EXPECT_EQ(Commons::getCurrentGold(), 2000) << "the wallet holds the reward before anything moves";
    EXPECT_EQ(textOf(overlay->txtGold), "500");
    EXPECT_TRUE(overlay->txtGold->isVisible());
    EXPECT_FALSE(overlay->txtGem->isVisible());

    const std::vector<std::string> shown = watch(overlay->txtGold, 1.2f);
    std::vector<std::string> expected = {"500"};
    // 1500 gold uses a step of 100, so there are 15 steps: 600, 700 and so on up to 500 + 1500 =
    // 2000.
    for (const std::string& step : countFrom(500, 100, 15)) expected.push_back(step);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(overlay->shownGold, 2000);
}

TEST_F(ClaimEffectLayerTest, CountUpEndsOnTheWalletsRealTotal) {
    // steps is the amount divided by the step, rounded down: 1550 / 100 gives 15, 64 / 10 gives 6
    // and 50 / 100 gives 0.
    struct Case {
        bool gold;
        int amount;
        int step;
        int steps;
    };
    // 1550 gold and 64 gems are no multiples of their steps; 50 gold is below its step.
    for (const Case& c : {Case{true, 1550, 100, 15}, Case{false, 64, 10, 6}, Case{true, 50, 100, 0}}) {
        SCOPED_TRACE(c.amount);
        // The expected texts count from 0, so what the case before credited has to be cleared
        // first.
        Commons::resetForTesting();
        ClaimEffectLayer* overlay = claim(c.gold, c.amount);
        ASSERT_NE(overlay, nullptr);
        engine::Node* text = c.gold ? overlay->txtGold : overlay->txtGem;
        ASSERT_NE(text, nullptr);
        // Every step but the last, which lands on the real total.
        std::vector<std::string> expected = countFrom(0, c.step, std::max(c.steps - 1, 0));
        // The last step shows the full amount, not a multiple of the step. For 64 gems the texts
        // are 10, 20, 30, 40, 50 and then 64, where plain stepping would end on 60.
        std::string total = std::to_string(c.amount);
        expected.push_back(Commons::convertString(total));
        if (c.steps == 0) {
            EXPECT_EQ(text->getNumberOfRunningActions(), 0u) << "no count-up below one step";
            EXPECT_EQ(textOf(text), expected.back());
        } else {
            std::vector<std::string> shown = watch(text, 1.2f);
            EXPECT_EQ(shown.front(), "0");
            // The leading "0" is the start, which countFrom() leaves out.
            shown.erase(shown.begin());
            EXPECT_EQ(shown, expected);
        }
        EXPECT_EQ(c.gold ? Commons::getCurrentGold() : Commons::getCurrentGem(), c.amount);
    }
}

TEST_F(ClaimEffectLayerTest, GemClaimPlaysItsBurstLightAndSound) {
    ClaimEffectLayer* overlay = claim(false, 1200);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Commons::getCurrentGem(), 1200);
    EXPECT_EQ(Commons::getCurrentGold(), 0);

    // The gem icon gives way to its light, in its place; the gold side is hidden.
    engine::Node* icon = overlay->findChildByName("ic_diamond");
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isVisible());
    spine::SkeletonAnimation* light = nullptr;
    for (engine::Node* sibling : icon->getParent()->getChildren()) {
        if (auto* skeleton = dynamic_cast<spine::SkeletonAnimation*>(sibling)) {
            // A hidden skeleton beside the icon is passed over, so only a light that is really
            // shown can satisfy the checks.
            if (skeleton->isVisible()) light = skeleton;
        }
    }
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getPosition(), icon->getPosition());
    // An entry on track 0 means that an animation is set, not just that the skeleton is in place.
    ASSERT_NE(light->getCurrent(0), nullptr);
    EXPECT_FALSE(overlay->findChildByName("bar_gold")->isVisible());

    // The burst in the middle of the window, above the header.
    spine::SkeletonAnimation* burst = nullptr;
    for (engine::Node* child : overlay->getChildren()) {
        if (auto* skeleton = dynamic_cast<spine::SkeletonAnimation*>(child)) burst = skeleton;
    }
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), engine::Vec2(640.0f, 345.0f));
    EXPECT_GT(burst->getLocalZOrder(), overlay->currenciesNode->getLocalZOrder());

    // The sound is delayed: silent at 0.2 s, played once by 0.3 s.
    engine.advance(0.2f);
    EXPECT_EQ(playCount("purchase_gem_success.mp3"), 0);
    engine.advance(0.1f);
    EXPECT_EQ(playCount("purchase_gem_success.mp3"), 1);
    // With the 0.3 s above, 1.3 s have passed by the end, more than the count-up needs to reach
    // its total.
    EXPECT_EQ(watch(overlay->txtGem, 1.0f).back(), "1,200");
}

TEST_F(ClaimEffectLayerTest, NothingShownOrZeroCreditsNothing) {
    showBaseScreen();
    // The rows cover hidden sides with real amounts, shown sides with zero, and a negative amount.
    // A credit needs both the show flag and an amount above zero, so -300 must not take gold away
    // either.
    for (auto [showGold, gold, showGem, gem] :
         {std::tuple{false, 500, false, 40}, std::tuple{true, 0, true, 0},
          std::tuple{true, -300, false, 0}}) {
        engine::RefPtr<ClaimEffectLayer> overlay = ClaimEffectLayer::create(showGold, gold, showGem, gem);
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->txtGold->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(overlay->txtGem->getNumberOfRunningActions(), 0u);
    }
    EXPECT_EQ(Commons::getCurrentGold(), 0);
    EXPECT_EQ(Commons::getCurrentGem(), 0);
}

TEST_F(ClaimEffectLayerTest, OverlayLetsTouchesThroughAndGoesWithItsBox) {
    ClaimEffectLayer* overlay = claim(true, 300);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getOpacity(), 0);
    // The overlay lies over the whole box, so this tap gets to OK just because the overlay does
    // not swallow it.
    tapNode(box->btnOk);
    EXPECT_NE(topName(), "Dialog") << "OK under the overlay still works";
    // Still 300 after closing: the reward was credited when the overlay appeared and is not added
    // a second time.
    EXPECT_EQ(Commons::getCurrentGold(), 300);
}

TEST_F(ClaimEffectLayerTest, MissingSkeletonsAndWidgetsAreSkipped) {
    engine.writeResource("configs/scenes.json", R"([{"name": "Dialog"}, {"name": "ClaimEffectLayer"}])");
    engine.writeResource("anims/claim_gold.json", "not a skeleton");
    // The services are reset after the files are replaced, so that the new descriptions are the
    // ones read.
    resetScreenServices();
    ClaimEffectLayer* overlay = claim(true, 700);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->txtGold, nullptr);
    // The credit does not depend on the widgets, so a player gets the gold even when nothing can
    // be shown.
    EXPECT_EQ(Commons::getCurrentGold(), 700);
    // Runs past the length of the count-up and the sound delay, so any step that used a missing
    // widget would fail here.
    engine.advance(1.2f);
}

}  // namespace
