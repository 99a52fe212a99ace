// The lose screen over a stage: its results, the defeat animation, and Home and Retry with the
// extra-lives offer.

#include "src/scene/LoseLayer.h"

#include <gtest/gtest.h>

#include "spine/SkeletonAnimation.h"
#include "src/core/SpineManager.h"
#include "src/progression/SkillManager.h"
#include "src/scene/PopupGetLife.h"
#include "src/shop/WeaponLayer.h"
#include "tests/game/scene/RunEndFixture.h"

namespace run_end_tests {
namespace {

// The helpers leave a lose screen on top of a running stage. Button tests then press Home or Retry
// and read the outcome from the screen stack, where a new stage shows up as a GameLayer other than
// the harness's own scene.
class LoseLayerTest : public RunEndTest {
protected:
    // Loads a map only when the stage has no hero yet, so a second call in one test reuses the
    // running stage, while the first call after freshStage() builds one. The checks here are
    // EXPECTs because a method that returns a value cannot use ASSERT.
    LoseLayer* lose(int kills = 3, int gold = 120, int deaths = 3, int gems = 2) {
        if (!stage().hero()) loadAndSettle(floorMap());
        LoseLayer* screen = LoseLayer::create(kills, gold, deaths, gems);
        EXPECT_NE(screen, nullptr);
        stack->pushLayer(screen, true);
        return screen;
    }
    // The defeat animation played out.
    LoseLayer* loseWithResults() {
        LoseLayer* screen = lose();
        // The results stay hidden until the animation ends, so this wait has to outlast it; a
        // longer defeat animation needs a longer wait here.
        frames(1.6f);
        EXPECT_TRUE(screen->showsResults());
        return screen;
    }
    static std::string value(engine::Node* line) { return WidgetText::getString(line->getChildByName("textValue")); }
    // Null unless the stack holds exactly one screen and that screen is a stage, so one null check
    // shows both that the popups are gone and that play is in front.
    GameLayer* onlyStage() const {
        return stack->getLayerCount() == 1 ? dynamic_cast<GameLayer*>(stack->getTopLayer()) : nullptr;
    }
};

TEST_F(LoseLayerTest, AllFourLinesShowEvenAtZeroAndThePanelWaitsForTheDefeat) {
    LoseLayer* screen = lose(0, 0, 0, 0);
    EXPECT_EQ(screen->getOpacity(), 255);
    // The last two lines share the row at y -380: the third stands at x 880, to the right of the
    // fourth at 720.
    const engine::Vec2 places[] = {{720.0f, -290.0f}, {720.0f, -330.0f}, {880.0f, -380.0f}, {720.0f, -380.0f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(screen->_lines[i], nullptr);
        EXPECT_TRUE(screen->_lines[i]->isVisible());
        EXPECT_EQ(value(screen->_lines[i]), "0");
        EXPECT_EQ(screen->_lines[i]->getPosition(), places[i]);
    }
    EXPECT_EQ(WidgetText::getString(screen->_lines[0]->getChildByName("titleLable")), localised("enemy_killed") + ":");
    // The third line has no words of its own, so its title is the bare colon that the other titles
    // end with.
    EXPECT_EQ(WidgetText::getString(screen->_lines[2]->getChildByName("titleLable")), ":");
    EXPECT_TRUE(playCount("sfx_gameover.mp3") == 1);

    // No time has passed since the push, so this is the state before the defeat plays: the label
    // shows and the results wait. After 1.6 s the two have changed places.
    EXPECT_FALSE(screen->showsResults());
    EXPECT_TRUE(screen->_loseLabel->isVisible());
    frames(1.6f);
    EXPECT_TRUE(screen->showsResults());
    EXPECT_FALSE(screen->_loseLabel->isVisible());
    EXPECT_FALSE(screen->_loseSkeleton->isVisible());
}

TEST_F(LoseLayerTest, WithoutItsDefeatAnimationTheResultsShowAtOnce) {
    // Two ways to have no defeat animation: a skeleton that parses but lists no animations, and
    // text that is no skeleton at all.
    for (const char* skeleton : {R"({"skeleton": {}, "bones": [{"name": "root"}], "animations": {}})", "not a skeleton"}) {
        SCOPED_TRACE(skeleton);
        engine.writeResource("anims/ui_end_game.json", skeleton);
        // Without the purge, a skeleton cached earlier could be used in place of the file just
        // written.
        SpineManager::getInstance()->purgeCache();
        LoseLayer* screen = lose();
        EXPECT_TRUE(screen->showsResults());
        // The stage stays loaded for the next pass, whose lose() finds its hero and pushes a new
        // screen straight over it.
        stack->popLayer();
    }
}

TEST_F(LoseLayerTest, RetryOnABossStageOrAWeaponRetryGoesStraightToTheStage) {
    struct Case {
        bool bossStage;
        bool weaponStage;
        int draw;
        bool weaponOfferNext;
    };
    // In the first row the boss stage wins over the weapon flag, so no weapon is offered. In the
    // second the weapon flag stands alone and the draw of 1 makes it a weapon retry.
    const Case cases[] = {{true, true, 1, false}, {false, true, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bossStage << c.weaponStage << c.draw);
        freshStage();
        startAds();
        LoseLayer* screen = loseWithResults();
        settings().setBoolForKey("disable_enemy", c.bossStage);
        settings().setBoolForKey("show_weapon_popup", c.weaponStage);
        // Cleared so that a weapon retry recorded by an earlier retry cannot decide what this
        // row's new stage offers.
        settings().setBoolForKey("show_weapon_popup_retry", false);
        const int interstitials = interstitialsShown();
        // Queued only for the row whose retry draws; an unused value would stay in the queue and
        // answer some later draw.
        if (!c.bossStage && c.weaponStage) queueDraw(c.draw);
        press(screen->_btnRetry);
        EXPECT_EQ(interstitialsShown(), interstitials + 1);
        ASSERT_FALSE(stack->getLayers().empty());
        // The harness still points at the stage it built itself, so a different bottom layer is
        // one that Retry made.
        EXPECT_NE(stack->getLayers().front(), stage().scene()) << "a new stage";
        // A weapon retry: the new stage (of no weapon of its own) offers the weapon a moment later.
        frames(0.3f);
        // Screen names run from the bottom of the stack to the top, so the weapon offer is
        // expected over the stage.
        std::vector<std::string> expected{GameLayer::kSceneName};
        if (c.weaponOfferNext) expected.emplace_back(WeaponLayer::kSceneName);
        EXPECT_EQ(screenNames(), expected);
    }
}

TEST_F(LoseLayerTest, RetryElsewhereOffersTwoMoreLivesForAVideoAndPlaysOnWithoutThemWhenClosed) {
    struct Case {
        bool weaponStage;
        bool videoPays;
    };
    // The rows are a plain stage with a paying video, a weapon stage whose draw of 0 also leads to
    // the offer, and a plain stage whose video pays nothing.
    for (const Case& c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "weapon stage " << c.weaponStage << ", video pays " << c.videoPays);
        freshStage();
        startAds(c.videoPays, false);
        LoseLayer* screen = loseWithResults();
        settings().setBoolForKey("disable_enemy", false);
        settings().setBoolForKey("show_weapon_popup", c.weaponStage);
        // A weapon stage's retry that draws 0 is no weapon retry.
        if (c.weaponStage) queueDraw(0);
        press(screen->_btnRetry);
        EXPECT_EQ(screenNames(),
                  (std::vector<std::string>{GameLayer::kSceneName, LoseLayer::kSceneName, PopupGetLife::kSceneName}));
        auto* offer = top<PopupGetLife>();
        ASSERT_NE(offer, nullptr);
        // The draw of 0 must not leave a weapon retry marked for the next stage.
        EXPECT_FALSE(settings().getBoolForKey("show_weapon_popup_retry", false));

        // OK twice while the video plays: one video, and the popup stays meanwhile.
        const int videos = videosShown();
        press(offer->getOkButton());
        press(offer->getOkButton());
        EXPECT_EQ(videosShown(), videos + 1);
        EXPECT_EQ(topName(), PopupGetLife::kSceneName);
        closeVideo();
        if (!c.videoPays) {
            // Nothing happens: the offer stays, and its close starts the stage as usual.
            EXPECT_EQ(topName(), PopupGetLife::kSceneName);
            press(offer->getCloseButton());
        }
        // Both ways end here: a paid video closes the offer by itself, an unpaid one needs the
        // close button pressed above.
        GameLayer* again = onlyStage();
        ASSERT_NE(again, nullptr) << testing::PrintToString(screenNames());
        EXPECT_NE(again, stage().scene());
        const int usual = SkillManager::getInstance()->getCurrentSkillCharacterInfo().life;
        // Read before any further frames run, so even a paid retry still has the usual count; the
        // extra lives arrive during the 1.5 s below.
        EXPECT_EQ(again->_lives, usual);
        // The new stage flies the lives in and adds them.
        frames(1.5f);
        EXPECT_EQ(again->_lives, usual + (c.videoPays ? LoseLayer::kExtraLives : 0));
    }
}

TEST_F(LoseLayerTest, AnExtraLivesVideoThatPaysAfterThePlayerLeftChangesNothing) {
    startAds(true, false);
    LoseLayer* screen = loseWithResults();
    settings().setBoolForKey("disable_enemy", false);
    settings().setBoolForKey("show_weapon_popup", false);
    press(screen->_btnRetry);
    auto* offer = top<PopupGetLife>();
    ASSERT_NE(offer, nullptr);
    // OK starts a video that stays up, and closing the offer under it starts the new stage with
    // the video still unanswered.
    press(offer->getOkButton());
    press(offer->getCloseButton());
    GameLayer* again = onlyStage();
    ASSERT_NE(again, nullptr);
    // Drops the events recorded so far, so the last check sees only what the late reward sends.
    stage().clearRecord();
    closeVideo();
    frames(1.5f);
    // Compares the layer itself, not just its type, since a second restart would also leave a
    // single stage on the stack.
    EXPECT_EQ(onlyStage(), again) << "no second stage";
    EXPECT_EQ(again->_lives, SkillManager::getInstance()->getCurrentSkillCharacterInfo().life);
    EXPECT_FALSE(stage().saw(LoseLayer::kExtraLivesEvent));
}

TEST_F(LoseLayerTest, HomeAndRetryActOnceAndTheBackKeyDoesNothing) {
    LoseLayer* screen = loseWithResults();
    engine.pressBack();
    frames(0.3f);
    EXPECT_EQ(stack->getTopLayer(), screen);
    // Home, then Retry and Home again while the way home goes: the menu alone comes.
    engine::RefPtr<BaseButton> home(screen->_btnHome), retry(screen->_btnRetry);
    // The buttons are held by reference, so they can still be released after the lose screen has
    // left the stack. Releasing them directly also allows a click at a point where a player could
    // no longer reach them.
    home->releaseUpEvent();
    frames(0.3f);
    retry->releaseUpEvent();
    frames(0.3f);
    home->releaseUpEvent();
    frames(0.3f);
    const std::vector<std::string> names = screenNames();
    // Which of the two names shows depends on how far loading has come. Either way the list has
    // one entry, so neither a stage from Retry nor a second menu was added.
    EXPECT_TRUE(names == std::vector<std::string>{"Loading"} || names == std::vector<std::string>{"Main"})
        << testing::PrintToString(names);
}

}  // namespace
}  // namespace run_end_tests
