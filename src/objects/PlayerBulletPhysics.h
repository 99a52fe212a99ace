#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "world/HitInfo.h"
#include "world/PhysicsComponent.h"

// The body of what the hero throws: dynamic, weightless, with continuous collision, a circle of the
// radius when it is above 0, else the outline when it has points (else no shape), placed on its
// node and given its velocity (px/s).
void setUpThrownBody(PhysicsComponent& thrown, float radius, const std::vector<engine::Vec2>& outline,
                     const engine::Vec2& velocity);
// The outline for a throw in a direction: mirrored (each x times the direction) when it is negative.
std::vector<engine::Vec2> outlineFacing(const std::vector<engine::Vec2>& points, int direction);

// The hero's thrown weapon (shuriken, kunai and the other weapon skins): a sensor body flying in a
// straight line without gravity, drawing the weapon's picture with a light trail. It hits the
// first enemy it touches with its hit record, stops on grounds and objects, and disappears on its
// first contact or when it leaves the screen. The base of every enemy and boss projectile and of
// the sword boxes.
//
// Each weapon is its own node on the hero's layer. The setters are called after the component is
// attached and before its one-time initialisation, which builds the body before its first update.
class PlayerBulletPhysics : public PhysicsComponent {
public:
    static constexpr const char* kTrailTexture = "effect_shuriken.pvr.ccz";

    ENGINE_CREATE_FUNC(PlayerBulletPhysics)
    PlayerBulletPhysics();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;

    // The picture and the trail.
    virtual void initImage();
    // Flight velocity in px/s; flying left mirrors the picture.
    virtual void setMove(const engine::Vec2& velocity);
    virtual void setRadius(float radius);
    // An empty name keeps the picture and scale there are.
    virtual void setImage(const std::string& name, float scale);
    virtual void setStrokeWidth(float width);
    // A negative direction mirrors the outline (x times the direction).
    virtual void setPolygon(const std::vector<engine::Vec2>& points, int direction);
    virtual void setHitInfo(const HitInfo& hit);

    const HitInfo& getHitInfo() const { return _hitInfo; }
    float getRadius() const { return _radius; }
    const std::vector<engine::Vec2>& getPolygon() const { return _polygon; }
    const engine::Vec2& getMoveVelocity() const { return _velocity; }
    const std::string& getImage() const { return _image; }
    float getImageScale() const { return _scale; }
    float getStrokeWidth() const { return _strokeWidth; }
    engine::Node* getTrail() const { return _trail.get(); }

protected:
    void onUpdate(float dt) override;
    // Takes the node and its trail off the stage.
    virtual void removeFromStage();
    // Hidden at once, node and trail gone at the next action step.
    void vanish();

    float _radius = -1.0f;
    std::vector<engine::Vec2> _polygon;
    HitInfo _hitInfo;
    engine::RefPtr<engine::Node> _trail;
    engine::Vec2 _trailOffset;
    engine::Vec2 _velocity;
    std::string _image;
    float _strokeWidth = 5.0f;
    float _scale = 1.0f;
    // The weapon touched something: a second contact in the same step hits nothing more.
    bool _spent = false;
};
