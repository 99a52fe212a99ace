#pragma once

#include <string>
#include <vector>

#include "world/GameComponent.h"

// The base of the game's components: sibling lookup, facing, and the map-build protocol that
// holds back every one-time initialisation until the whole stage exists.
//
// Between startMapInit and endMapInit every BaseComponent constructed is queued; endMapInit then
// initialises them in construction order (including those constructed by an earlier lazyInit in
// the same pass).
class BaseComponent : public GameComponent {
public:
    static void startMapInit();
    static void endMapInit();
    static bool isMapInitOpen() { return _mapInitOpen; }

    BaseComponent();
    ~BaseComponent() override;

    // Runs lazyInit at once unless it already ran.
    virtual void initComponent();
    // The owner's component of that name; null without an owner or such a component.
    virtual engine::Component* getComponent(const std::string& name) const;
    template <class T>
    T* getComponent(const std::string& name) const {
        return dynamic_cast<T*>(getComponent(name));
    }
    // Adds to the owner under the component's own name; false without an owner or when refused.
    virtual bool addComponent(engine::Component* component);
    // True when the owner's horizontal scale is above 0.
    virtual bool getFaceDirection() const;
    // Keeps the size of the owner's horizontal scale and sets its sign.
    virtual void setFaceDirection(bool right);

private:
    static bool _mapInitOpen;
    // Not owning. A destroyed component leaves a null in its slot rather than shifting the
    // entries behind it, so a running endMapInit never skips one.
    static std::vector<BaseComponent*> _mapInitQueue;
};
