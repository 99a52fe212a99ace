/*
 * Starts sounds through SoundUtils and keeps their audio ids, so that later volume changes, exits
 * and returns of the node can reach them. Loops are kept by name until stopped. A one-shot is
 * noted in the component's own list and in a static owner table, through which the finish
 * callback, knowing just an id, finds the component to tell. Effects are a layer above: they
 * resolve to a sound name and then use the same play and stop paths.
 */
#include "world/SoundComponent.h"

#include <algorithm>

#include "core/SoundUtils.h"
#include "engine/platform/AudioEngine.h"

std::vector<std::pair<int, SoundComponent*>> SoundComponent::_soundOwners;

namespace {

std::vector<std::pair<int, SoundComponent*>>::iterator findOwner(std::vector<std::pair<int, SoundComponent*>>& owners,
                                                                 int audioId) {
    return std::find_if(owners.begin(), owners.end(), [audioId](const auto& entry) { return entry.first == audioId; });
}

}  // namespace

SoundComponent::SoundComponent() : _volume(SoundUtils::getSoundVol()) {}

SoundComponent::~SoundComponent() {
    // One-shots that are still playing are left to play out. Their owner rows must go, or the
    // finish callback would reach a destroyed component. A row is erased only if it still names
    // this component, because playSound hands a row to whichever component started that id last.
    for (const OneShot& oneShot : _oneShots) {
        const int id = oneShot.audioId;
        auto owner = findOwner(_soundOwners, id);
        if (owner != _soundOwners.end() && owner->second == this) _soundOwners.erase(owner);
        // A one-shot paused with this component (its node left the scene) would otherwise wait
        // for a resume that no longer comes, and play out at the next global resume.
        if (engine::AudioEngine::getState(id) == engine::AudioState::PAUSED) SoundUtils::stopSound(id);
    }
    // A loop has no end of its own, so nothing else would stop it once its id is lost here.
    for (const auto& [name, id] : _loopSounds) SoundUtils::stopSound(id);
    _oneShots.clear();
    _loopSounds.clear();
    _soundEffects.clear();
}

const SoundComponent::SoundFiles::value_type& SoundComponent::soundFileEntry(std::string_view name) {
    // Never emptied: the entries are few (the sounds of the content) and one-shots point at them.
    static SoundFiles files;
    auto found = files.find(name);
    if (found == files.end()) {
        std::string file = "sounds/ingame/";
        file.append(name);
        file.append(".mp3");
        // An unordered_map leaves its entries in place when it grows, so the references returned
        // here and the key pointers kept in one-shots stay valid as names are added. The name
        // "hit" gives the entry "hit" -> "sounds/ingame/hit.mp3".
        found = files.emplace(std::string(name), std::move(file)).first;
    }
    return *found;
}

const std::string& SoundComponent::soundFileOf(std::string_view name) { return soundFileEntry(name).second; }

bool SoundComponent::prepareSound(std::string_view name) { return engine::AudioEngine::prepare(soundFileOf(name)); }

// Virtual, so a subclass can start sounds at another volume; playSound then sets that volume on
// the new id, since it differs from the effect volume.
float SoundComponent::volumeForNewSound() {
    _volume = SoundUtils::getSoundVol();
    return _volume;
}

void SoundComponent::playSound(std::string_view name, bool loop) {
    const float volume = volumeForNewSound();
    if (loop) {
        if (isPlayingLoop(name)) return;
        const int id = SoundUtils::playSound(soundFileOf(name), true);
        // Nothing has been recorded yet, so a sound that fails to start leaves no entry behind,
        // and a later request for the loop tries again.
        if (id == engine::AudioEngine::INVALID_AUDIO_ID) return;
        if (volume != SoundUtils::getSoundVol()) SoundUtils::setSoundVolForId(id, volume);
        startLoop(name, id);
        return;
    }
    const SoundFiles::value_type& file = soundFileEntry(name);
    // The callback captures no component, since this one may be destroyed before the sound ends;
    // it passes on the id and the owner table supplies the receiver.
    const int id = SoundUtils::playSound(file.second, false,
                                         [](int audioId, const std::string&) { onOneShotFinished(audioId); });
    if (id == engine::AudioEngine::INVALID_AUDIO_ID) return;
    if (volume != SoundUtils::getSoundVol()) SoundUtils::setSoundVolForId(id, volume);
    // Should the engine hand out an id that is still listed here, the old record is dropped first,
    // so an id stands in the list once.
    forgetOneShot(id);
    // Room for a few at once with the first one: an entity's sounds overlap now and then.
    if (_oneShots.capacity() == 0) _oneShots.reserve(8);
    _oneShots.push_back(OneShot{id, &file.first});
    auto owner = findOwner(_soundOwners, id);
    if (owner != _soundOwners.end()) {
        owner->second = this;
    } else {
        // Room for every entity's sounds of a busy moment with the first one.
        if (_soundOwners.capacity() == 0) _soundOwners.reserve(64);
        _soundOwners.emplace_back(id, this);
    }
}

