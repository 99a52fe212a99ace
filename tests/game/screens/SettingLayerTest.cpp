/*
 * Taps the named widgets of the settings screen and checks the effects outside it: stored volumes,
 * starts recorded by the audio backend, opened URLs, broadcast listeners and the screen stack. The
 * fixture writes a track and puts a base screen in place before each test body, and open() then
 * pushes the settings screen over it. Audio state is shared through SoundUtils, so whether a track
 * was asked for before open() decides what the screen finds. Between two taps the tests wait out
 * the click lock.
 */
#include "src/screens/SettingLayer.h"

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/platform/UserDefault.h"
#include "src/core/BroadcastEvent.h"
#include "src/screens/LanguageLayer.h"
#include "src/services/PlatformSettings.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using engine::RecordingAudioBackend;

class SettingLayerTest : public screen_tests::ContentPackTest {
protected:
    // The track must exist as a resource before a test plays it. The base screen makes settings
    // the second layer, so a language screen pushed over it is the third.
    SettingLayerTest() {
        engine.writeResource("sounds/menu/theme.mp3", "a track");
        base = showBaseScreen("Main");
    }
    // EXPECT_NE is used because gtest's fatal ASSERT macros need a function returning void, and
    // this one returns the screen.
    SettingLayer* open() {
        SettingLayer* screen = SettingLayer::create();
        EXPECT_NE(screen, nullptr);
        stack->pushLayer(screen, true);
        return screen;
    }
    // The lookup takes two steps because the widgets hang under "parentNode". The name must exist,
    // since callers dereference the result at once.
    static engine::Node* part(const BaseLayer* screen, const char* name) {
        return screen->getChildByName("parentNode")->getChildByName(name);
    }
    static bool shown(const BaseLayer* screen, const char* name) { return part(screen, name)->isVisible(); }
    // The default of -1 lies outside the stored volumes 0 and 1, so a key that was never written
    // can be told from one stored as 0.
    static float stored(const char* key) { return engine::UserDefault::getInstance().getFloatForKey(key, -1.0f); }
    // The state of every start of the track, in order.
    static std::vector<RecordingAudioBackend::Playback> themePlays() {
        // The list is a copy made at the time of the call, so a test must call this again after
        // each action to see a changed status.
        std::vector<RecordingAudioBackend::Playback> plays;
        for (const auto& playback : audio().getPlaybacks()) {
            if (playback.fullPath.find("theme.mp3") != std::string::npos) plays.push_back(playback);
        }
        return plays;
    }

    screen_tests::TestScreen* base = nullptr;
};

TEST_F(SettingLayerTest, TheMusicSwitchStopsAndResumesTheLastTrackAndStoresTheVolume) {
    SoundUtils::playMusic("theme.mp3", true);
    SettingLayer* settings = open();
    ASSERT_EQ(themePlays().size(), 1u) << "a playing track is not started again";
    EXPECT_TRUE(shown(settings, "btnMusic_on"));
    EXPECT_TRUE(shown(settings, "iconMusic_on"));
    EXPECT_FALSE(shown(settings, "btnMusic_off"));
    EXPECT_FALSE(shown(settings, "iconMusic_off"));

    // The button names tell the present state, not the action: tapping btnMusic_on switches the
    // music off.
    tapNode(part(settings, "btnMusic_on"));
    EXPECT_EQ(stored("music_vol"), 0.0f);
    EXPECT_EQ(themePlays()[0].status, RecordingAudioBackend::Status::STOPPED);
    EXPECT_FALSE(SoundUtils::isMusicPlaying());
    EXPECT_FALSE(shown(settings, "btnMusic_on"));
    EXPECT_FALSE(shown(settings, "iconMusic_on"));
    EXPECT_TRUE(shown(settings, "btnMusic_off"));
    EXPECT_TRUE(shown(settings, "iconMusic_off"));

    // Without this wait the second tap would fall into the lock left by the first one.
    waitOutClickLock();
    tapNode(part(settings, "btnMusic_off"));
    EXPECT_EQ(stored("music_vol"), 1.0f);
    // Resuming counts as a new start, so the record grows from one entry to two. The loop flag of
    // the second entry shows that the track returns with the looping it was first played with.
    ASSERT_EQ(themePlays().size(), 2u);
    EXPECT_TRUE(themePlays()[1].loop);
    EXPECT_EQ(themePlays()[1].status, RecordingAudioBackend::Status::PLAYING);
    EXPECT_TRUE(shown(settings, "btnMusic_on"));
    EXPECT_FALSE(shown(settings, "btnMusic_off"));

    // Showing the state again (a new settings screen) leaves the playing track alone.
    settings->setMusic();
    open();
    EXPECT_EQ(themePlays().size(), 2u);
}

