/*
 * Checks the gem reward popup, which plays a chest opening, pauses briefly, closes itself and then
 * calls its completion once. It closes only while it is the top screen, so a cover postpones the
 * close instead of being popped in its place. Tests drive it entirely by advancing the clock, with
 * no taps.
 */
#include "src/scene/RewardGemGame.h"

#include <gtest/gtest.h>

#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

// The sample chest opens in one second.
constexpr float kChestSeconds = 1.0f;

class RewardGemGameTest : public screen_tests::ContentPackTest {
protected:
    // Opens the popup over a fresh Quest screen, so that name on top means the popup has closed.
    RewardGemGame* pushChest(RewardGemGame::Completion completion) {
        showBaseScreen("Quest");
        RewardGemGame* popup = RewardGemGame::create(std::move(completion));
        EXPECT_NE(popup, nullptr);
        stack->pushLayer(popup, true);
        return popup;
    }
};

TEST_F(RewardGemGameTest, ClosesAQuarterSecondAfterTheChestOpens) {
    int calls = 0;
    pushChest([&] {
        ++calls;
        EXPECT_EQ(topName(), "Quest") << "the popup is gone before its completion runs";
    });
    EXPECT_EQ(topName(), RewardGemGame::kSceneName);
    // At 1.1 s the chest is open but the pause lasts until 1.25 s. The next step ends at 1.35 s,
    // past it.
    engine.advance(kChestSeconds + 0.1f);
    EXPECT_EQ(topName(), RewardGemGame::kSceneName) << "the chest has opened; the pause runs";
    EXPECT_EQ(calls, 0);
    engine.advance(RewardGemGame::kCloseDelay);
    EXPECT_EQ(topName(), "Quest");
    EXPECT_EQ(calls, 1);
    engine.advance(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(RewardGemGameTest, AnEmptyCompletionJustCloses) {
    pushChest({});
    engine.advance(kChestSeconds + RewardGemGame::kCloseDelay + 0.1f);
    EXPECT_EQ(topName(), "Quest");
}

TEST_F(RewardGemGameTest, AScreenOverThePopupDelaysTheCloseUntilItIsOnTopAgain) {
    int calls = 0;
    RewardGemGame* popup = pushChest([&] { ++calls; });
    engine::RefPtr<RewardGemGame> held(popup);
    // Pushed with pausing, so the time spent under the cover does not count towards the opening or
    // the pause.
    stack->pushLayer(TestScreen::popup("Cover"), true);
    engine.advance(kChestSeconds + RewardGemGame::kCloseDelay + 1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(stack->contains(popup)) << "covered, it stays";

    stack->popLayer();  // the cover leaves
    // The popup is given a full opening and pause again, since it may have made no progress while
    // covered.
    engine.advance(kChestSeconds + RewardGemGame::kCloseDelay + 0.1f);
    EXPECT_EQ(calls, 1) << "once on top it closes and calls back exactly once";
    EXPECT_EQ(topName(), "Quest");
    EXPECT_TRUE(popup->isClosed());
}

TEST_F(RewardGemGameTest, TheTimeComingWhileCoveredClosesOnTheNextFrameOnTop) {
    // A cover pushed without pausing lets the popup's timers run under it.
    int calls = 0;
    pushChest([&] { ++calls; });
    stack->pushLayer(TestScreen::popup("Cover"), false);
    engine.advance(kChestSeconds + RewardGemGame::kCloseDelay + 0.5f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(topName(), "Cover") << "never pops another screen";
    stack->popLayer();
    // No more chest time is needed: the close was already due under the cover and was only waiting
    // for the popup to be on top.
    engine.tick();
    engine.tick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(topName(), "Quest");
}

TEST_F(RewardGemGameTest, AMissingChestStillClosesAfterTheQuarterSecond) {
    // Art without the chest, or a chest without its animation.
    for (const char* skeleton : {"", R"({"skeleton": {}, "bones": [{"name": "root"}], "animations": {}})"}) {
        SCOPED_TRACE(skeleton);
        if (*skeleton) {
            engine.writeResource("chest.json", skeleton);
        } else {
            engine.writeResource("chest.json", "not a skeleton");
        }
        // A chest loaded earlier may still be cached. Without the purge the popup could use it and
        // never read the file just written.
        SpineManager::getInstance()->purgeCache();
        int calls = 0;
        pushChest([&] { ++calls; });
        // This is 0.35 s, far less than the one-second opening, so the popup cannot have waited
        // for a chest.
        engine.advance(RewardGemGame::kCloseDelay + 0.1f);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(topName(), "Quest");
    }
}

}  // namespace
