/*
 * Replaces the two places where SoundComponent chooses a volume, the start of a sound and the
 * update, with one worked out from the owner's distance to the window centre. With the switch off,
 * both go back to the base behaviour.
 */
#include "world/SoundTargetComponent.h"

#include "core/SoundUtils.h"
#include "engine/director/Director.h"
#include "engine/nodes/Node.h"

void SoundTargetComponent::setEnableUpdateSoundTarget(bool enabled) {
    _enableUpdateSoundTarget = enabled;
    // Only the record changes, so the next update sees no difference and sounds already playing
    // keep their last volume.
    if (!enabled) _volume = SoundUtils::getSoundVol();
}

bool SoundTargetComponent::attenuatedVolume(float& volume) const {
    if (!_owner || !_owner->isRunning()) return false;
    engine::Node* parent = _owner->getParent();
    const engine::Vec2 place = parent ? parent->convertToWorldSpace(_owner->getPosition()) : _owner->getPosition();
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float distance = place.distance(engine::Vec2(window.width / 2.0f, window.height / 2.0f));
    const float full = SoundUtils::getSoundVol();
    // In a 1280x720 window the centre is (640, 360); an owner at (1040, 660) is 500 away and gets
    // 1100/1600, about 0.69 of the effect volume.
    volume = distance <= kSilentDistance ? full * (kSilentDistance - distance) / kSilentDistance : 0.0f;
    return true;
}

// A new sound starts at the volume of where the object is, not loud for a frame first.
float SoundTargetComponent::volumeForNewSound() {
    if (!_enableUpdateSoundTarget) return SoundComponent::volumeForNewSound();
    float volume = _volume;
    if (attenuatedVolume(volume)) _volume = volume;
    return _volume;
}

void SoundTargetComponent::onUpdate(float dt) {
    if (!_owner || !_owner->isRunning()) return;
    if (!_enableUpdateSoundTarget) {
        SoundComponent::onUpdate(dt);
        return;
    }
    float volume = 0.0f;
    if (attenuatedVolume(volume) && volume != _volume) applyVolume(volume);
}
