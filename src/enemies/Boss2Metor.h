#pragma once

#include "engine/base/Geometry.h"
#include "enemies/BossBulletPhysics.h"

// One bolt of the soul-hook boss's meteor rain: it strikes a column 80 px wide and 380 px high
// above its feet at the event of its "lightning" animation, hurting the hero it meets there with
// an electric hit that no dash or invisibility avoids, and is spent on anything it touches (the
// living hero, ground, other enemy projectiles). It goes when the animation ends, when the hero
// dies or revives, and when the boss has died.
class Boss2Metor : public BossBulletPhysics {
public:
    static constexpr const char* kSkeleton = "namahage_boss_lightning";
    static constexpr float kColumnWidth = 80.0f;
    static constexpr float kColumnHeight = 380.0f;

    ENGINE_CREATE_FUNC(Boss2Metor)

    void lazyInit() override;
    void initImage() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    bool hasStruck() const { return _struck; }

protected:
    void onUpdate(float dt) override;
    void resetForReuse() override;
    void playAnimations(spine::SkeletonAnimation* skeleton) override;
    void strike();

    bool _struck = false;
};
