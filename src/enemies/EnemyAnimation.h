#pragma once

#include "world/SpineComponent.h"

// The skeleton component of every enemy, attached under SpineComponent::kName. No skeleton is
// loaded yet when it is made; the enemy creates it when it first comes on screen.
class EnemyAnimation : public SpineComponent {
public:
    ENGINE_CREATE_FUNC(EnemyAnimation)

    bool isAnimationInitialised() const { return _initialised; }

protected:
    bool _initialised = false;
};
