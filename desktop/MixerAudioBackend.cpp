#include "MixerAudioBackend.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"

namespace {

// The mixer's finished-channel callback takes no user data: the one live backend is kept here.
std::atomic<MixerAudioBackend*> liveBackend{nullptr};
std::mutex liveBackendMutex;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// While the device opens, the ALSA library (which SDL loads for its ALSA driver) would print a
// screenful of its own lines for a sound card that is not there, at every attempt; the failure is
// reported once, in the game's log, instead. Its error printer is set back to ALSA's own after.
class QuietAlsa {
public:
    QuietAlsa() {
        _library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (!_library) return;
        _setHandler = reinterpret_cast<SetHandler>(dlsym(_library, "snd_lib_error_set_handler"));
        if (_setHandler) _setHandler(&ignore);
    }
    ~QuietAlsa() {
        if (_setHandler) _setHandler(nullptr);
        if (_library) dlclose(_library);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}

    void* _library = nullptr;
    SetHandler _setHandler = nullptr;
};

}  // namespace

MixerAudioBackend::MixerAudioBackend() {
    std::lock_guard<std::mutex> lock(liveBackendMutex);
    liveBackend.store(this);
}

MixerAudioBackend::~MixerAudioBackend() {
    shutdown();
    std::lock_guard<std::mutex> lock(liveBackendMutex);
    if (liveBackend.load() == this) liveBackend.store(nullptr);
}

bool MixerAudioBackend::open() {
    std::lock_guard<std::mutex> device(_deviceMutex);
    if (_open) return true;
    if (_unavailable) return false;
    std::string reason;
    if (!openSoundDevice(reason)) {
        std::string silentReason;
        if (!openSilentDevice(silentReason)) {
            _unavailable = true;
            engine::log::warning("No sound device can be opened (" + reason + ", and the silent one: " +
                                 silentReason + "): the game plays without sound");
            return false;
        }
        _silent = true;
        engine::log::warning("No sound device can be opened (" + reason + "): the game plays without sound");
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    Mix_ChannelFinished(&MixerAudioBackend::channelFinished);
    _open = true;
    return true;
}

bool MixerAudioBackend::openSoundDevice(std::string& reason) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return false;
    }
    const QuietAlsa quiet;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reason = Mix_GetError();
        return false;
    }
    return true;
}

bool MixerAudioBackend::openSilentDevice(std::string& reason) {
    // The driver SDL chose (or was told to use) has no device: audio starts again on the dummy
    // driver, whatever the environment asked for. The hint chooses this start's driver only.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!started) {
        reason = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reason = Mix_GetError();
        return false;
    }
    return true;
}

std::shared_ptr<Mix_Chunk> MixerAudioBackend::chunk(const std::string& fullPath) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const auto found = _chunks.find(fullPath);
        if (found != _chunks.end()) return found->second;
    }
    // The file is opened and closed here: the mixer does not close it when it cannot decode it.
    SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
    if (!file) return nullptr;
    std::shared_ptr<Mix_Chunk> decoded(Mix_LoadWAV_RW(file, 0), [](Mix_Chunk* c) {
        if (c) Mix_FreeChunk(c);
    });
    SDL_RWclose(file);
    if (!decoded) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    return _chunks.emplace(fullPath, decoded).first->second;
}

bool MixerAudioBackend::play(int audioId, const std::string& fullPath, bool loop, float volume) {
    if (!open()) return false;
    std::shared_ptr<Mix_Chunk> sound = chunk(fullPath);
    if (!sound) return false;
    // 1. A free channel, entered in the table before the sound starts, so that even a sound that
    //    ends at once is reported. No mixer call is made under the lock: the mixer's thread takes
    //    it inside its own.
    std::set<int> taken;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& [channel, id] : _audioByChannel) taken.insert(channel);
    }
    int channel = -1;
    for (int candidate = 0; candidate < kChannels && channel < 0; ++candidate) {
        if (!taken.count(candidate) && Mix_Playing(candidate) == 0) channel = candidate;
    }
    if (channel < 0) return false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _audioByChannel[channel] = audioId;
        _playing[channel] = sound;
    }
    // 2. Started at its volume.
    Mix_Volume(channel, mixerVolume(volume));
    if (Mix_PlayChannel(channel, sound.get(), loop ? -1 : 0) < 0) {
        std::lock_guard<std::mutex> lock(_mutex);
        _audioByChannel.erase(channel);
        return false;
    }
    return true;
}

int MixerAudioBackend::channelOf(int audioId) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& [channel, id] : _audioByChannel) {
        if (id == audioId) return channel;
    }
    return -1;
}

void MixerAudioBackend::stop(int audioId) {
    const int channel = channelOf(audioId);
    if (channel < 0) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _halting.insert(channel);
    }
    Mix_HaltChannel(channel);
    std::lock_guard<std::mutex> lock(_mutex);
    _halting.erase(channel);
    _audioByChannel.erase(channel);
    _playing.erase(channel);
}

void MixerAudioBackend::pause(int audioId) {
    const int channel = channelOf(audioId);
    if (channel >= 0) Mix_Pause(channel);
}

void MixerAudioBackend::resume(int audioId) {
    const int channel = channelOf(audioId);
    if (channel >= 0) Mix_Resume(channel);
}

void MixerAudioBackend::setVolume(int audioId, float volume) {
    const int channel = channelOf(audioId);
    if (channel >= 0) Mix_Volume(channel, mixerVolume(volume));
}

bool MixerAudioBackend::preload(const std::string& fullPath) {
    return open() && chunk(fullPath) != nullptr;
}

void MixerAudioBackend::uncache(const std::string& fullPath) {
    // A chunk still playing lives on in its channel's entry until the play ends.
    std::lock_guard<std::mutex> lock(_mutex);
    _chunks.erase(fullPath);
}

void MixerAudioBackend::uncacheAll() {
    std::lock_guard<std::mutex> lock(_mutex);
    _chunks.clear();
}

void MixerAudioBackend::shutdown() {
    std::lock_guard<std::mutex> device(_deviceMutex);
    if (!_open) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& [channel, id] : _audioByChannel) _halting.insert(channel);
    }
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _halting.clear();
        _audioByChannel.clear();
        _playing.clear();
        _chunks.clear();
    }
    Mix_CloseAudio();
    _open = false;
}

void MixerAudioBackend::channelFinished(int channel) {
    // On the mixer's thread, where no mixer function may be called: only the tables are touched.
    std::lock_guard<std::mutex> live(liveBackendMutex);
    MixerAudioBackend* backend = liveBackend.load();
    if (!backend) return;
    int audioId = -1;
    {
        std::lock_guard<std::mutex> lock(backend->_mutex);
        if (backend->_halting.count(channel)) return;
        const auto found = backend->_audioByChannel.find(channel);
        if (found == backend->_audioByChannel.end()) return;
        audioId = found->second;
        backend->_audioByChannel.erase(found);
        // The chunk itself is let go when the channel is used again, never on the mixer's thread.
    }
    engine::AudioEngine::reportFinished(audioId);
}
