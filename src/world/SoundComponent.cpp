#include "world/SoundComponent.h"

#include "core/SoundUtils.h"
#include "engine/platform/AudioEngine.h"

std::unordered_map<int, SoundComponent*> SoundComponent::_soundOwners;

SoundComponent::SoundComponent() : _volume(SoundUtils::getSoundVol()) {}

SoundComponent::~SoundComponent() {
    for (int id : _soundIds) {
        auto owner = _soundOwners.find(id);
        if (owner != _soundOwners.end() && owner->second == this) _soundOwners.erase(owner);
        // A one-shot paused with this component (its node left the scene) would otherwise wait
        // for a resume that no longer comes, and play out at the next global resume.
        if (engine::AudioEngine::getState(id) == engine::AudioState::PAUSED) SoundUtils::stopSound(id);
    }
    for (const auto& [name, id] : _loopSounds) SoundUtils::stopSound(id);
    _soundIds.clear();
    _oneShotNames.clear();
    _loopSounds.clear();
    _soundEffects.clear();
}

float SoundComponent::volumeForNewSound() {
    _volume = SoundUtils::getSoundVol();
    return _volume;
}

void SoundComponent::playSound(const std::string& name, bool loop) {
    const float volume = volumeForNewSound();
    if (loop) {
        if (_loopSounds.count(name)) return;
        const int id = SoundUtils::playSound(soundFileOf(name), true);
        if (id == engine::AudioEngine::INVALID_AUDIO_ID) return;
        if (volume != SoundUtils::getSoundVol()) SoundUtils::setSoundVolForId(id, volume);
        _loopSounds[name] = id;
        return;
    }
    const int id = SoundUtils::playSound(soundFileOf(name), false,
                                         [](int audioId, const std::string&) { onOneShotFinished(audioId); });
    if (id == engine::AudioEngine::INVALID_AUDIO_ID) return;
    if (volume != SoundUtils::getSoundVol()) SoundUtils::setSoundVolForId(id, volume);
    _soundIds.insert(id);
    _oneShotNames[id] = name;
    _soundOwners[id] = this;
}

void SoundComponent::onOneShotFinished(int audioId) {
    auto owner = _soundOwners.find(audioId);
    if (owner == _soundOwners.end()) return;
    owner->second->_soundIds.erase(audioId);
    owner->second->_oneShotNames.erase(audioId);
    _soundOwners.erase(owner);
}

void SoundComponent::stopSound(const std::string& name) {
    auto it = _loopSounds.find(name);
    if (it == _loopSounds.end()) return;
    SoundUtils::stopSound(it->second);
    _loopSounds.erase(it);
}

void SoundComponent::stopPlayingSound(const std::string& name) {
    stopSound(name);
    for (auto it = _oneShotNames.begin(); it != _oneShotNames.end();) {
        if (it->second != name) {
            ++it;
            continue;
        }
        const int id = it->first;
        it = _oneShotNames.erase(it);
        _soundIds.erase(id);
        auto owner = _soundOwners.find(id);
        if (owner != _soundOwners.end() && owner->second == this) _soundOwners.erase(owner);
        SoundUtils::stopSound(id);
    }
}

void SoundComponent::setSoundEffect(const std::string& effect, const std::string& soundName) {
    _soundEffects[effect] = soundName;
}

void SoundComponent::removeSoundEffect(const std::string& effect) { _soundEffects.erase(effect); }

bool SoundComponent::playSoundEffect(const std::string& effect, bool loop) {
    // Effects are mapped at initialisation, which otherwise waits for the first frame: an effect
    // asked for before it (a hit in the stage's first physics step) would find none.
    runLazyInitOnce();
    if (!SoundUtils::isSoundOn()) return false;
    auto it = _soundEffects.find(effect);
    if (it == _soundEffects.end() || it->second.empty()) return false;
    playSound(it->second, loop);
    return true;
}

void SoundComponent::stopSoundEffect(const std::string& effect) {
    auto it = _soundEffects.find(effect);
    if (it != _soundEffects.end()) stopSound(it->second);
}

void SoundComponent::stopPlayingEffect(const std::string& effect) {
    auto it = _soundEffects.find(effect);
    if (it != _soundEffects.end()) stopPlayingSound(it->second);
}

void SoundComponent::pauseAllSoundLoop() {
    for (const auto& [name, id] : _loopSounds) SoundUtils::pauseSound(id);
}

void SoundComponent::resumeAllSoundLoop() {
    for (const auto& [name, id] : _loopSounds) SoundUtils::resumeSound(id);
}

void SoundComponent::onEnter() {
    GameComponent::onEnter();
    resumeAllSoundLoop();
    for (int id : _soundIds) SoundUtils::resumeSound(id);
}

void SoundComponent::onExit() {
    GameComponent::onExit();
    pauseAllSoundLoop();
    for (int id : _soundIds) SoundUtils::pauseSound(id);
}

void SoundComponent::onUpdate(float) {
    const float volume = SoundUtils::getSoundVol();
    if (volume != _volume) applyVolume(volume);
}

void SoundComponent::applyVolume(float volume) {
    _volume = volume;
    for (int id : _soundIds) SoundUtils::setSoundVolForId(id, volume);
    for (const auto& [name, id] : _loopSounds) SoundUtils::setSoundVolForId(id, volume);
}
