#pragma once

#include "enemies/EnemyBulletPhysics.h"
#include "world/GetObjectByRect.h"

namespace spine {
class SkeletonAnimation;
}

// A suicide bomber's bomb (also placed on maps as type 110): a solid ball that falls, comes to rest
// on the ground and explodes a moment later. Touching it does nothing; its blast kills every enemy
// in a square around it and hits the hero there. Like every projectile it leaves the stage, without
// exploding, once it is off screen.
class BoomPhysics : public EnemyBulletPhysics {
public:
    static constexpr int kType = 110;
    static constexpr const char* kSkeleton = "bomb";
    static constexpr float kFuseSeconds = 0.1f;
    static constexpr float kBlastSize = 200.0f;
    static constexpr float kRadius = 10.0f;

    ENGINE_CREATE_FUNC(BoomPhysics)
    BoomPhysics();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void initImage() override;

    // The blast over the bomb's square.
    virtual void attack();

    // A blast over the square of that side centred on the point (parent coordinates): every enemy
    // with a body in it dies at once, whatever its hit points, unless its death has begun already
    // or it is a boss (whose own rules decide its hits); the hero, when its body is in it, is hit
    // with the record. Each body counts once.
    static void blast(GamePhysicsWorld* world, GetObjectByRect& query, const engine::Vec2& centre, float side,
                      const HitInfo& hit);

    void setBlastSize(float side) { _blastSize = side; }
    float getBlastSize() const { return _blastSize; }
    float getFuseTime() const { return _fuseTime; }
    spine::SkeletonAnimation* getSkeleton() const { return _skeleton; }

protected:
    void onUpdate(float dt) override;
    void explode();

    GetObjectByRect _areaQuery;
    float _fuseTime = kFuseSeconds;
    // Side of the blast square, px.
    float _blastSize = kBlastSize;
    spine::SkeletonAnimation* _skeleton = nullptr;  // a child of the node
};
