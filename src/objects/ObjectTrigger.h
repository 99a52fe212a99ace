#pragma once

#include "objects/ObjectComponent.h"
#include "world/ObjectManager.h"
#include "world/EnemyManager.h"

// A one-shot area (map objects of type 19) that may call up the ghost supporter next to it when
// a hero with one life left walks in: 35 chances in 100. Spent on the hero's first touch; the
// ghost is made after the physics step.
class ObjectTrigger : public ObjectComponent {
public:
    static constexpr ObjectType kType = 19;
    static constexpr EnemyType kGhostType = 112;
    static constexpr int kGhostZOrder = 1000;
    static constexpr float kGhostOffsetX = 50.0f;
    // A draw from 0 to 99 above this calls the ghost.
    static constexpr int kGhostThreshold = 64;

    ENGINE_CREATE_FUNC(ObjectTrigger)

    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    bool isSpent() const { return _spent; }

protected:
    // Makes the ghost when called for, then takes the trigger off the map.
    void finish();

    bool _spent = false;
    bool _callGhost = false;
};
