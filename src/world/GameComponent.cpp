#include "world/GameComponent.h"

void GameComponent::update(float dt) {
    runLazyInitOnce();
    onUpdate(dt);
}

void GameComponent::onUpdate(float) {}

void GameComponent::runLazyInitOnce() {
    if (_initialized) return;
    // Set first, so a lazyInit that reaches this component again (through a sibling) cannot
    // start it a second time.
    _initialized = true;
    lazyInit();
}
