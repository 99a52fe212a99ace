#pragma once

#include "objects/ObjectComponent.h"
#include "world/ObjectManager.h"

// An invisible area (map objects of type 20000) that starts one of the in-stage tutorials, named
// by its "tutorial" property, when the hero walks into it. The stage builds it only while that
// tutorial is pending. Spent on the hero's first touch, whatever it showed; it leaves the map
// right after the physics step.
class ObjectTutorial : public ObjectComponent {
public:
    static constexpr ObjectType kType = 20000;
    // The first lesson, whose trigger marks the beginning of the tutorials.
    static constexpr int kFirstTutorial = 1;
    // The last lesson, whose touch marks their completion.
    static constexpr int kLastTutorial = 13;

    ENGINE_CREATE_FUNC(ObjectTutorial)

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    int getTutorial() const;
    bool isSpent() const { return _spent; }

protected:
    bool _spent = false;
};
