#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "enemies/EnemyPhysics.h"
#include "world/HitInfo.h"

class EnemyAnimation;
class EnemySound;
class EnemyState;
class PlayerAttackBoxPhysics;
class PlayerPhysics;
class StateComponent;

// The brain of every enemy, supporter and boss, attached under PhysicsComponent::kName over its
// body. Its virtual operations are the enemy protocol, in this order; every enemy kind overrides
// some of them. Hits reach an enemy only through `hit` and `bulletHit`.
//
// This is the protocol with the answers of the base brain that the hero and the level rely on
// (not a boss, not killed by a dash, no shadow, dead with its state component, its body size).
// The per-frame brain (perception, patrol, charge, attack), the hit reactions and the death
// sequence are the enemies' own; until they come, those operations do nothing.
class EnemyAI : public EnemyPhysics {
public:
    ENGINE_CREATE_FUNC(EnemyAI)
    EnemyAI();

    void lazyInit() override;

    // ---- the protocol, in order
    virtual void die();
    virtual bool isDead();
    virtual void hit(HitInfo& hit, const engine::Vec2& contactPoint);
    virtual void bulletHit(HitInfo& hit, PhysicsComponent* weapon);
    virtual bool isBoss();
    virtual bool isCreateGoldAfterDie();
    virtual bool isDieByDash();
    virtual bool isEnemyShadow();
    virtual void onEnemyDie();
    virtual void dropResources();
    virtual engine::Size getBodyEnemy();
    virtual bool checkInScreen();
    virtual void onInScreen();
    virtual void onOutScreen();
    virtual bool removeOutScreen();
    virtual void updateTarget();
    virtual bool checkTargetOnVision();
    virtual bool checkTargetOnAttackRange();
    virtual void updateTargetInVision();
    virtual void updateTargetOutVision();
    virtual void updateMoving();
    virtual bool checkMovingOnGround();
    virtual bool checkMovingOnGroundWithoutTrap();
    virtual void checkOnMovingPath();
    virtual void updateEnemy(float dt);
    virtual bool checkWallAhead(bool towardsTarget);
    virtual void attackTarget();
    virtual void faceToTarget();
    virtual void onSpineEvent(const std::string& eventName);
    virtual void onEndAnimation(int state);
    virtual void enableAttackBox();
    virtual void disableAttackBox();
    virtual void updateAttackBox();
    virtual void slowInTime(float slowPercent, float seconds);
    // True when the configured "move_path" holds exactly two numbers.
    virtual bool canMove();

    // Hit points left as a percentage of the configured ones.
    float getHPPercent() const;
    void setHP(float hp);
    int getHP() const { return _hp; }

    engine::Node* _target = nullptr;
    StateComponent* _targetState = nullptr;
    PlayerPhysics* _targetPhysics = nullptr;
    bool _targetInVision = false;
    bool _targetInAttackRange = false;
    EnemyState* _state = nullptr;
    PlayerAttackBoxPhysics* _attackBox = nullptr;
    EnemyAnimation* _animation = nullptr;
    EnemySound* _sound = nullptr;
    int _hp = 0;
    bool _charging = false;
    bool _attacking = false;
    bool _poisoned = false;
    float _attackCooldown = 0.0f;
    float _chargeTimer = 0.0f;
    float _slowTimer = 0.0f;
    float _holdTimer = 0.0f;
    float _faceTimer = 0.0f;
    float _freezeTime = 0.0f;
    float _slowPercent = 0.0f;
    engine::Vec2 _startPosition;
    float _lastPathX = 0.0f;
    engine::Vec2 _deathPosition;
    engine::Rect _screenRect;
    int _moveMode = 0;

protected:
    void onUpdate(float dt) override;
    int configuredHP() const;
};
