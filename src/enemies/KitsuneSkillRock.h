#pragma once

#include "enemies/BossBulletPhysics.h"

// One of the fox's falling rocks: it drops at 500 px/s and breaks ("rock_broken") on the ground,
// where it stops and goes once broken. A dashing hero breaks it unhurt: it falls on slowly, small
// and touching nothing more. A hero who is not dashing takes its hit as an enemy attack (a dash or
// invisibility avoids it) and it falls on. A rock that has fallen below the map is taken away.
class KitsuneSkillRock : public BossBulletPhysics {
public:
    static constexpr const char* kSkeleton = "rock_broken";
    static constexpr float kFallSpeed = 500.0f;
    static constexpr float kBrokenFallSpeed = 150.0f;

    ENGINE_CREATE_FUNC(KitsuneSkillRock)

    void lazyInit() override;
    void initImage() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    bool _shrunk = false;
    bool _broken = false;

protected:
    void onUpdate(float dt) override;
    void resetForReuse() override;
    // Plays the break; true when the animation's end will take the rock away.
    bool breakUp(bool removeWhenBroken);
};
