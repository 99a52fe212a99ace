#pragma once

#include <string>

#include "engine/base/Color.h"
#include "world/SpineComponent.h"

namespace spine {
class Slot;
}
class EnemyConfig;
class PhysicsComponent;

// The skeleton component of every enemy, attached under SpineComponent::kName. Only the skeleton
// data is loaded when the enemy is initialised; the skeleton node itself is made when the enemy
// first comes on screen. It also finds the attack-box slots of the current skeleton, shows the
// hit effects and blinks the poison tint.
class EnemyAnimation : public SpineComponent {
public:
    static constexpr const char* kBloodEffect = "effect_blood";
    static const engine::Color3B kPoisonBloodColor;
    static const engine::Color3B kPoisonTint;

    ENGINE_CREATE_FUNC(EnemyAnimation)

    void lazyInit() override;

    // Makes the configured skeleton, once per enemy, and makes it current.
    virtual void initAnimation();
    virtual void setAnimationTimeScale(float timeScale);
    virtual spine::Slot* getSlotAttackBox();
    virtual spine::Slot* getSlotAttackBox2();
    // A blood splash at that height above the feet (half the body when 0 or less).
    virtual void showEffectHit(float height);
    virtual void showEffectHitPoison(float height);
    virtual void selectSpineData(int index);
    virtual void addNewSpine(const std::string& name, int index);
    // Blinks the current skeleton green, once a second, until disableAnimToxic.
    virtual void animToxic();
    virtual void disableAnimToxic();

    bool isAnimationInitialised() const { return _initialised; }

protected:
    void findAttackSlots();
    void showBlood(float height, const engine::Color3B& color);

    bool _initialised = false;
    spine::Slot* _slotAttackBox = nullptr;
    spine::Slot* _slotAttackBox2 = nullptr;
    PhysicsComponent* _brain = nullptr;
    EnemyConfig* _config = nullptr;
};
