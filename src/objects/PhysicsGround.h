#pragma once

#include <vector>

#include "engine/nodes/Sprite.h"
#include "objects/ObjectComponent.h"
#include "world/ObjectManager.h"

// Solid ground (map objects of type 0): the block the hero, the enemies and the drops stand on and
// the hero slides down. A box or a polygon with a stretched, dark-tinted picture, optional ice on
// one or both side faces (where the hero cannot wall-slide), optionally destroyed by a thrown
// weapon, and carrying what stands on it when it is moved. The base of the dropping, moving,
// hidden and slowing grounds. The stage's left and top boundary walls are grounds too.
//
// Grounds take no part in the activation area: they stay visible with active bodies.
class PhysicsGround : public ObjectComponent {
public:
    static constexpr ObjectType kType = 0;
    static constexpr float kFriction = 1.0f;
    static constexpr const char* kImpactSound = "sfx_impact_land_shuriken";
    // Ice pictures on one face at most, whatever heights the map gives (far taller than a stage).
    static constexpr int kMaxIcePerFace = 1024;

    // Which side faces carry ice ("slippery_side").
    enum SlipperySide : int { kNoIce = 0, kIceRight = 1, kIceLeft = 2, kIceBoth = -1 };

    ENGINE_CREATE_FUNC(PhysicsGround)
    PhysicsGround();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    // Moves the ground and carries the bodies resting on it by the same distance.
    void setBodyTransform(const engine::Vec2& position, float degrees) override;
    void initShapeAndPosition() override;

    // The picture of a box ground, with its ice.
    virtual void initImage();
    // One ice picture per 32 px of the face, over no more of it than the stage map is high.
    virtual void initSlipperySideImage(bool rightFace);
    // The picture of a polygon ground, clipped to the outline. Moves every point 1 px away from the
    // outline's centre: the body is built from the moved points, so the picture never shows a seam.
    virtual void initImage(std::vector<engine::Vec2>& points);
    virtual void setImageScale(const engine::Size& size);
    virtual void initWithSize(const engine::Size& size);
    virtual void initWithPolygon(const std::vector<engine::Vec2>& points);

    int getSlipperySide() const { return _slipperySide; }
    bool canDestroy() const { return _canDestroy; }
    engine::Sprite* getImage() const { return _image; }
    const std::vector<engine::Vec2>& getPolygon() const { return _polygon; }

    // Whether Box2D takes the outline as a polygon fixture: 3 to 8 points in convex order.
    static bool isConvexOutline(const std::vector<engine::Vec2>& points);

protected:
    void onUpdate(float dt) override;
    // Every fixture of the body gets the ground's friction (after any change still waiting).
    void applyGroundFriction();
    // The ice pictures of the faces "slippery_side" names.
    void initIceFaces();

    engine::Sprite* _image = nullptr;  // a child of the node (or of its clipping node)
    std::vector<engine::Vec2> _polygon;
    int _slipperySide = kNoIce;
    bool _canDestroy = false;
};
