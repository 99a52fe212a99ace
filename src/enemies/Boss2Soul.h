#pragma once

#include "engine/base/Geometry.h"
#include "enemies/BossBulletPhysics.h"

// The soul-hook boss's soul: a ghost that appears ("appear", harmless and still), then flies
// straight on its launch velocity through ground and walls. Touching the living hero it stuns him
// ("hookedPlayer": the boss drags him in) and goes; a dead hero only stops the boss waiting
// ("boss_wait_end"). It goes 3.5 s after it was made, or at once when the boss has died (the
// hero's `vulnerable` cleared). Its end always tells the boss to stop waiting.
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
};
