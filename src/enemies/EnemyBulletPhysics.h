#pragma once

#include "objects/PlayerBulletPhysics.h"

namespace engine {
class Sprite;
}

// The base of every enemy and boss projectile: the hero's thrown weapon turned against the hero.
// It flies straight without gravity, hurts the hero on contact, is spent on the hero and on
// ground, and leaves the stage when it leaves the screen. Enemy bodies and other enemy attacks
// are not in its way: it passes through them (its own shooter's body too). Its creator sets the
// shape (a radius or a polygon), the velocity and the hit before the projectile's one-time
// initialisation; each kind draws its own picture.
class EnemyBulletPhysics : public PlayerBulletPhysics {
public:
    static constexpr std::uint16_t kMask = 0x0027;  // player, enemy, ground, enemy attack

    ENGINE_CREATE_FUNC(EnemyBulletPhysics)
    EnemyBulletPhysics();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void initImage() override;

    bool isSpent() const { return _spent; }

protected:
    void buildFlyingBody();
    // Hidden now; the node and its trail leave after the step, once.
    void spend();
    // The picture (when there is one) on the projectile and a thin 0.07 s streak of that texture
    // on its layer, half the picture behind the centre, at the tail.
    void showWithStreak(engine::Sprite* picture, const char* streakTexture);
};
