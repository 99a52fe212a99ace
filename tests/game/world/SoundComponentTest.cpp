/*
 * Plays loops and one-shots through the sound components and checks the outcome in AudioEngine's
 * states, volumes and counts, with a recording backend in place of real output. A test takes the
 * audio id right after a play call and follows that id while sounds are stopped by name, nodes
 * leave the scene or components are freed. Finished sounds, changed settings and new positions are
 * checked after an engine tick. The audio engine and the sound settings are static state shared by
 * the tests, so the fixture resets both around each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/SoundUtils.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "tests/support/TestEngine.h"
#include "world/SoundComponent.h"
#include "world/SoundTargetComponent.h"

using engine::AudioEngine;
using engine::AudioState;
using engine::RefPtr;

namespace {

class SoundComponentTest : public ::testing::Test {
protected:
    // The engine member is already built here and still alive in TearDown, so resources can be
    // written and audio reset while it exists.
    void SetUp() override {
        AudioEngine::reset();
        SoundUtils::reset();
        for (const char* name : {"loop", "hit", "die"}) engine.writeResource(SoundComponent::soundFileOf(name), "audio");
    }
    void TearDown() override {
        // Some tests end with the sound switched off or with audio still playing; neither may
        // reach the next test.
        AudioEngine::reset();
        SoundUtils::reset();
    }
    engine::RecordingAudioBackend& backend() { return *AudioEngine::getRecordingBackend(); }
    float volumeOf(int id) { return AudioEngine::getVolume(id); }
    // Returns the id of the last playback in the backend's list, or -1 when the list is empty.
    // With several sounds playing it has to be called straight after the play call whose id is
    // wanted.
    int loneAudio() {
        const auto playbacks = backend().getPlaybacks();
        return playbacks.empty() ? -1 : playbacks.back().audioId;
    }
    // A node in the running scene at a place of the window, carrying the component.
    template <class T>
    T* placed(const engine::Vec2& position) {
        engine::Node* node = engine::Node::create();
        node->setPosition(position);
        engine.scene()->addChild(node);
        return attachComponent<T>(node);
    }
    testing_support::TestEngine engine;
};

TEST_F(SoundComponentTest, LoopsRunOncePerNameAndStopByName) {
    RefPtr<SoundComponent> sound(SoundComponent::create());
    sound->playSound("loop", true);
    // A loop that is already running under this name is not started again, so the count stays at
    // 1.
    sound->playSound("loop", true);
    EXPECT_EQ(AudioEngine::getAudioCount(), 1u);
    sound->stopSound("loop");
    EXPECT_EQ(AudioEngine::getAudioCount(), 0u);
    // Stopping must also forget the name, or this second start would be taken for a loop still
    // running.
    sound->playSound("loop", true);
    EXPECT_TRUE(sound->isPlayingLoop("loop"));

    // Effects add a level of naming: "attack" is looked up to find the sound "hit", and the result
    // tells whether something was played.
    sound->setSoundEffect("attack", "hit");
    sound->setSoundEffect("silent", "");
    EXPECT_TRUE(sound->playSoundEffect("attack", false));
    EXPECT_FALSE(sound->playSoundEffect("silent", false));
    EXPECT_FALSE(sound->playSoundEffect("unknown", false));
    SoundUtils::setSoundOn(false);
    EXPECT_FALSE(sound->playSoundEffect("attack", false));
}

// Loops start and stop over one another's bookkeeping (a slide, a trap coming on screen): each
// name keeps its own audio, stops alone, and pauses and resumes with the node.
TEST_F(SoundComponentTest, LoopsStartedOverStoppedOnesKeepTheirOwnAudio) {
    const std::string longName = "sfx_flame_fountain_burning_loop";  // longer than the others' room
    engine.writeResource(SoundComponent::soundFileOf(longName), "audio");
    SoundComponent* sound = placed<SoundComponent>(engine::Vec2(640, 360));
    sound->playSound("loop", true);
    const int firstLoop = loneAudio();
    sound->stopSound("loop");
    sound->playSound(longName, true);
    const int longLoop = loneAudio();
    sound->playSound("die", true);
    const int dieLoop = loneAudio();
    // Stops the middle one of the started loops while "die" runs on, then starts "loop" again, so
    // a mixed-up record would show as a wrong id stopped or paused below.
    sound->stopSound(longName);
    sound->playSound("loop", true);
    const int secondLoop = loneAudio();

    EXPECT_EQ(AudioEngine::getState(firstLoop), AudioState::NONE);
    EXPECT_EQ(AudioEngine::getState(longLoop), AudioState::NONE);
    EXPECT_TRUE(sound->isPlayingLoop("loop"));
    EXPECT_TRUE(sound->isPlayingLoop("die"));
    EXPECT_FALSE(sound->isPlayingLoop(longName));
    sound->getOwner()->removeFromParentAndCleanup(false);
    EXPECT_EQ(AudioEngine::getState(secondLoop), AudioState::PAUSED);
    EXPECT_EQ(AudioEngine::getState(dieLoop), AudioState::PAUSED);
    // A paused loop can still be stopped by name, and doing so must not resume or stop the other
    // paused one.
    sound->stopSound("die");
    EXPECT_EQ(AudioEngine::getState(dieLoop), AudioState::NONE);
    EXPECT_EQ(AudioEngine::getState(secondLoop), AudioState::PAUSED);
    EXPECT_TRUE(sound->isPlayingLoop("loop"));
    // Paused audio still counts: the one left is the second "loop".
    EXPECT_EQ(AudioEngine::getAudioCount(), 1u);
}

TEST_F(SoundComponentTest, OneShotsAreForgottenWhenTheyFinishOrTheirComponentGoes) {
    RefPtr<SoundComponent> sound(SoundComponent::create());
    sound->playSound("hit", false);
    const int finished = loneAudio();
    ASSERT_EQ(sound->getOneShotCount(), 1u);
    // The backend ends the playback, and a frame runs before the component is expected to have
    // dropped it from its count.
    backend().finish(finished);
    engine.tick();
    EXPECT_EQ(sound->getOneShotCount(), 0u);

    // Destroyed while its one-shot plays: the sound plays on, unowned, and its end finds no owner.
    sound->playSound("hit", false);
    const int orphan = loneAudio();
    sound->playSound("loop", true);
    const int loop = loneAudio();
    sound.reset();
    engine.tick();
    EXPECT_EQ(AudioEngine::getState(orphan), AudioState::PLAYING);
    // A loop has no end of its own, so unlike the one-shot it must stop with its component.
    EXPECT_EQ(AudioEngine::getState(loop), AudioState::NONE);
    // No expectation follows: the check is that the end of the sound can be handled after its
    // component has been freed.
    backend().finish(orphan);
    engine.tick();
}

TEST_F(SoundComponentTest, StoppingASoundByNameAlsoStopsItsOneShots) {
    RefPtr<SoundComponent> sound(SoundComponent::create());
    RefPtr<SoundComponent> other(SoundComponent::create());
    sound->setSoundEffect("attack", "hit");
    sound->playSoundEffect("attack", false);
    const int first = loneAudio();
    // Started by sound name and not through the effect, yet it shares the name "hit" with the
    // first one and must stop along with it.
    sound->playSound("hit", false);
    const int second = loneAudio();
    other->playSound("hit", false);
    const int elsewhere = loneAudio();
    sound->playSound("loop", true);
    const int loop = loneAudio();

    sound->stopSoundEffect("attack");
    EXPECT_EQ(AudioEngine::getState(first), AudioState::PLAYING) << "the loop-only stop leaves one-shots";
    sound->stopPlayingEffect("attack");
    EXPECT_EQ(AudioEngine::getState(first), AudioState::NONE);
    EXPECT_EQ(AudioEngine::getState(second), AudioState::NONE);
    EXPECT_EQ(sound->getOneShotCount(), 0u);
    EXPECT_EQ(AudioEngine::getState(elsewhere), AudioState::PLAYING) << "another component's sound";
    EXPECT_EQ(AudioEngine::getState(loop), AudioState::PLAYING) << "another name";
    // Takes the sound's own name, not an effect name, and ends loops as well as one-shots.
    sound->stopPlayingSound("loop");
    EXPECT_EQ(AudioEngine::getState(loop), AudioState::NONE);
    // An effect name that was never set must be accepted without failing.
    sound->stopPlayingEffect("unknown");
}

TEST_F(SoundComponentTest, SoundsPauseWithTheirNodeAndPausedOneShotsStopWithTheComponent) {
    SoundComponent* sound = placed<SoundComponent>(engine::Vec2());
    // Lets the release pool drop its references, leaving the scene as the node's owner; hence the
    // retain before the node is removed below.
    engine.tick();
    sound->playSound("loop", true);
    const int loop = loneAudio();
    sound->playSound("hit", false);
    const int hit = loneAudio();
    engine::Node* node = sound->getOwner();
    node->retain();
    node->removeFromParent();
    EXPECT_EQ(AudioEngine::getState(loop), AudioState::PAUSED);
    EXPECT_EQ(AudioEngine::getState(hit), AudioState::PAUSED);
    engine.scene()->addChild(node);
    EXPECT_EQ(AudioEngine::getState(hit), AudioState::PLAYING);
    node->removeFromParent();
    node->release();  // the node and its component go while the one-shot is paused
    engine.tick();
    // A playing one-shot may outlive its component because it will finish by itself; a paused one
    // would stay behind for good, so it is stopped.
    EXPECT_EQ(AudioEngine::getState(hit), AudioState::NONE);
    // Resuming everything would bring back a sound that had been left paused; a count of 0 shows
    // that none was.
    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getAudioCount(), 0u);
}

TEST_F(SoundComponentTest, VolumeFollowsTheSettingWithinAFrame) {
    SoundComponent* sound = placed<SoundComponent>(engine::Vec2());
    sound->playSound("loop", true);
    const int loop = loneAudio();
    sound->playSound("hit", false);
    const int hit = loneAudio();
    SoundUtils::setSoundOn(false);
    // Both sounds were started at the old setting; one frame is enough for the loop and the
    // one-shot to take the new one.
    engine.tick();
    EXPECT_EQ(volumeOf(loop), 0.0f);
    EXPECT_EQ(volumeOf(hit), 0.0f);
}

TEST_F(SoundComponentTest, MapObjectsFadeWithTheirDistanceFromTheWindowCentre) {
    struct Case {
        float distance;
        float volume;
    };
    // Volume falls in a straight line to 0 at 1600 pixels: 400 gives 1 - 400/1600 = 0.75. At 2500
    // the same sum would be negative, so it is held at 0.
    for (const Case& c : {Case{0, 1.0f}, Case{400, 0.75f}, Case{800, 0.5f}, Case{1600, 0.0f}, Case{2500, 0.0f}}) {
        SoundTargetComponent* sound = placed<SoundTargetComponent>(engine::Vec2(640 + c.distance, 360));
        sound->setEnableUpdateSoundTarget(true);
        // The frame has to run before the sound starts, so that the component already knows the
        // volume for its place.
        engine.tick();
        // A sound starts at the volume of the place, not loud first.
        sound->playSound("hit", false);
        // Nodes and sounds of earlier cases are still around; the newest playback is the one of
        // this case.
        const int id = loneAudio();
        EXPECT_FLOAT_EQ(volumeOf(id), c.volume) << c.distance;
        // Moving the node to the centre must also change a sound that is already playing, here
        // back to full volume.
        sound->getOwner()->setPosition(640, 360);
        engine.tick();
        EXPECT_FLOAT_EQ(volumeOf(id), 1.0f) << c.distance;
    }
    // Switched off, its sounds follow the setting again.
    SoundTargetComponent* ground = placed<SoundTargetComponent>(engine::Vec2(640 + 800, 360));
    ground->setEnableUpdateSoundTarget(false);
    engine.tick();
    ground->playSound("loop", true);
    // At 800 pixels the fade would give 0.5, so full volume shows that distance is ignored.
    EXPECT_FLOAT_EQ(volumeOf(loneAudio()), 1.0f);
    SoundUtils::setSoundOn(false);
    engine.tick();
    EXPECT_FLOAT_EQ(volumeOf(loneAudio()), 0.0f);
}

}  // namespace
