#pragma once

#include <string>
#include <vector>

#include "objects/ObjectComponent.h"
#include "world/ObjectManager.h"

// An invisible area (map objects of type 13) that, when the hero walks into it, activates a list
// of other map objects (a dropping or moving ground, a trap waiting for activation) and may post a
// named event. Armed from the start whatever "auto_activate" says, it fires once, and again only
// after something activates it again (another box or a lever that lists it).
//
// The firing runs right after the physics step: its targets change their bodies' types and set
// velocities, which inside the step would wait and could be lost. Targets are named by map id and
// looked up at the firing; ids whose object is gone are skipped.
class ActivateBox : public ObjectComponent {
public:
    static constexpr ObjectType kType = 13;

    ENGINE_CREATE_FUNC(ActivateBox)
    ActivateBox();

    void lazyInit() override;
    // The box covers the map rectangle exactly: the node is its bottom-left corner.
    void initShapeAndPosition() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    const std::vector<int>& getTargetIds() const { return _targets; }
    const std::string& getEventName() const { return _eventName; }
    bool isAutoDelete() const { return _autoDelete; }

    // Activates the map objects with these ids that are still on the map (the children of the
    // parent of `node` tagged with them), in list order.
    static void activateObjects(engine::Node* node, const std::vector<int>& ids);

protected:
    void fire();

    bool _autoDelete = true;
    std::vector<int> _targets;
    std::string _eventName;
};
