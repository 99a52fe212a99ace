#pragma once

#include <string>

#include "engine/platform/AudioBackend.h"
#include "engine/platform/AudioEngine.h"

namespace bench_support {

// A sound system that plays nothing and keeps nothing: a benchmark measures the game, not the
// recording backend's log of every sound it was ever asked for. A sound played once ends by
// itself as a device's would, at once (reported on the next frame), so that what the game keeps
// of its playing sounds stays as short as in play; loops never end by themselves.
class SilentAudioBackend : public engine::AudioBackend {
public:
    bool play(int audioId, const std::string&, bool loop, float) override {
        if (!loop) engine::AudioEngine::reportFinished(audioId);
        return true;
    }
    void stop(int) override {}
    void pause(int) override {}
    void resume(int) override {}
    void setVolume(int, float) override {}
    bool preload(const std::string&) override { return true; }
    void uncache(const std::string&) override {}
    void uncacheAll() override {}
    void shutdown() override {}
};

}  // namespace bench_support
