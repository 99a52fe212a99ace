#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine/platform/AudioBackend.h"

// The engine's sound through SDL2_mixer: every sound a decoded chunk on a mixer channel of its own
// (music too, so that any number of sounds can loop at once and each keeps its own volume). Files
// that cannot be opened or decoded are refused, so a missing sound stays silent. The device opens
// on the first play or preload, and again after a shutdown.
//
// A machine without a sound device (or whose device cannot be opened) gets SDL's silent device in
// its place, with one warning saying so: the game plays on in silence, sounds still start and end
// in their own time, and the missing device is not asked for again.
//
// The mixer reports a finished channel on its own thread, for natural ends and halts alike; only
// natural ends are passed on to the engine.
class MixerAudioBackend : public engine::AudioBackend {
public:
    static constexpr int kChannels = 32;

    MixerAudioBackend();
    ~MixerAudioBackend() override;

    bool play(int audioId, const std::string& fullPath, bool loop, float volume) override;
    void stop(int audioId) override;
    void pause(int audioId) override;
    void resume(int audioId) override;
    void setVolume(int audioId, float volume) override;
    bool preload(const std::string& fullPath) override;
    void uncache(const std::string& fullPath) override;
    void uncacheAll() override;
    void shutdown() override;

    // Whether a device, a real or the silent one, is open.
    bool isOpen() const { return _open; }
    // Whether the silent device stands in for a sound device that could not be opened.
    bool isSilent() const { return _silent; }

private:
    bool open();
    // The sound device SDL chooses; false with the reason when it cannot be opened.
    static bool openSoundDevice(std::string& reason);
    // SDL's dummy device, which mixes in real time and plays nothing.
    static bool openSilentDevice(std::string& reason);
    // The decoded sound of a file, decoding it on first use; null when it cannot be.
    std::shared_ptr<Mix_Chunk> chunk(const std::string& fullPath);
    int channelOf(int audioId);
    static void channelFinished(int channel);

    std::mutex _mutex;  // the cache and the channel table: preload comes from the background worker
    std::map<std::string, std::shared_ptr<Mix_Chunk>> _chunks;
    std::map<int, int> _audioByChannel;
    std::map<int, std::shared_ptr<Mix_Chunk>> _playing;  // by channel: a chunk outlives its play
    std::set<int> _halting;                              // channels being stopped by us
    std::mutex _deviceMutex;  // opening and closing: a preload on the worker may be the first to open
    std::atomic<bool> _open{false};
    std::atomic<bool> _silent{false};
    bool _unavailable = false;  // not even the silent device opened: nothing is asked for again
};
