#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "spine/SkeletonAnimation.h"
#include "world/GetObjectByRect.h"
#include "world/HitInfo.h"
#include "world/PhysicsComponent.h"

// The bomb the hero throws: a spinning skeleton on a sensor body that flies in an arc (its own
// fall of 10 px/s per frame, not the world's gravity), explodes on the first ground or enemy it
// touches, hits every enemy within a square around it once, plays the explosion and removes
// itself. A bomb that touches nothing goes once it falls below y -20.
class PlayerBombPhysics : public PhysicsComponent {
public:
    static constexpr const char* kSkeleton = "item_boom";
    static constexpr const char* kExplosionSound = "sounds/ingame/bomb_explosive.mp3";
    static constexpr float kBlastSize = 150.0f;
    static constexpr int kBlastDamage = 50;
    static constexpr float kFallPerFrame = 10.0f;
    static constexpr int kLanded = 4;

    ENGINE_CREATE_FUNC(PlayerBombPhysics)
    PlayerBombPhysics();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    virtual void initImage();
    virtual void setMove(const engine::Vec2& velocity);
    virtual void setRadius(float radius);
    // Kept for the thrown-weapon interface; a bomb shows its own skeleton.
    virtual void setImage(const std::string& name, float scale);
    virtual void setPolygon(const std::vector<engine::Vec2>& points, int direction);
    // Kept for the thrown-weapon interface; the explosion has its own hit.
    virtual void setHitInfo(const HitInfo& hit);
    // The explosion over a square of that side centred on the bomb.
    virtual void attack(float size);

    bool hasExploded() const { return _exploded; }
    int getLandedState() const { return _landedState; }
    const engine::Vec2& getMoveVelocity() const { return _velocity; }
    float getRadius() const { return _radius; }
    const std::vector<engine::Vec2>& getPolygon() const { return _polygon; }
    spine::SkeletonAnimation* getSkeleton() const { return _skeleton.get(); }

protected:
    void onUpdate(float dt) override;
    void removeBomb();

    float _radius = -1.0f;
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;
    std::vector<engine::Vec2> _polygon;
    engine::Vec2 _velocity;
    GetObjectByRect _objectQuery;
    int _landedState = 0;
    bool _exploded = false;
    std::string _image;
    float _imageScale = 1.0f;
    HitInfo _hitInfo;
};
