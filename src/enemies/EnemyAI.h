#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "enemies/EnemyPhysics.h"
#include "enemies/ProjectilePool.h"
#include "world/GetObjectByRect.h"
#include "world/HitInfo.h"

class EnemyAnimation;
class EnemyAttackBoxPhysics;
class EnemySound;
class EnemyState;
class PlayerBulletPhysics;
class PlayerPhysics;
class StateComponent;

// The brain of every enemy, supporter and boss, attached under PhysicsComponent::kName over its
// body. Each frame it decides whether the enemy is on screen (it sleeps off screen), whether the
// time stop freezes it, whether it sees the hero, and whether to patrol, charge or attack; hits
// reach it only through `hit` and `bulletHit`, and it dies, drops its loot and counts as a kill.
//
// Its virtual operations are the enemy protocol, in this order; every enemy kind, supporter and
// boss overrides some of them and keeps the base behaviour of the rest. The skeleton's
// "start_attack"/"end_attack" events switch the attack box: the base brain never switches it on by
// itself, kinds do it in onSpineEvent.
//
// The death sequence runs once per life: `deathStarted` is set by onEnemyDie and keeps hit, a
// boss's own hit handling and outside callers of onEnemyDie off the enemy until a kind that
// revives clears it.
class EnemyAI : public EnemyPhysics {
public:
    // How far beyond the visible window an enemy still runs its brain.
    static constexpr float kAwakeMarginX = 400.0f;
    static constexpr float kAwakeMarginY = 120.0f;

    ENGINE_CREATE_FUNC(EnemyAI)
    EnemyAI();
    ~EnemyAI() override;

    void lazyInit() override;

    // ---- the protocol, in order
    virtual void die();
    virtual bool isDead();
    // The point is in the enemy's parent's space; zero for none.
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
    // The state machine left a state for another: what the state began ends with it, also when
    // its animation never got to its end or its events (an attack cut short ends as one played
    // out). Must not change the state.
    virtual void onLeaveState(int left, int entered);

    // Hit points left as a percentage of the configured ones; 0 when none are configured.
    float getHPPercent() const;
    void setHP(float hp);
    int getHP() const { return _hp; }
    EnemyAttackBoxPhysics* getAttackBox() const { return _attackBox; }
    EnemyState* getState() const { return _state; }
    EnemyAnimation* getAnimation() const { return _animation; }
    EnemySound* getSound() const { return _sound; }

    engine::Node* _target = nullptr;
    StateComponent* _targetState = nullptr;
    PlayerPhysics* _targetPhysics = nullptr;
    bool _targetInVision = false;
    bool _targetInAttackRange = false;
    EnemyState* _state = nullptr;
    EnemyAttackBoxPhysics* _attackBox = nullptr;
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
    // The death sequence of this life has begun.
    bool _deathStarted = false;

protected:
    void onUpdate(float dt) override;
    int configuredHP() const;
    // Hit points left as a fraction of the configured ones, from 0 up; 0 when none are configured.
    float hpRatio() const;
    // Takes the hero EnemyManager holds now (the stage may have none, or a new one).
    void refreshTarget();
    // The rectangle in the node's own coordinates (x forward) as it lies in the parent's.
    engine::Rect rectInParent(const engine::Rect& rect) const;
    void setEnemyState(int state);
    // Enters the state even when it is the current one, so a one-shot starts again.
    void restartEnemyState(int state);
    int currentState() const;
    float facingSign() const { return getFaceDirection() ? 1.0f : -1.0f; }
    void zeroVelocity();
    void setHorizontalVelocity(float vx);
    // After an attack with no pause: run at a hero in sight, else walk, else stand.
    void resumeAfterAttack();
    // The melee kinds' events: "start_attack" switches the attack box on, "end_attack" off.
    void switchAttackBoxByEvent(const std::string& eventName);
    // Whether a ray (pixels) meets a ground fixture; every fixture is looked at.
    bool groundOnRay(const engine::Vec2& from, const engine::Vec2& to);
    // Whether ground lies under a 5 x 5 px square at the feet, its near edge that far ahead of the
    // body's centre in the facing direction.
    bool groundAhead(float nearEdge);
    void showCriticalText(const engine::Vec2& point);
    void postBossRatio();
    // Sends a projectile of that kind from the enemy (launchProjectile): one its layer's pool kept,
    // else a new one. Null when it cannot.
    template <class Projectile>
    engine::Node* shootProjectile(const engine::Vec2& offset, const engine::Vec2& velocity,
                                  const std::vector<engine::Vec2>& outline) {
        Projectile* projectile = ProjectilePool::take<Projectile>(_owner ? _owner->getParent() : nullptr);
        return projectile ? launchProjectile(projectile->getOwner(), projectile, offset, velocity, outline) : nullptr;
    }
    // Places and launches a projectile's node: the offset and velocity (for the enemy facing
    // right) and the outline (for a projectile flying right) mirror with the enemy's facing; it
    // hurts with the enemy's hit and goes on the enemy's layer at the enemy's z order (last of that
    // order). Null when the enemy is on no layer.
    engine::Node* launchProjectile(engine::Node* node, PlayerBulletPhysics* projectile, const engine::Vec2& offset,
                                   const engine::Vec2& velocity, const std::vector<engine::Vec2>& outline);
    // For callables that may outlive this brain (skeleton listeners): null once it is gone.
    std::weak_ptr<EnemyAI*> weakSelf() const { return _self; }

    GetObjectByRect _groundQuery;

private:
    // Lets the state machine's listeners find out whether this brain still exists.
    std::shared_ptr<EnemyAI*> _self;
};