TEST_F(SettingLayerTest, TheSoundSwitchMutesEffectsAndStoresTheVolume) {
    SettingLayer* settings = open();
    EXPECT_TRUE(shown(settings, "btnSound_on"));
    EXPECT_TRUE(shown(settings, "iconSound_on"));
    EXPECT_FALSE(shown(settings, "btnSound_off"));

    tapNode(part(settings, "btnSound_on"));
    EXPECT_EQ(stored("sound_vol"), 0.0f);
    EXPECT_FALSE(SoundUtils::isSoundOn());
    EXPECT_FALSE(shown(settings, "btnSound_on"));
    EXPECT_FALSE(shown(settings, "iconSound_on"));
    EXPECT_TRUE(shown(settings, "btnSound_off"));
    EXPECT_TRUE(shown(settings, "iconSound_off"));

    waitOutClickLock();
    // The count is taken after the first tap, so a click sound that tap may have played does not
    // matter, only the difference made by the next one.
    const int clicks = playCount("btn_click.mp3");
    tapNode(part(settings, "btnSound_off"));
    EXPECT_EQ(playCount("btn_click.mp3"), clicks) << "the click sound is still muted at the click";
    EXPECT_EQ(stored("sound_vol"), 1.0f);
    EXPECT_TRUE(shown(settings, "btnSound_on"));
    EXPECT_FALSE(shown(settings, "btnSound_off"));
    // Still the default of stored(), so neither tap wrote the music key.
    EXPECT_EQ(stored("music_vol"), -1.0f) << "the music is left alone";
}

TEST_F(SettingLayerTest, MusicOffAtOpeningShowsTheOffLookAndPlaysNothing) {
    SoundUtils::playMusic("theme.mp3", true);
    // The order matters: the track is asked for first, so there is one that opening the screen
    // could wrongly resume.
    SoundUtils::setMusicOn(false);
    SettingLayer* settings = open();
    EXPECT_FALSE(SoundUtils::isMusicPlaying());
    EXPECT_TRUE(shown(settings, "btnMusic_off"));
    EXPECT_FALSE(shown(settings, "btnMusic_on"));
    // Music on with no track ever asked for: nothing to play, and no failure.
    SoundUtils::reset();
    open();
    EXPECT_FALSE(SoundUtils::isMusicPlaying());
}

TEST_F(SettingLayerTest, TheLanguageScreenAboveRefreshesEveryTextAtOnceAndNothingOnceTheScreenIsGone) {
    SettingLayer* settings = open();
    // Reads the live title at each call, so the same lambda serves before and after the language
    // change. The cast requires that the named widget is a BaseButton.
    auto title = [&](const char* name) { return static_cast<BaseButton*>(part(settings, name))->getTitleText(); };
    EXPECT_EQ(title("btnLanguage"), "Language");
    EXPECT_EQ(title("btnPolicy"), "Privacy policy");
    EXPECT_EQ(textOf(part(settings, "titleSetting")), "Settings");
    EXPECT_EQ(textOf(part(settings, "txtMusic")), "Music");

    tapNode(part(settings, "btnLanguage"));
    // A fatal check, because the cast below is valid only if the language screen really is on top.
    ASSERT_EQ(topName(), "Language");
    auto* language = static_cast<LanguageLayer*>(top());
    BaseButton* french = static_cast<BaseButton*>(language->getListView()->getItem(1));
    waitOutClickLock();
    tapNode(french);
    // The settings screen lies under the language screen here and is not reopened, so the new
    // texts must have reached it while it was covered.
    EXPECT_EQ(title("btnLanguage"), "Langue");
    EXPECT_EQ(title("btnPolicy"), "Confidentialité");
    EXPECT_EQ(textOf(part(settings, "titleSetting")), "Paramètres");
    EXPECT_EQ(textOf(part(settings, "txtSound")), "Sons");
    EXPECT_EQ(textOf(part(settings, "txtMusic")), "Musique");

    // Both screens closed: the settings screen is gone, and so is its listener.
    stack->setLayer(screen_tests::TestScreen::create("Main"));
    engine.tick();
    const BroadcastEventContainer* listeners = BroadcastEvent::getInstance()->getContainer("refreshSetting");
    // The container for the event outlives its listeners: it is still found, but with a count of
    // zero.
    ASSERT_NE(listeners, nullptr);
    EXPECT_EQ(listeners->listenerCount(), 0u);
    // With no listener left this must do nothing. One still bound to the closed screen would be
    // run here.
    BroadcastEvent::getInstance()->postEvent("refreshSetting");
}

TEST_F(SettingLayerTest, ThePolicyOpensAMomentAfterTheTouchAndTheLanguageScreenIsPushedOverTheSettings) {
    SettingLayer* settings = open();
    tapNode(part(settings, "btnPolicy"));
    // The two steps bracket the delay: nothing is opened after 0.2 s, and the URL is there after
    // 0.3 s in total.
    engine.advance(0.2f);
    EXPECT_TRUE(engine::Application::getOpenedUrls().empty());
    engine.advance(0.1f);
    EXPECT_EQ(engine::Application::getOpenedUrls(), std::vector<std::string>{PlatformSettings::policyUrl()});

    waitOutClickLock();
    tapNode(part(settings, "btnLanguage"));
    ASSERT_EQ(topName(), "Language");
    // Base, settings and language.
    EXPECT_EQ(stack->getLayerCount(), 3u);
    EXPECT_TRUE(settings->isExited()) << "covered with the pause flag";
    // The titles wrap at one width, centred.
    auto* language = static_cast<BaseButton*>(part(settings, "btnLanguage"));
    EXPECT_EQ(language->getTitleRenderer()->getDimensions().width, SettingLayer::kButtonTitleWidth);
    EXPECT_EQ(language->getTitleRenderer()->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
}

}  // namespace
