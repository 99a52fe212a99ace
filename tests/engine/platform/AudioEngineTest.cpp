/*
 * Plays sounds through the static AudioEngine functions and reads the outcome back from a
 * recording backend, where finish lets a test end a sound by hand. Ends and preload results reach
 * their callbacks later, when the test calls engine.tick or engine.runBackgroundTasks, so the
 * order of those calls is part of what is checked. The files are real ones under the resource root
 * of the fixture's TestEngine, and they are looked up through the shared FileUtils instance.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using Status = RecordingAudioBackend::Status;

namespace {

// Inside the fixture and its tests, the member engine hides the namespace of the same name, so
// engine.tick() means the TestEngine. GoogleTest builds a new fixture object for each test, so
// ids, cache and search paths set up by one test are not meant to reach the next.
class AudioEngineTest : public ::testing::Test {
protected:
    // The contents are placeholder letters: the tests need files that exist, not sound that
    // decodes. sounds/none.mp3 is deliberately not written, as the tests use it for the missing
    // file.
    AudioEngineTest() {
        engine.writeResource("sounds/hit.mp3", "mp3");
        engine.writeResource("sounds/theme.ogg", "ogg");
    }
    RecordingAudioBackend& backend() { return *AudioEngine::getRecordingBackend(); }
    // Joins without adding a separator, so it relies on resourceRoot ending with one.
    std::string path(const std::string& name) const { return engine.resourceRoot() + name; }

    // Members are constructed before the constructor body runs, which is why the body can already
    // write resources through it.
    testing_support::TestEngine engine;
};

}  // namespace

// Three plays lead to two recorded playbacks: the missing file is turned down with
// INVALID_AUDIO_ID and leaves no entry in the backend.
TEST_F(AudioEngineTest, PlayRecordsTheFileAndGivesMinusOneForAMissingOne) {
    EXPECT_EQ(AudioEngine::play("sounds/none.mp3"), AudioEngine::INVALID_AUDIO_ID);
    const int hit = AudioEngine::play("sounds/hit.mp3", false, 0.5f);
    // 7.0 lies above the volume range on purpose; it must read back as 1.0 below.
    const int theme = AudioEngine::play("sounds/theme.ogg", true, 7.0f);
    ASSERT_NE(hit, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NE(hit, theme);

    const auto played = backend().getPlaybacks();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].fullPath, path("sounds/hit.mp3"));
    EXPECT_FALSE(played[0].loop);
    EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
    EXPECT_TRUE(played[1].loop);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(theme), 1.0f);  // clamped
    EXPECT_EQ(AudioEngine::getState(hit), AudioState::PLAYING);
    EXPECT_TRUE(AudioEngine::isLoop(theme));
}

// Three sounds share one callback, and just one may report: the sound that ended and was left
// alone. The stopped one and the loop must stay silent.
TEST_F(AudioEngineTest, FinishCallbackRunsOnALaterFrameForANaturalEndOnly) {
    std::vector<std::string> finished;
    auto record = [&](int id, const std::string& name) {
        finished.push_back(std::to_string(id) + " " + name);
    };
    const int ends = AudioEngine::play("sounds/hit.mp3");
    const int stopped = AudioEngine::play("sounds/hit.mp3");
    const int loop = AudioEngine::play("sounds/theme.ogg", true);
    for (int id : {ends, stopped, loop}) AudioEngine::setFinishCallback(id, record);

    ASSERT_TRUE(backend().finish(ends));
    ASSERT_TRUE(backend().finish(stopped));
    EXPECT_FALSE(backend().finish(loop));  // a loop never ends by itself
    // The backend has already accepted this end, but its report still waits for the next tick.
    // Stopping in between must cancel the callback, although the backend keeps the status
    // FINISHED, as checked below.
    AudioEngine::stop(stopped);            // stopped before the end reached the engine thread
    EXPECT_TRUE(finished.empty());         // never inside the report

    engine.tick();
    // The callback receives the name as it was given to play, not the full path, and the id it was
    // registered for.
    EXPECT_EQ(finished, (std::vector<std::string>{std::to_string(ends) + " sounds/hit.mp3"}));
    EXPECT_EQ(AudioEngine::getState(ends), AudioState::NONE);
    EXPECT_EQ(backend().getPlayback(stopped)->status, Status::FINISHED);
    EXPECT_EQ(AudioEngine::getState(loop), AudioState::PLAYING);
}

// Starting a sound from inside a finish callback changes the set of sounds while the engine is
// reporting an end. The new sound must survive that and get an id of its own.
TEST_F(AudioEngineTest, FinishCallbackMayStartTheNextTrack) {
    int next = AudioEngine::INVALID_AUDIO_ID;
    const int first = AudioEngine::play("sounds/theme.ogg");
    // The name handed to the callback can go straight back into play because it is the original,
    // unresolved one.
    AudioEngine::setFinishCallback(first,
                                   [&](int, const std::string& name) { next = AudioEngine::play(name); });
    backend().finish(first);
    engine.tick();
    ASSERT_NE(next, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NE(next, first);
    EXPECT_EQ(AudioEngine::getState(next), AudioState::PLAYING);
    // The finished sound no longer counts, so the one left is the track started by the callback.
    EXPECT_EQ(AudioEngine::getAudioCount(), 1u);
}

// Pausing holds for both sounds until each is resumed: resumeAllExcept leaves the music paused in
// the engine and in the backend, and resumeAll then picks it up.
TEST_F(AudioEngineTest, PauseAndResumeSparingTheMusic) {
    const int music = AudioEngine::play("sounds/theme.ogg", true);
    const int effect = AudioEngine::play("sounds/hit.mp3");
    AudioEngine::pauseAll();
    EXPECT_FALSE(backend().finish(effect));  // a paused sound does not end
    AudioEngine::resumeAllExcept(music);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::PAUSED);
    EXPECT_EQ(AudioEngine::getState(effect), AudioState::PLAYING);
    EXPECT_EQ(backend().getPlayback(music)->status, Status::PAUSED);

    AudioEngine::resumeAll();
    EXPECT_EQ(backend().getPlayback(music)->status, Status::PLAYING);
    AudioEngine::setVolume(effect, 0.25f);
    EXPECT_FLOAT_EQ(backend().getPlayback(effect)->volume, 0.25f);

    // Ids that are unknown, -1 or gone are ignored everywhere.
    AudioEngine::stop(effect);
    // The first id was valid until the stop just above, so it covers a sound that is gone, beside
    // the invalid id and one that was not handed out here.
    for (int id : {effect, AudioEngine::INVALID_AUDIO_ID, 999}) {
        AudioEngine::pause(id);
        AudioEngine::resume(id);
        AudioEngine::setVolume(id, 1.0f);
        AudioEngine::stop(id);
        EXPECT_EQ(AudioEngine::getState(id), AudioState::NONE);
    }
}

TEST_F(AudioEngineTest, PreloadCompletesOnTheEngineThreadInOrderAlsoOnFailure) {
    std::vector<std::string> results;
    for (const char* name : {"sounds/hit.mp3", "sounds/none.mp3", "sounds/theme.ogg"}) {
        // The callback runs after this loop has ended, so name is captured by value; it points to
        // a string literal and stays valid. results is captured by reference and outlives the
        // calls.
        AudioEngine::preload(name, [&results, name](bool loaded) {
            results.push_back(std::string(name) + (loaded ? " ok" : " failed"));
        });
    }
    // A tick alone does not complete a preload; the background tasks have to run first.
    engine.tick();
    EXPECT_TRUE(results.empty());  // the worker has not run yet
    engine.runBackgroundTasks();
    // The failed file keeps its place between the two that loaded, so a caller can count
    // completions without treating failures apart.
    EXPECT_EQ(results, (std::vector<std::string>{"sounds/hit.mp3 ok", "sounds/none.mp3 failed",
                                                 "sounds/theme.ogg ok"}));
    EXPECT_TRUE(backend().isCached(path("sounds/theme.ogg")));

    // Kept playing so that uncache has a live sound to end; the other preloaded file must stay
    // cached.
    const int playing = AudioEngine::play("sounds/theme.ogg");
    AudioEngine::uncache("sounds/theme.ogg");  // its data goes, so does the sound
    EXPECT_FALSE(backend().isCached(path("sounds/theme.ogg")));
    EXPECT_EQ(AudioEngine::getState(playing), AudioState::NONE);
    EXPECT_TRUE(backend().isCached(path("sounds/hit.mp3")));
}

// Plays the same short name again and again while the lookup changes under it. A path remembered
// from an earlier play must not be used once another file would be found, or once its file is
// gone.
TEST_F(AudioEngineTest, EachPlayFindsTheFileWhereTheLookupWouldFindItNow) {
    FileUtils& files = FileUtils::getInstance();
    auto playedFrom = [&](const std::string& name) {
        // A failed play gives the invalid id, for which no playback exists, so the result reads
        // "not played" instead of a path.
        const auto playback = backend().getPlayback(AudioEngine::play(name));
        return playback ? playback->fullPath : std::string("not played");
    };
    engine.writeResource("low/step.mp3", "mp3");
    engine.writeResource("high/step.mp3", "mp3");
    files.addSearchPath("low");
    EXPECT_EQ(playedFrom("step.mp3"), path("low/step.mp3"));
    // Repeated with nothing changed, so a remembered path, if one is used, must give the same
    // answer as the first lookup.
    EXPECT_EQ(playedFrom("step.mp3"), path("low/step.mp3"));

    files.addSearchPath("high", true);
    EXPECT_EQ(playedFrom("step.mp3"), path("high/step.mp3")) << "a search path put in front";
    engine.writeResource("step.mp3", "mp3");
    EXPECT_EQ(playedFrom("step.mp3"), path("step.mp3")) << "a file written at the root shadows both";
    // Removed through the standard library, so FileUtils gets no notice and the missing file has
    // to be noticed at the play itself.
    std::filesystem::remove(path("step.mp3"));
    EXPECT_EQ(playedFrom("step.mp3"), path("high/step.mp3")) << "a file gone behind the lookup";
    // Replaces the whole list, so "high" no longer takes part even though its file still exists.
    files.setSearchPaths({"low"});
    EXPECT_EQ(playedFrom("step.mp3"), path("low/step.mp3")) << "new search paths";

    const std::string otherRoot = engine.writablePath() + "pack/";
    // An ofstream does not create folders, so the folder has to exist first. The search path "low"
    // is relative and now applies under the new root.
    std::filesystem::create_directories(otherRoot + "low");
    std::ofstream(otherRoot + "low/step.mp3") << "mp3";
    files.setResourceRoot(otherRoot);
    EXPECT_EQ(playedFrom("step.mp3"), otherRoot + "low/step.mp3") << "a new resource root";
    std::filesystem::remove(otherRoot + "low/step.mp3");
    EXPECT_EQ(AudioEngine::play("step.mp3"), AudioEngine::INVALID_AUDIO_ID);
    // FileUtils is a shared instance, so the root is put back before the test ends.
    files.setResourceRoot(engine.resourceRoot());
}

// The effect has ended in the backend but its callback is still waiting when end is called; the
// tick afterwards shows that the waiting report was dropped. The preloaded file checks that the
// cache is emptied as well.
TEST_F(AudioEngineTest, EndStopsEverythingWithoutFinishCallbacks) {
    bool called = false;
    const int effect = AudioEngine::play("sounds/hit.mp3");
    AudioEngine::setFinishCallback(effect, [&](int, const std::string&) { called = true; });
    AudioEngine::preload("sounds/theme.ogg");
    engine.runBackgroundTasks();
    backend().finish(effect);

    AudioEngine::end();
    engine.tick();
    EXPECT_FALSE(called);
    EXPECT_EQ(AudioEngine::getAudioCount(), 0u);
    EXPECT_TRUE(backend().getCachedFiles().empty());
    EXPECT_EQ(backend().getShutdownCount(), 1);
    EXPECT_NE(AudioEngine::play("sounds/hit.mp3"), effect);  // playable again, with a fresh id
}

// prepare resolves a file ahead of its first play and reports whether it was found. It gives no
// lasting promise: after the file is removed, both play and a second prepare fail.
TEST_F(AudioEngineTest, APreparedFileIsPlayedFromWhereItWasFoundWhileItIsThere) {
    EXPECT_FALSE(AudioEngine::prepare("sounds/none.mp3"));
    ASSERT_TRUE(AudioEngine::prepare("sounds/hit.mp3"));
    const auto first = backend().getPlayback(AudioEngine::play("sounds/hit.mp3"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fullPath, path("sounds/hit.mp3"));
    // What prepare found is checked at each play, as what a play found is.
    std::filesystem::remove(path("sounds/hit.mp3"));
    EXPECT_EQ(AudioEngine::play("sounds/hit.mp3"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_FALSE(AudioEngine::prepare("sounds/hit.mp3"));
}
