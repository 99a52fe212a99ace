#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioBackend;
class RecordingAudioBackend;

enum class AudioState {
    NONE,  // no such audio: never started, stopped, or finished
    PLAYING,
    PAUSED,
};

// Sound effects and music. Every operation runs on the engine thread and is safe with any id,
// -1 and ids long finished included (it then does nothing). Ids are never reused while the
// program runs. The sound system itself is a backend; the default one records what it is asked.
class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    // The id and the file name as it was given to play.
    using FinishCallback = std::function<void(int audioId, const std::string& fileName)>;
    using PreloadCallback = std::function<void(bool loaded)>;

    // Plays a file found through the file search paths, once or looping, at a volume from 0 to 1;
    // the new audio's id, or -1 when the file cannot be found or played.
    static int play(const std::string& fileName, bool loop = false, float volume = 1.0f);
    // Runs when the audio reaches its end by itself (never for a stop, and so never for a loop),
    // on the engine thread, on a frame after the end; the audio is gone by then.
    static void setFinishCallback(int audioId, FinishCallback callback);

    static void stop(int audioId);
    static void stopAll();
    static void pause(int audioId);
    static void pauseAll();
    static void resume(int audioId);
    static void resumeAll();
    // Every paused audio but one (a paused music track stays paused).
    static void resumeAllExcept(int audioId);

    static AudioState getState(int audioId);
    // 0 to 1; 0 for an unknown id.
    static void setVolume(int audioId, float volume);
    static float getVolume(int audioId);
    static bool isLoop(int audioId);
    // Audios playing or paused.
    static std::size_t getAudioCount();

    // Finds a file now, on the engine thread, so that its first play looks nothing up (what
    // play keeps of the files it found); false when it cannot be found. A file found already
    // counts as found without looking at the disk again: its play checks it is still there.
    static bool prepare(const std::string& fileName);
    // Loads a file ahead of its first play on the background worker. The completion always runs
    // later on the engine thread, with false when the file cannot be found or loaded.
    static void preload(const std::string& fileName, PreloadCallback completion = {});
    static void uncache(const std::string& fileName);
    static void uncacheAll();
    // Shuts the sound system down: every audio stops (no finish callbacks), the cache empties.
    static void end();

    // Any thread: the backend's report that an audio reached its end by itself.
    static void reportFinished(int audioId);

    // Null restores a fresh recording backend. Audios of the old backend are forgotten.
    static void setBackend(std::shared_ptr<AudioBackend> backend);
    static AudioBackend* getBackend();
    // The backend when it is the recording one, else null.
    static RecordingAudioBackend* getRecordingBackend();
    // Tests: everything forgotten, a fresh recording backend, ids from 0 again.
    static void reset();

private:
    static void deliverFinished(int audioId);
};

}  // namespace engine
