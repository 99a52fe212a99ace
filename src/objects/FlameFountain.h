#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "objects/TrapComponent.h"
#include "world/ObjectManager.h"

// A fire fountain (type 51): a solid block the hero stands on, shooting a column of fire upwards
// from the top of its picture every "duration" + "delay" seconds once activated ("is_activate",
// or a lever or activation box). The column grows at "fire_start_speed" to "fire_max_height",
// burns for "duration" seconds, then detaches and rises away at "fire_end_speed"; only the column
// hurts, through the trap attack box, with the fire death. It keeps its cycle anywhere on the map.
class FlameFountain : public TrapComponent {
public:
    static constexpr ObjectType kType = 51;
    static constexpr const char* kFrame = "flame_fountain";
    static constexpr const char* kParticles = "particles/fire_trap.plist";
    // The height of column the particle file is made for.
    static constexpr float kParticleColumn = 430.0f;
    static constexpr float kStartWait = 0.5f;
    static constexpr const char* kBurstSound = "sfx_dragonfire_atk";
    static constexpr const char* kLoopSound = "sfx_dragonfire_loop";
    static constexpr const char* kImpactSound = "sfx_impact_stone_shuriken";
    static constexpr float kLoopSoundDelay = 1.0f;
    static constexpr int kLoopSoundActionTag = 5101;

    ENGINE_CREATE_FUNC(FlameFountain)
    FlameFountain();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    bool activeOutScreen() override;
    void onInScreen() override;
    void onOutScreen() override;
    void updateObject(float dt) override;

    virtual void initAnimation();
    virtual void enableAttackBox();
    virtual void disableAttackBox();
    virtual void updateAttackBox();
    // Grows or shrinks the column by a frame.
    void updateBox(float dt);

    TrapAttackBoxPhysics* getAttackBox() const { return _attackBox; }
    engine::ParticleSystemQuad* getFire() const { return _fire; }
    const engine::Rect& getFireRect() const { return _fireRect; }
    bool isBurning() const { return _burning; }
    float getFireBaseY() const { return _fireBaseY; }
    float getParticleBaseSpeed() const { return _particleBaseSpeed; }

protected:
    TrapAttackBoxPhysics* _attackBox = nullptr;  // a sibling component, owned by the node
    engine::ParticleSystemQuad* _fire = nullptr;  // a child of the node
    engine::Rect _fireRect;
    float _delay = 0.0f;
    float _duration = 0.0f;
    float _cycleTimer = 0.0f;
    float _startWait = kStartWait;
    float _fireBaseY = 0.0f;
    float _growSpeed = 0.0f;
    float _shrinkSpeed = 0.0f;
    float _fireWidth = 0.0f;
    float _fireMaxHeight = 0.0f;
    float _particleBaseSpeed = 0.0f;
    bool _burning = false;
    // The wait before the burning loop sounds, made once and run again at each burst.
    engine::RefPtr<engine::Action> _loopSoundStart;
};
