/*
 * Checks the pause popup over a real stage: its music and sound switches, and the ways out through
 * close, back key, restart and home. A test builds a stage, opens the popup with the back key and
 * taps buttons at their place on screen, then reads the layer stack, the sound settings and the
 * recorded audio. Closing returns to the same stage object, restarting puts a new one in its
 * place, and home goes to the loading screen. Button releases act after a short delay, so most
 * taps are followed by 0.3 s of simulated time.
 */
#include "src/scene/PauseLayer.h"

#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "engine/textures/SpriteFrameCache.h"
#include "sdk/cloud/SdkThread.h"
#include "sdk/java/JavaSimulation.h"
#include "src/core/SoundUtils.h"
#include "src/screens/MainLayer.h"
#include "src/services/Admob.h"
#include "src/services/PlatformSettings.h"
#include "tests/game/scene/SceneFixture.h"

namespace scene_tests {
namespace {

using engine::Value;
using engine::Vec2;

// Used both to write the resource and to recognise the track in the recorded playback, so the two
// cannot drift apart.
constexpr const char* kStageMusic = "sounds/music/bgm_zone1_dark.mp3";

class PauseLayerTest : public SceneTest {
public:
    PauseLayerTest() {
        MainLayer::installMenuScreens();
        // The track needs a file before the first stage starts, as the stage's music is looked up
        // by this path.
        engine.writeResource(kStageMusic, "ID3");
        engine::RandomEngine::getInstance().queueInt(0);  // the first zone's dark track
        // Registered under this fixture, so the destructor can remove it by the same pointer.
        BroadcastEvent::getInstance()->addListener(
            "reset_game", [this](const std::string&, const Value&) { ++restarts; }, this);
    }
    // The listener captures the fixture and must go before it does. The sound switches, the ads
    // and the simulated device are shared by the whole process, so a test that changes them would
    // otherwise affect the next one.
    ~PauseLayerTest() override {
        BroadcastEvent::getInstance()->removeListener(this);
        SoundUtils::setMusicOn(true);
        SoundUtils::setSoundOn(true);
        corvane::admob::resetForTesting();
        sdk::java::JavaSimulation::getInstance().reset();
    }

    // A stage, then its pause popup through the back key.
    PauseLayer* pauseStage() {
        // The ground is 1280 wide, the full 40 tiles of 32, with the hero standing on its top at y
        // 64. Null comes back if the map fails to load or the back key opens something else, so
        // callers check the result before using it.
        stage = showMap(MapBuilder(40, 25).ground(1, 0, 0, 1280, 64).spawn(300, 64));
        if (!stage) return nullptr;
        frames(2);
        engine.pressBack();
        return dynamic_cast<PauseLayer*>(LayerManager::getInstance()->getTopLayer());
    }
    // Taps the button's centre, converted from its own space to the world's, so the touch has to
    // reach it through whatever lies on top.
    void tapButton(const engine::Node* button) {
        const engine::Size& size = button->getContentSize();
        engine.tap(button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    }
    // Compares the frame object with the cached one of that name, so the icon must use the shared
    // frame; a missing icon counts as not showing it.
    static bool shows(const engine::Sprite* icon, const char* frame) {
        return icon && icon->getSpriteFrame() == engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
    }
    // The result points into a static copy that the next call overwrites, so read it before
    // calling again. Null means that no music has been started or that the recording has no entry
    // for it.
    static const engine::RecordingAudioBackend::Playback* musicPlayback() {
        auto* recording = engine::AudioEngine::getRecordingBackend();
        if (SoundUtils::getMusicId() < 0) return nullptr;
        static std::optional<engine::RecordingAudioBackend::Playback> found;
        found = recording->getPlayback(SoundUtils::getMusicId());
        return found ? &*found : nullptr;
    }
    static std::string topName() {
        BaseLayer* top = LayerManager::getInstance()->getTopLayer();
        return top ? top->getName() : "";
    }
    // The ad SDK ready, with interstitials that load at once and stay up until closed.
    void startAdsWithHeldInterstitials() {
        sdk::java::SimulationConfig config;
        // Configured before the ads start, so that the first interstitial already waits for
        // closeAd().
        config.interstitial.autoClose = false;
        sdk::java::JavaSimulation::getInstance().setConfig(config);
        corvane::admob::init(false, false);
        settle();
    }
    // Each round delivers what the device has answered and then runs a frame in which the game may
    // ask for more. Four rounds let a short chain of requests, such as start, load and show, run
    // to its end.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            sdk::java::JavaSimulation::getInstance().flush();
            engine.tick();
        }
    }

