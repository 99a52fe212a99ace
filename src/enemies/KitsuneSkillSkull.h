#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "enemies/BossBulletPhysics.h"

class PlayerPhysics;

// One of the fox's skulls: it flies down at a slant (250 to 400 px/s sideways in its facing,
// 200 px/s down) and where it lands it lies as a poison puddle for 20 s. Touching the hero, in the
// air or as a puddle, it hurts him as an enemy attack (a dash or invisibility avoids it) and goes.
// A puddle on a dropping, moving or hidden ground goes when the hero revives.
class KitsuneSkillSkull : public BossBulletPhysics {
public:
    static constexpr const char* kSkeleton = "skull";
    static constexpr float kPuddleSeconds = 20.0f;
    static constexpr std::uint16_t kSpecialGroundMask = 0x0077;

    ENGINE_CREATE_FUNC(KitsuneSkillSkull)

    void lazyInit() override;
    void initImage() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    bool _reshaped = false;
    bool _landed = false;
    bool _onMovingGround = false;
    PlayerPhysics* _hero = nullptr;

protected:
    void onUpdate(float dt) override;
    void resetForReuse() override;
    void buildKeptImages() override;
    void playAnimations(spine::SkeletonAnimation* skeleton) override;
    void land();
    // The puddle's 20 s and its end (made once).
    engine::Action* puddleTime();

    // The puddle's 20 s and its end, made at the first landing and run again at each.
    engine::RefPtr<engine::Action> _puddleTime;
};
