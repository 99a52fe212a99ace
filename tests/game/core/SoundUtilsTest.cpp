/*
 * Exercises the static sound helpers against a recording backend, which lists the playbacks it was
 * given so that the tests can look at them. Each test starts from a reset audio engine and reset
 * helper state, with four small resource files to play. The stored volume settings link the on/off
 * switches to what gets played. A track's natural end takes two steps: the backend marks the
 * playback as finished, then a harness tick lets the helpers and finish callbacks react to it.
 */
#include "core/SoundUtils.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using engine::AudioEngine;
using engine::AudioState;
using engine::RecordingAudioBackend;

namespace {

class SoundUtilsTest : public ::testing::Test {
protected:
    testing_support::TestEngine harness;

    void SetUp() override {
        AudioEngine::reset();
        SoundUtils::reset();
        // Names outside this list have no file behind them, so playing "missing" yields the
        // invalid id.
        for (const char* file : {"btn_click.mp3", "sounds/music/menu.mp3", "sounds/music/boss.mp3", "hit.wav"}) {
            harness.writeResource(file, "audio");
        }
    }
    void TearDown() override {
        AudioEngine::reset();
        SoundUtils::reset();
    }

    // Requires the recording backend to be the active one, since the pointer is dereferenced
    // directly.
    RecordingAudioBackend& backend() { return *AudioEngine::getRecordingBackend(); }
    engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
};

TEST_F(SoundUtilsTest, StoredMutedVolumeSilencesEveryEffectUntilSwitchedOn) {
    // The stored volume has to be in place before init(), which picks it up. At 0, playSound
    // returns the invalid id and no playback reaches the backend.
    settings().setFloatForKey(SoundUtils::kSoundVolumeSetting, 0.0f);
    SoundUtils::init();
    EXPECT_EQ(SoundUtils::playSound("btn_click"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(backend().getPlaybacks().empty());

    SoundUtils::setSoundOn(true);
    // The default of -1 differs from the expected 1, so this passes only if switching on stored
    // the value.
    EXPECT_FLOAT_EQ(settings().getFloatForKey(SoundUtils::kSoundVolumeSetting, -1.0f), 1.0f);
    const int id = SoundUtils::playSound("btn_click");
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NE(backend().getPlayback(id)->fullPath.find("btn_click.mp3"), std::string::npos);
}

TEST_F(SoundUtilsTest, SwitchingToTheCurrentVolumeWritesNothing) {
    SoundUtils::setMusicOn(false);
    // With the key deleted, any further write would show: the music is already off, so the second
    // switch-off has to leave the key absent.
    settings().deleteValueForKey(SoundUtils::kMusicVolumeSetting);
    SoundUtils::setMusicOn(false);
    EXPECT_FALSE(settings().hasKey(SoundUtils::kMusicVolumeSetting));
    // Sound is on after the reset, so this switch changes nothing either and stores no key.
    SoundUtils::setSoundOn(true);
    EXPECT_FALSE(settings().hasKey(SoundUtils::kSoundVolumeSetting));
}

TEST_F(SoundUtilsTest, NamesWithoutAnyDotGetMp3) {
    EXPECT_EQ(SoundUtils::getFullPath("btn_click"), "btn_click.mp3");
    EXPECT_EQ(SoundUtils::getFullPath("hit.wav"), "hit.wav");
    // A dot anywhere in the path counts, even in a folder name: "v1.2" keeps ".mp3" from being
    // appended.
    EXPECT_EQ(SoundUtils::getFullPath("sounds/v1.2/hit"), "sounds/v1.2/hit");
    EXPECT_EQ(SoundUtils::playSound("missing"), AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(SoundUtilsTest, FinishCallbackRunsForAnEffectThatEndsByItself) {
    int finishedId = -2;
    const int id = SoundUtils::playSound("hit.wav", false, [&](int audioId, const std::string&) { finishedId = audioId; });
    ASSERT_TRUE(backend().finish(id));
    // The tick gives the engine a frame to pass the end on; the callback then carries the id that
    // playSound returned.
    harness.tick();
    EXPECT_EQ(finishedId, id);
}

TEST_F(SoundUtilsTest, MusicWhileOffIsOnlyRememberedAndStartsWithTheLastName) {
    SoundUtils::setMusicOn(false);
    SoundUtils::playMusic("sounds/music/menu", true);
    EXPECT_EQ(SoundUtils::getLastMusic(), "sounds/music/menu");
    EXPECT_EQ(SoundUtils::getMusicId(), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(backend().getPlaybacks().empty());

    SoundUtils::setMusicOn(true);
    // The caller hands the remembered name back and states the loop flag again, since getLastMusic
    // returns the name alone.
    SoundUtils::playMusic(SoundUtils::getLastMusic(), true);
    EXPECT_TRUE(SoundUtils::isMusicPlaying());
    EXPECT_TRUE(AudioEngine::isLoop(SoundUtils::getMusicId()));
}

TEST_F(SoundUtilsTest, TrackPlayedOnceClearsItsIdWhenItEnds) {
    SoundUtils::playMusic("sounds/music/menu", false);
    const int id = SoundUtils::getMusicId();
    ASSERT_TRUE(backend().finish(id));
    harness.tick();
    EXPECT_FALSE(SoundUtils::isMusicPlaying());
    EXPECT_EQ(SoundUtils::getMusicId(), AudioEngine::INVALID_AUDIO_ID);
    SoundUtils::stopMusic(true);  // nothing to stop
}

TEST_F(SoundUtilsTest, EndOfAnOlderTrackLeavesTheNewerTrackCurrent) {
    SoundUtils::playMusic("sounds/music/menu", false);
    const int older = SoundUtils::getMusicId();
    // The older track reaches its end in the same frame in which a newer one replaces it.
    ASSERT_TRUE(backend().finish(older));
    SoundUtils::playMusic("sounds/music/boss", false);
    const int newer = SoundUtils::getMusicId();
    // By now the end of the older track has been handled, while the current id already belonged to
    // the newer one. Clearing that id without comparing it to the finished one would lose the
    // playing track.
    harness.tick();
    EXPECT_EQ(SoundUtils::getMusicId(), newer);
    EXPECT_TRUE(SoundUtils::isMusicPlaying());
    EXPECT_EQ(AudioEngine::getState(older), AudioState::NONE);
}

TEST_F(SoundUtilsTest, ResumingAllSoundsLeavesPausedMusicPaused) {
    SoundUtils::playMusic("sounds/music/menu", true);
    const int effect = SoundUtils::playSound("btn_click", true);
    // Pauses music and effect alike, so the difference checked below comes from resumeAllSounds
    // passing over the music.
    AudioEngine::pauseAll();
    SoundUtils::resumeAllSounds();
    EXPECT_EQ(AudioEngine::getState(effect), AudioState::PLAYING);
    EXPECT_EQ(AudioEngine::getState(SoundUtils::getMusicId()), AudioState::PAUSED);
    EXPECT_FALSE(SoundUtils::isMusicPlaying());
}

TEST_F(SoundUtilsTest, PreloadProgressStaysBelowOneUntilTheLastFileAndRecordsOnlyLoadedNames) {
    std::vector<float> progress;
    const std::vector<std::string> names{"btn_click.mp3", "missing.mp3", "hit.wav", "sounds/music/menu.mp3"};
    SoundUtils::loadList(names, [&](float value) { progress.push_back(value); }, true);
    harness.runBackgroundTasks();
    ASSERT_EQ(progress.size(), 4u);
    // With four files each step adds 0.25, reported 0.01 low until the last: 1/4 - 0.01 = 0.24,
    // then 0.49 and 0.74. The missing file still counts as a step, though only three names are
    // recorded.
    EXPECT_FLOAT_EQ(progress[0], 0.24f);
    EXPECT_FLOAT_EQ(progress[1], 0.49f);
    EXPECT_FLOAT_EQ(progress[2], 0.74f);
    // Compared exactly: the last report has to be 1.0 itself, not a sum that lands near it.
    EXPECT_EQ(progress[3], 1.0f);
    EXPECT_EQ(SoundUtils::getLoadedSounds(),
              (std::set<std::string>{"btn_click.mp3", "hit.wav", "sounds/music/menu.mp3"}));

    SoundUtils::unloadAll();
    EXPECT_TRUE(SoundUtils::getLoadedSounds().empty());
    EXPECT_TRUE(backend().getCachedFiles().empty());

    progress.clear();
    // An empty list reports 1.0 once, before loadList returns: no background tasks are run between
    // the call and the check.
    SoundUtils::loadList({}, [&](float value) { progress.push_back(value); }, true);
    EXPECT_EQ(progress, std::vector<float>{1.0f});
}

}  // namespace
