/*
 * Turns the game's sound and music requests into AudioEngine calls, with the volumes, the current
 * track and the preload tally held in static members. The volumes act as switches: a play request
 * reads them when it starts, and at 0 nothing is started. _musicId links the music methods:
 * playMusic sets it, and stopping, a track's own end, unloadAll and end put it back to
 * INVALID_AUDIO_ID, which means there is no track.
 */
#include "core/SoundUtils.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"

using engine::AudioEngine;

float SoundUtils::_soundVol = 1.0f;
float SoundUtils::_musicVol = 1.0f;
int SoundUtils::_musicId = AudioEngine::INVALID_AUDIO_ID;
std::string SoundUtils::_lastMusic;
std::set<std::string> SoundUtils::_loadedSounds;
int SoundUtils::_numSoundsloaded = 0;

void SoundUtils::init() {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // The present value is the fallback, so a setting that was never stored leaves the volume at
    // its initial 1.
    _soundVol = settings.getFloatForKey(kSoundVolumeSetting, _soundVol);
    _musicVol = settings.getFloatForKey(kMusicVolumeSetting, _musicVol);
}

namespace {

// A dot anywhere counts: "click" becomes "click.mp3", while "click.ogg" stays as it is.
bool hasExtension(const std::string& name) { return name.find('.') != std::string::npos; }

}  // namespace

std::string SoundUtils::getFullPath(const std::string& name) {
    if (hasExtension(name)) return name;
    return name + ".mp3";
}

int SoundUtils::playSound(const std::string& name, bool loop, const FinishCallback& onFinish) {
    if (!isSoundOn()) return AudioEngine::INVALID_AUDIO_ID;
    // A completed name is played as given, without a copy: effects play every few frames.
    const int audioId = hasExtension(name) ? AudioEngine::play(name, loop, _soundVol)
                                           : AudioEngine::play(getFullPath(name), loop, _soundVol);
    // When sound is off or play fails, onFinish is never called, so a caller must check the
    // returned id before waiting for it.
    if (audioId != AudioEngine::INVALID_AUDIO_ID && onFinish) AudioEngine::setFinishCallback(audioId, onFinish);
    return audioId;
}

void SoundUtils::setSoundOn(bool on) {
    const float volume = on ? 1.0f : 0.0f;
    if (volume == _soundVol) return;
    _soundVol = volume;
    engine::UserDefault::getInstance().setFloatForKey(kSoundVolumeSetting, volume);
}

void SoundUtils::setMusicOn(bool on) {
    const float volume = on ? 1.0f : 0.0f;
    if (volume == _musicVol) return;
    _musicVol = volume;
    engine::UserDefault::getInstance().setFloatForKey(kMusicVolumeSetting, volume);
}

void SoundUtils::playMusic(const std::string& name, bool loop) {
    stopMusic();
    // Stored before the music check, so a track asked for while music is off can still be started
    // later through getLastMusic.
    _lastMusic = name;
    if (!isMusicOn()) return;
    _musicId = AudioEngine::play(getFullPath(name), loop, _musicVol);
    if (_musicId == AudioEngine::INVALID_AUDIO_ID || loop) return;
    // The lambda needs its own copy, because it reads _musicId only when it runs: if track 7 ends
    // while 9 is current, 9 stays.
    const int trackId = _musicId;
    // Only this track's own end clears the id: a newer track may be current by then.
    AudioEngine::setFinishCallback(trackId, [trackId](int, const std::string&) {
        if (_musicId == trackId) _musicId = AudioEngine::INVALID_AUDIO_ID;
    });
}

void SoundUtils::stopMusic(bool) {
    if (_musicId == AudioEngine::INVALID_AUDIO_ID) return;
    AudioEngine::stop(_musicId);
    _musicId = AudioEngine::INVALID_AUDIO_ID;
}

bool SoundUtils::isMusicPlaying() {
    // A paused track keeps its id, so the engine's state decides.
    return _musicId != AudioEngine::INVALID_AUDIO_ID && AudioEngine::getState(_musicId) == engine::AudioState::PLAYING;
}

void SoundUtils::stopSound(int audioId) { AudioEngine::stop(audioId); }
void SoundUtils::pauseSound(int audioId) { AudioEngine::pause(audioId); }
void SoundUtils::resumeSound(int audioId) { AudioEngine::resume(audioId); }
void SoundUtils::resumeAllSounds() { AudioEngine::resumeAllExcept(_musicId); }
void SoundUtils::setSoundVolForId(int audioId, float volume) { AudioEngine::setVolume(audioId, volume); }

void SoundUtils::loadList(const std::vector<std::string>& names, const ProgressCallback& onProgress, bool record) {
    // Without a file no callback would ever report the end.
    if (names.empty()) {
        if (onProgress) onProgress(1.0f);
        return;
    }
    _numSoundsloaded = 0;
    const int count = static_cast<int>(names.size());
    // With 4 files the step is 0.25 and the reports are 0.24, 0.49, 0.74 and 1.
    const float step = 1.0f / static_cast<float>(count);
    for (const std::string& name : names) {
        AudioEngine::preload(name, [name, count, step, record, onProgress](bool loaded) {
            ++_numSoundsloaded;
            if (loaded && record) _loadedSounds.insert(name);
            if (!onProgress) return;
            // Below 1 until the last file reports, so a caller can read 1 as the end of the list.
            onProgress(_numSoundsloaded == count ? 1.0f : step * static_cast<float>(_numSoundsloaded) - 0.01f);
        });
    }
}

void SoundUtils::unloadAll() {
    // Emptying the cache stops whatever plays, the music track included.
    AudioEngine::uncacheAll();
    // _lastMusic is kept, so the track can be played again.
    _musicId = AudioEngine::INVALID_AUDIO_ID;
    _loadedSounds.clear();
}

void SoundUtils::end() {
    AudioEngine::end();
    _musicId = AudioEngine::INVALID_AUDIO_ID;
}

// The stored settings stay untouched, so a later init brings their volumes back.
void SoundUtils::reset() {
    _soundVol = 1.0f;
    _musicVol = 1.0f;
    _musicId = AudioEngine::INVALID_AUDIO_ID;
    _lastMusic.clear();
    _loadedSounds.clear();
    _numSoundsloaded = 0;
}