// Expects a name that is not in the map, which playSound has checked: inserting a node under an
// existing key would be refused.
void SoundComponent::startLoop(std::string_view name, int audioId) {
    if (_spareLoops.empty()) {
        _loopSounds.emplace(std::string(name), audioId);
        return;
    }
    LoopSounds::node_type entry = std::move(_spareLoops.back());
    _spareLoops.pop_back();
    // A key can be changed only while its node is outside the map. Assigning to it reuses the
    // string's storage, so restarting a loop normally allocates neither node nor text.
    entry.key() = name;
    entry.mapped() = audioId;
    _loopSounds.insert(std::move(entry));
}

void SoundComponent::forgetOneShot(int audioId) {
    std::erase_if(_oneShots, [audioId](const OneShot& oneShot) { return oneShot.audioId == audioId; });
}

// An id without an owner is ignored: its component was destroyed or has stopped the sound by name.
// forgetOneShot touches just the component's list, so the iterator into the owner table is still
// good for the erase.
void SoundComponent::onOneShotFinished(int audioId) {
    auto owner = findOwner(_soundOwners, audioId);
    if (owner == _soundOwners.end()) return;
    owner->second->forgetOneShot(audioId);
    _soundOwners.erase(owner);
}

void SoundComponent::stopSound(std::string_view name) {
    auto it = _loopSounds.find(name);
    if (it == _loopSounds.end()) return;
    SoundUtils::stopSound(it->second);
    // The id is read for the stop before the node is moved out; extracting it ends the loop's
    // entry, so isPlayingLoop is false from here on.
    _spareLoops.push_back(_loopSounds.extract(it));
}

void SoundComponent::stopPlayingSound(std::string_view name) {
    stopSound(name);
    for (auto it = _oneShots.begin(); it != _oneShots.end();) {
        if (*it->name != name) {
            ++it;
            continue;
        }
        // Both records go before the sound is stopped. If the stop were to run the finish callback
        // at once, it would find no owner and could not erase from the list being walked here.
        const int id = it->audioId;
        it = _oneShots.erase(it);
        auto owner = findOwner(_soundOwners, id);
        if (owner != _soundOwners.end() && owner->second == this) _soundOwners.erase(owner);
        SoundUtils::stopSound(id);
    }
}

void SoundComponent::setSoundEffect(const std::string& effect, const std::string& soundName) {
    _soundEffects[effect] = soundName;
    // The result is not used: the mapping stands even when the file cannot be prepared.
    prepareSound(soundName);
}

void SoundComponent::removeSoundEffect(const std::string& effect) { _soundEffects.erase(effect); }

bool SoundComponent::playSoundEffect(std::string_view effect, bool loop) {
    // Effects are mapped at initialisation, which otherwise waits for the first frame: an effect
    // asked for before it (a hit in the stage's first physics step) would find none.
    runLazyInitOnce();
    if (!SoundUtils::isSoundOn()) return false;
    auto it = _soundEffects.find(effect);
    // An effect mapped to an empty name counts as having no sound. True means only that the
    // request went to playSound, which may still drop it, as when that loop is already running.
    if (it == _soundEffects.end() || it->second.empty()) return false;
    playSound(it->second, loop);
    return true;
}

void SoundComponent::stopSoundEffect(std::string_view effect) {
    auto it = _soundEffects.find(effect);
    if (it != _soundEffects.end()) stopSound(it->second);
}

void SoundComponent::stopPlayingEffect(std::string_view effect) {
    auto it = _soundEffects.find(effect);
    if (it != _soundEffects.end()) stopPlayingSound(it->second);
}

void SoundComponent::pauseAllSoundLoop() {
    for (const auto& [name, id] : _loopSounds) SoundUtils::pauseSound(id);
}

void SoundComponent::resumeAllSoundLoop() {
    for (const auto& [name, id] : _loopSounds) SoundUtils::resumeSound(id);
}

// Mirrors onExit: the ids stay recorded while the node is away, so whatever was paused there can
// be resumed here.
void SoundComponent::onEnter() {
    GameComponent::onEnter();
    resumeAllSoundLoop();
    for (const OneShot& oneShot : _oneShots) SoundUtils::resumeSound(oneShot.audioId);
}

void SoundComponent::onExit() {
    GameComponent::onExit();
    pauseAllSoundLoop();
    for (const OneShot& oneShot : _oneShots) SoundUtils::pauseSound(oneShot.audioId);
}

// An exact comparison is enough, as _volume holds the very value last taken from the setting;
// sounds are touched only in a frame where it changed.
void SoundComponent::onUpdate(float) {
    const float volume = SoundUtils::getSoundVol();
    if (volume != _volume) applyVolume(volume);
}

void SoundComponent::applyVolume(float volume) {
    _volume = volume;
    for (const OneShot& oneShot : _oneShots) SoundUtils::setSoundVolForId(oneShot.audioId, volume);
    for (const auto& [name, id] : _loopSounds) SoundUtils::setSoundVolForId(id, volume);
}
