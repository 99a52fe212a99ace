#pragma once

#include <string>

namespace engine {

// What the audio engine needs of a sound system: the desktop host plugs in one over its mixer;
// headless runs use the recording backend. Every call comes from the engine thread except
// preload, which comes from the background worker. Paths are full paths.
//
// A backend reports that a sound reached its end by itself with AudioEngine::reportFinished,
// from any thread (a mixer calls back on its own).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts a file under the engine's id; false when it cannot be played.
    virtual bool play(int audioId, const std::string& fullPath, bool loop, float volume) = 0;
    virtual void stop(int audioId) = 0;
    virtual void pause(int audioId) = 0;
    virtual void resume(int audioId) = 0;
    virtual void setVolume(int audioId, float volume) = 0;
    // Loads and decodes a file ahead of its first play; false when it cannot.
    virtual bool preload(const std::string& fullPath) = 0;
    virtual void uncache(const std::string& fullPath) = 0;
    virtual void uncacheAll() = 0;
    // Releases the device. A later play opens it again.
    virtual void shutdown() = 0;
};

}  // namespace engine
