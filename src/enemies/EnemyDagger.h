#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "enemies/EnemyAI.h"

// The dagger enemy (type 106): it throws a dagger on a rope along the line to the hero, up to its
// "attack_radius", and pulls it back twice as fast; its attack box rides on the dagger's tip. Its
// attack animation ("active") loops while the hero stays within the circle of that radius around
// its hand, and each "throw" event after the attack pause throws once. A dagger still out when the
// enemy dies finishes its trip and hurts the hero along its line until it is back.
class EnemyDagger : public EnemyAI {
public:
    static constexpr int kType = 106;
    static constexpr const char* kRopeFrame = "enemy_dagger_rope";
    static constexpr const char* kWeaponFrame = "enemy_dagger_weapon";

    ENGINE_CREATE_FUNC(EnemyDagger)

    void lazyInit() override;
    void updateEnemy(float dt) override;
    void onSpineEvent(const std::string& eventName) override;
    void onEndAnimation(int state) override;
    void onLeaveState(int left, int entered) override;
    bool checkWallAhead(bool towardsTarget) override;
    void attackTarget() override;
    bool checkTargetOnAttackRange() override;
    void updateAttackBox() override;
    void onEnemyDie() override;

    // Moves a dagger that is out along its trip (out, then back twice as fast).
    void updateThrowDagger(float dt);
    // Throws at the last aim (set by the vision test).
    void throwDaggerToTarget();
    // A dead enemy's dagger that is still out hurts the hero on its line.
    void attackAfterDie();

    bool isDaggerOut() const { return _throwTime > 0.0f; }
    float getAttackRadius() const { return _attackRadius; }
    float getDaggerSpeed() const { return _daggerSpeed; }
    float getThrowTime() const { return _throwTime; }
    float getThrowProgress() const { return _throwProgress; }
    int getThrowDirection() const { return _throwDirection; }
    const engine::Vec2& getDaggerOffset() const { return _daggerOffset; }
    const engine::Vec2& getDaggerTip() const { return _daggerTip; }
    engine::Sprite* getRopeSprite() const { return _ropeSprite.get(); }
    engine::Sprite* getWeaponSprite() const { return _weaponSprite.get(); }
    // How far the dagger is from the hand now, in pixels.
    float daggerLength() const { return _throwProgress * _daggerSpeed; }

    engine::Vec2 _aimPoint;
    engine::Vec2 _aimOrigin;

protected:
    // The dagger is back in the hand (or never left it): the attack ends.
    void endThrow();
    void showDagger(bool visible);
    // The rope's angle, in the sprite's clockwise degrees.
    float ropeRotation() const;

    float _attackRadius = 0.0f;
    // px/s, doubled for the way back.
    float _daggerSpeed = 100.0f;
    float _throwTime = 0.0f;
    float _throwProgress = 0.0f;
    int _throwDirection = 1;
    // The hand, relative to the node, for the enemy facing right.
    engine::Vec2 _daggerOffset;
    // The tip of the dagger relative to the node, for the enemy facing right.
    engine::Vec2 _daggerTip;
    // The attack box's outline while the dagger is out ("weapon_shape"), read once.
    std::vector<engine::Vec2> _weaponShape;
    engine::RefPtr<engine::Sprite> _ropeSprite;
    engine::RefPtr<engine::Sprite> _weaponSprite;
};
