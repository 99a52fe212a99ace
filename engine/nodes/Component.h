#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;

// A named piece of behaviour attached to a node. Every component of a running, unpaused node
// gets update(dt) each frame, whatever its enabled flag: the flag is state for game code.
class Component : public Ref {
public:
    ENGINE_CREATE_FUNC(Component)
    ~Component() override;

    virtual bool init() { return true; }
    virtual void update(float dt);
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void onAdd() {}
    virtual void onRemove() {}

    bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    // Called by the owning node when the component is added or removed.
    void setOwner(Node* owner) { _owner = owner; }

public:
    Component() = default;

protected:

    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
};

}  // namespace engine
