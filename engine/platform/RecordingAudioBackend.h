#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/AudioBackend.h"

namespace engine {

// The headless sound system: plays nothing and records everything it is asked, so tests can
// read what was played, how and in what state it is, and make a sound end by itself.
class RecordingAudioBackend : public AudioBackend {
public:
    enum class Status { PLAYING, PAUSED, STOPPED, FINISHED };
    struct Playback {
        int audioId = -1;
        std::string fullPath;
        bool loop = false;
        float volume = 1.0f;
        Status status = Status::PLAYING;
    };

    bool play(int audioId, const std::string& fullPath, bool loop, float volume) override;
    void stop(int audioId) override;
    void pause(int audioId) override;
    void resume(int audioId) override;
    void setVolume(int audioId, float volume) override;
    bool preload(const std::string& fullPath) override;
    void uncache(const std::string& fullPath) override;
    void uncacheAll() override;
    void shutdown() override;

    // Every play, in the order asked, with its current status and volume.
    std::vector<Playback> getPlaybacks() const;
    std::optional<Playback> getPlayback(int audioId) const;
    bool isCached(const std::string& fullPath) const;
    std::vector<std::string> getCachedFiles() const;
    int getShutdownCount() const;

    // The test hook: the sound reaches its end by itself, and the engine hears of it (its
    // finish callback runs on the engine thread's next frame). False, and nothing happens, for
    // an id that is not playing or that loops (a loop never ends by itself).
    bool finish(int audioId);

private:
    Playback* findLocked(int audioId);

    mutable std::mutex _mutex;
    std::vector<Playback> _playbacks;
    std::set<std::string> _cached;
    int _shutdownCount = 0;
};

}  // namespace engine
