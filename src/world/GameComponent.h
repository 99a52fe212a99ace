#pragma once

#include <string>

#include "engine/nodes/Component.h"
#include "engine/nodes/Node.h"

// The root of every game component. It carries the one-time initialisation: `lazyInit` runs once,
// when the stage map has been built or at the latest right before the component's first update,
// so that it can rely on its node and every sibling being attached.
//
// The engine calls `update` on every component of a running node each frame. The root keeps that
// entry for itself (it is final): it runs `lazyInit` first when nobody has yet, then hands the
// frame to `onUpdate`, which is what game components override for their per-frame work.
class GameComponent : public engine::Component {
public:
    virtual void lazyInit() {}

    void update(float dt) final;
    bool isInitialized() const { return _initialized; }

protected:
    virtual void onUpdate(float dt);
    // Runs lazyInit unless it already ran (or is running) for this component.
    void runLazyInitOnce();

    bool _initialized = false;
};

// Attaches a new T under `name` (T's own kName by default) and hands it back; null when the node
// already has a component of that name, when the component cannot be created, or when the node
// refuses it. The first component of a name always stays in place.
template <class T>
T* attachComponent(engine::Node* node, const std::string& name = T::kName) {
    if (!node || node->getComponent(name)) return nullptr;
    T* component = T::create();
    if (!component) return nullptr;
    component->setName(name);
    return node->addComponent(component) ? component : nullptr;
}
