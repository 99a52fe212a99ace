#pragma once

#include <string>

#include "engine/platform/AudioBackend.h"

namespace bench_support {

// A sound system that plays nothing and keeps nothing: a benchmark measures the game, not the
// recording backend's log of every sound it was ever asked for. Sounds never end by themselves,
// as with the recording backend when no test finishes them.
class SilentAudioBackend : public engine::AudioBackend {
public:
    bool play(int, const std::string&, bool, float) override { return true; }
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
