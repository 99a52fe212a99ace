#pragma once

#include "world/SoundComponent.h"

// The sound component of map objects: their volume falls with the distance of the node from the
// centre of the window (full at the centre, half at 800 px, silent from 1600 px).
class SoundTargetComponent : public SoundComponent {
public:
    static constexpr float kSilentDistance = 1600.0f;

    ENGINE_CREATE_FUNC(SoundTargetComponent)

    // Off: later sounds play at the effect volume again.
    void setEnableUpdateSoundTarget(bool enabled);
    bool isEnableUpdateSoundTarget() const { return _enableUpdateSoundTarget; }

protected:
    void onUpdate(float dt) override;
    float volumeForNewSound() override;
    // The volume at the owner's place; false when it cannot be told (no owner, not running).
    bool attenuatedVolume(float& volume) const;

    bool _enableUpdateSoundTarget = false;
};
