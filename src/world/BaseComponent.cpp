/*
 * Queues components constructed while a map is being built and initialises them together at the
 * end; the other methods work through the owner node and do nothing, or return null or false,
 * without one.
 */
#include "world/BaseComponent.h"

#include <algorithm>
#include <cmath>

bool BaseComponent::_mapInitOpen = false;
std::vector<BaseComponent*> BaseComponent::_mapInitQueue;

void BaseComponent::startMapInit() {
    _mapInitOpen = true;
    _mapInitQueue.clear();
}

void BaseComponent::endMapInit() {
    // The length is read again after every call: a lazyInit may construct further components.
    for (std::size_t i = 0; i < _mapInitQueue.size(); ++i) {
        if (BaseComponent* component = _mapInitQueue[i]) component->initComponent();
    }
    _mapInitQueue.clear();
    // Closed only after the loop, so that components constructed by a lazyInit still join the
    // queue being worked through.
    _mapInitOpen = false;
}

BaseComponent::BaseComponent() {
    if (_mapInitOpen) _mapInitQueue.push_back(this);
}

BaseComponent::~BaseComponent() {
    std::replace(_mapInitQueue.begin(), _mapInitQueue.end(), this, static_cast<BaseComponent*>(nullptr));
}

void BaseComponent::initComponent() { runLazyInitOnce(); }

engine::Component* BaseComponent::getComponent(const std::string& name) const {
    return _owner ? _owner->getComponent(name) : nullptr;
}

bool BaseComponent::addComponent(engine::Component* component) {
    return _owner && component && _owner->addComponent(component);
}

bool BaseComponent::getFaceDirection() const { return _owner && _owner->getScaleX() > 0.0f; }

void BaseComponent::setFaceDirection(bool right) {
    if (!_owner) return;
    // Dropping the old sign first makes repeated calls harmless: -0.5 turned right gives 0.5, and
    // again 0.5.
    const float size = std::fabs(_owner->getScaleX());
    _owner->setScaleX(right ? size : -size);
}