    // Not owned: the stage may be destroyed once it leaves the layer stack, so a test that needs
    // it after a restart has to hold its own reference.
    GameLayer* stage = nullptr;
    // Counts "reset_game" events, which are sent when the restart is ordered, even if an
    // interstitial delays the new stage.
    int restarts = 0;
};

TEST_F(PauseLayerTest, WithMusicOffItShowsTheOffSwitchAndStartsNothingUntilTurnedOn) {
    // Turned off before the stage is built, so neither the stage nor the popup may start a track.
    SoundUtils::setMusicOn(false);
    PauseLayer* pause = pauseStage();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(shows(pause->_musicIcon, "ic_musicoff"));
    EXPECT_FALSE(pause->_btnMusic->isVisible());
    EXPECT_TRUE(pause->_btnMusicOff->isVisible());
    EXPECT_FALSE(SoundUtils::isMusicPlaying());
    EXPECT_EQ(pause->_musicIcon->getPosition(), Vec2(510, -280));
    EXPECT_EQ(pause->_musicIcon->getLocalZOrder(), 1);

    // On again: the stage's music comes back, looping.
    tapButton(pause->_btnMusicOff);
    EXPECT_TRUE(SoundUtils::isMusicOn());
    EXPECT_TRUE(shows(pause->_musicIcon, "ic_music"));
    EXPECT_TRUE(pause->_btnMusic->isVisible());
    EXPECT_FALSE(pause->_btnMusicOff->isVisible());
    ASSERT_TRUE(SoundUtils::isMusicPlaying());
    const auto* music = musicPlayback();
    ASSERT_NE(music, nullptr);
    // The recording holds a full path, so the resource's relative path is searched for inside it.
    EXPECT_NE(music->fullPath.find(kStageMusic), std::string::npos);
    EXPECT_TRUE(music->loop);

    engine.advance(0.3f);  // the click lock
    tapButton(pause->_btnMusic);
    EXPECT_FALSE(SoundUtils::isMusicOn());
    EXPECT_FALSE(SoundUtils::isMusicPlaying());
    // The default of 1 differs from the expected 0, so this passes only if a volume of 0 was
    // really stored.
    EXPECT_EQ(settings().getFloatForKey("music_vol", 1.0f), 0.0f);
}

TEST_F(PauseLayerTest, TheSoundSwitchShowsWhatItWillDo) {
    PauseLayer* pause = pauseStage();
    ASSERT_NE(pause, nullptr);
    // The icon shows the present state, and the visible button is the one that switches away from
    // it.
    EXPECT_TRUE(shows(pause->_soundIcon, "ic_soundon"));
    EXPECT_TRUE(pause->_btnSound->isVisible());
    EXPECT_FALSE(pause->_btnSoundOff->isVisible());
    tapButton(pause->_btnSound);
    EXPECT_FALSE(SoundUtils::isSoundOn());
    EXPECT_TRUE(shows(pause->_soundIcon, "ic_soundoff"));
    EXPECT_FALSE(pause->_btnSound->isVisible());
    EXPECT_TRUE(pause->_btnSoundOff->isVisible());
    EXPECT_EQ(settings().getFloatForKey("sound_vol", 1.0f), 0.0f);
}

TEST_F(PauseLayerTest, CloseAndTheBackKeyLetTheStageRunOn) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        PauseLayer* pause = pauseStage();
        ASSERT_NE(pause, nullptr);
        // The stage has left the running scene under the popup, which is why its play time stands
        // still until the popup closes.
        EXPECT_TRUE(stage->isExited());
        if (byBackKey) {
            engine.pressBack();
        } else {
            tapButton(pause->getCloseButton());
        }
        // The very stage that was paused is back on top, where a restart would have made another.
        EXPECT_EQ(LayerManager::getInstance()->getTopLayer(), stage);
        EXPECT_EQ(LayerManager::getInstance()->getLayerCount(), 1u);
        const float played = stage->_playTime;
        frames(30);
        EXPECT_GT(stage->_playTime, played);
        // Lets the click lock run out, so the next pass's tap is not swallowed.
        engine.advance(0.3f);
    }
}

