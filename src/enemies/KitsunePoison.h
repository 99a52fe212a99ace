#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "enemies/BossBulletPhysics.h"


class PlayerPhysics;

// The fox's poison smoke: a flat cloud under the boss for 2.5 s that hurts the hero as an enemy
// attack when he steps in and again every frame he stands in it (a dash or invisibility avoids
// each of those hits, not the next one).
class KitsunePoison : public BossBulletPhysics {
public:
    static constexpr const char* kSkeleton = "smoke_tail_attack";
    static constexpr float kSeconds = 2.5f;

    ENGINE_CREATE_FUNC(KitsunePoison)

    void lazyInit() override;
    void initImage() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void onEndContact(b2Fixture* other, b2Contact* contact) override;

    bool _touchingHero = false;
    PlayerPhysics* _hero = nullptr;

protected:
    void onUpdate(float dt) override;
    void resetForReuse() override;
    void playAnimations(spine::SkeletonAnimation* skeleton) override;

    // Its 2.5 s and its end, made once and run again each life.
    engine::RefPtr<engine::Action> _lifeTime;
};
