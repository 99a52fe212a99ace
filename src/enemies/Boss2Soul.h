#pragma once

#include "engine/base/Geometry.h"
#include "enemies/BossBulletPhysics.h"

// The soul-hook boss's soul: a ghost that appears ("appear", harmless and still), then flies
// straight on its launch velocity through ground and walls. Touching the living hero it stuns him
// ("hookedPlayer": the boss drags him in) and goes; a dead hero only stops the boss waiting
// ("boss_wait_end"). It goes 3.5 s after it was made, or at once when the boss has died (the
// hero's `vulnerable` cleared). Its end always tells the boss to stop waiting: in the frame it
// goes, after the boss's own frame, as its destruction told it when souls were not kept.
class Boss2Soul : public BossBulletPhysics {
public:
    static constexpr const char* kSkeleton = "namahage_boss_ghost";
    static constexpr float kLifeSeconds = 3.5f;

    ENGINE_CREATE_FUNC(Boss2Soul)
    ~Boss2Soul() override;

    void lazyInit() override;
    void initImage() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    // It may hook: its "appear" has played.
    bool _armed = false;

protected:
    void onUpdate(float dt) override;
    void onPark() override;
    void resetForReuse() override;
    void playAnimations(spine::SkeletonAnimation* skeleton) override;
    void fly();
    // Tells the boss of an end not yet told.
    void tellEnd();

    // Its life, counted from the frame after its initialisation as a timer set then counts.
    double _lifeElapsed = 0.0;
    bool _lifeCounting = false;
    bool _endUntold = false;
};