TEST_F(PauseLayerTest, RestartWithoutAnInterstitialBuildsTheStageAgain) {
    PauseLayer* pause = pauseStage();
    ASSERT_NE(pause, nullptr);
    // Holding the old stage keeps its memory in use, so the new one cannot get the same address
    // and the comparison below stays meaningful.
    engine::RefPtr<GameLayer> first(stage);
    tapButton(pause->_btnRestart);
    EXPECT_EQ(topName(), PauseLayer::kSceneName) << "the release acts a quarter of a second later";
    engine.advance(0.3f);
    EXPECT_EQ(restarts, 1);
    ASSERT_EQ(LayerManager::getInstance()->getLayerCount(), 1u);
    GameLayer* second = dynamic_cast<GameLayer*>(LayerManager::getInstance()->getTopLayer());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    EXPECT_NE(second->getHero(), nullptr);
    // Building a map opens this shared state; it must be closed again once the new stage stands.
    EXPECT_FALSE(BaseComponent::isMapInitOpen());
    frames(10);
    EXPECT_GT(second->_playTime, 0.0f);
}

TEST_F(PauseLayerTest, HomeAndRestartActOnceWhileTheInterstitialShows) {
    startAdsWithHeldInterstitials();
    PauseLayer* pause = pauseStage();
    ASSERT_NE(pause, nullptr);
    settle();  // the stage's interstitial loads
    ASSERT_FALSE(sdk::java::JavaSimulation::getInstance().ads(sdk::java::AdKind::Interstitial).empty());
    tapButton(pause->_btnRestart);
    engine.advance(0.3f);
    EXPECT_TRUE(pause->isLeaving());
    // The event has already gone out although the new stage waits for the interstitial to close.
    EXPECT_EQ(restarts, 1);
    // The interstitial is up; the popup is still there under it, and takes no second order.
    ASSERT_EQ(topName(), PauseLayer::kSceneName);
    // Home, restart and close are tried in turn; as the popup is already leaving, none may send a
    // second event or remove it.
    tapButton(pause->_btnHome);
    engine.advance(0.3f);
    tapButton(pause->_btnRestart);
    engine.advance(0.3f);
    tapButton(pause->getCloseButton());
    EXPECT_EQ(topName(), PauseLayer::kSceneName);
    EXPECT_EQ(restarts, 1);

    const std::string unit = PlatformSettings::interstitialAdUnitIds().front();
    // Closing the interstitial is what lets the restart ordered earlier go on, and it must leave a
    // single new stage.
    ASSERT_TRUE(sdk::java::JavaSimulation::getInstance().closeAd(sdk::java::AdKind::Interstitial, unit));
    settle();
    ASSERT_EQ(LayerManager::getInstance()->getLayerCount(), 1u);
    EXPECT_EQ(topName(), GameLayer::kSceneName);
    EXPECT_NE(LayerManager::getInstance()->getTopLayer(), stage);
}

TEST_F(PauseLayerTest, HomeGoesThroughTheLoadingScreen) {
    PauseLayer* pause = pauseStage();
    ASSERT_NE(pause, nullptr);
    tapButton(pause->_btnHome);
    engine.advance(0.3f);
    EXPECT_EQ(topName(), "Loading");
    // One layer means that the stage and its popup have both been replaced, not merely covered by
    // the loading screen.
    EXPECT_EQ(LayerManager::getInstance()->getLayerCount(), 1u);
}

}  // namespace
}  // namespace scene_tests
