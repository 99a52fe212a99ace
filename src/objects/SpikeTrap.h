#pragma once

#include "objects/TrapComponent.h"
#include "world/ObjectManager.h"

// A strip of spike tiles (type 50) filling its map rectangle in whole 32 px tiles, horizontal or,
// for an object taller than wide, vertical; "direction" below 0 flips the spikes across the strip
// and "rotate" (or else "rotation") turns it. It kills on touch and stays active off screen.
class SpikeTrap : public TrapComponent {
public:
    static constexpr ObjectType kType = 50;
    static constexpr float kTile = 32.0f;
    static constexpr const char* kTileFrame = "spike_trap";
    static constexpr const char* kTileFile = "spike_trap.png";
    static constexpr const char* kImpactSound = "sfx_impact_wooden_shuriken";

    ENGINE_CREATE_FUNC(SpikeTrap)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    // The box of whole tiles, centred on the node at the centre of the map rectangle.
    void initShapeAndPosition() override;
    bool activeOutScreen() override;

    // The tiles.
    virtual void initImage();

    bool isVertical() const { return _isVertical; }
    int getSpikeRotation() const { return _spikeRotation; }

protected:
    bool _isVertical = false;
    int _spikeRotation = -1;
};
