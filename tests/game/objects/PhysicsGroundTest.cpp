/*
 * Checks how grounds from a map become solid bodies with pictures, and how they act on what
 * touches them. A test writes any images or type defaults it needs, then loads the map, because
 * the grounds are built during loading; after that it reads the body's fixture and the node's
 * children. Box2D works in metres at 32 px each, so body measures are multiplied by 32 before they
 * are compared with map pixels. The last tests move a ground under the hero and throw weapons at
 * destroyable ones.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "src/objects/PhysicsGround.h"
#include "src/objects/PlayerBulletPhysics.h"
#include "tests/game/objects/StageFixture.h"
#include "tests/support/LogCapture.h"

namespace objects_tests {
namespace {

class PhysicsGroundTest : public StageTest {
protected:
    // The picture sizes matter to the expected numbers: ice 32 px high decides how many pieces fit
    // on a face, and ice 8 px wide reaches 4 px past it.
    PhysicsGroundTest() {
        engine.writePng("images/ground.png", 32, 32);
        engine.writePng("images/slippery_ice.png", 8, 32);
    }
    // Gives null both when the node has left the stage and when its physics component is of
    // another kind.
    PhysicsGround* ground(int id) const {
        engine::Node* node = stage.object(id);
        return node ? node->getComponent<PhysicsGround>(PhysicsComponent::kName) : nullptr;
    }
    // The walls the stage builds itself are the first two children of the map node.
    PhysicsGround* leftWall() const {
        for (engine::Node* child : stage.mapNode()->getChildren()) {
            auto* ground = child->getComponent<PhysicsGround>(PhysicsComponent::kName);
            // The wall's node lies left of the map, at a negative x, which tells it from the
            // grounds inside the map.
            if (ground && child->getPositionX() < 0.0f) return ground;
        }
        return nullptr;
    }
    // The node's origin is the centre of a rectangular ground, so the sign of a sprite's x tells
    // which face it lies on. The ground's own picture is left out, and the order of the children
    // is kept, so index 0 is the first piece added.
    static std::vector<engine::Sprite*> iceOn(PhysicsGround* ground, bool rightFace) {
        std::vector<engine::Sprite*> ice;
        for (engine::Node* child : ground->getOwner()->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (!sprite || sprite == ground->getImage()) continue;
            if ((sprite->getPositionX() > 0.0f) == rightFace) ice.push_back(sprite);
        }
        return ice;
    }
    // The world box of the ground's polygon fixture, in pixels (without Box2D's skin).
    static b2AABB boundsOf(PhysicsGround* ground) {
        // Only the first fixture is measured. The shape's vertices are local to the body, so each
        // goes through the body's transform, and the corners come out in Box2D's metres. The
        // fixture's own box is not used because it includes the shape's skin.
        b2Fixture* fixture = ground->getBody()->GetFixtureList();
        if (!fixture || fixture->GetType() != b2Shape::e_polygon) return b2AABB{};
        const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
        b2AABB box;
        box.lowerBound = box.upperBound = b2Mul(ground->getBody()->GetTransform(), polygon->m_vertices[0]);
        for (int i = 1; i < polygon->m_count; ++i) {
            const b2Vec2 point = b2Mul(ground->getBody()->GetTransform(), polygon->m_vertices[i]);
            box.lowerBound = b2Min(box.lowerBound, point);
            box.upperBound = b2Max(box.upperBound, point);
        }
        return box;
    }
};

TEST_F(PhysicsGroundTest, ASolidBoxWithAStretchedDarkPictureAndIceOnItsFaces) {
    ASSERT_TRUE(load(MapBuilder(40, 20)
                         .ground(1, 100, 0, 200, 100, {{"slippery_side", "-1"}})
                         .ground(2, 400, 0, 64, 70, {{"slippery_side", "2"}})));
    PhysicsGround* block = ground(1);
    ASSERT_NE(block, nullptr);
    // The node is the centre of the map rectangle; the body is solid, with friction 1.
    EXPECT_EQ(block->getOwner()->getPosition(), engine::Vec2(200, 50));
    b2Fixture* fixture = block->getBody()->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_FALSE(fixture->IsSensor());
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 1.0f);
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0004);
    // Of the low eight bits this mask leaves out just 0x0008, so bodies of that category pass
    // through the ground.
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0x00F7);
    EXPECT_NEAR(boundsOf(block).lowerBound.x * 32, 100, 0.01);
    EXPECT_NEAR(boundsOf(block).upperBound.y * 32, 100, 0.01);

    engine::Sprite* picture = block->getImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getColor(), engine::Color3B(0, 7, 9));
    // The picture is 2 px larger than the 200 by 100 rectangle in each direction, so it reaches
    // one pixel past every edge.
    EXPECT_FLOAT_EQ(picture->getScaleX() * picture->getContentSize().width, 202.0f);
    EXPECT_FLOAT_EQ(picture->getScaleY() * picture->getContentSize().height, 102.0f);

    // 100 / 32 gives three ice pictures on each face; the left ones are mirrored.
    EXPECT_EQ(block->getSlipperySide(), -1);
    const std::vector<engine::Sprite*> right = iceOn(block, true), left = iceOn(block, false);
    ASSERT_EQ(right.size(), 3u);
    ASSERT_EQ(left.size(), 3u);
    // The third piece starts two pictures up from the bottom edge at -50, so at y 14. Its anchor
    // is its right edge at 104, so the 8 px picture spans 96 to 104, half of it over the face at
    // 100.
    EXPECT_EQ(right[2]->getPosition(), engine::Vec2(104, 2 * 32 - 50));
    EXPECT_EQ(left[0]->getPosition(), engine::Vec2(-104, -50));
    EXPECT_FLOAT_EQ(left[0]->getScaleX(), -1.0f);
    EXPECT_EQ(right[0]->getAnchorPoint(), engine::Vec2(1, 0));

    // Side 2 puts ice on the left face alone, where -1 puts it on both. A height of 70 px has room
    // for two whole pictures, and the remaining 6 px stay bare.
    EXPECT_TRUE(iceOn(ground(2), true).empty());
    EXPECT_EQ(iceOn(ground(2), false).size(), 2u);
}

// The first ground would take 3200 / 32 = 100 pieces, but its map is only 20 tiles high, so 20
// remain. The second fits its map with 2000 pieces and meets the fixed limit instead. In the third
// the default height gives about 3.1 billion, more than a 32-bit int holds, so the count has to be
// limited before it is turned into one.
TEST_F(PhysicsGroundTest, IceCoversNoMoreOfAFaceThanTheMapIsHighWhateverHeightsTheMapGives) {
    const struct {
        const char* name;
        int mapTiles;          // the map's height in 32 px tiles
        float height;          // the ground's in the map
        const char* defaults;  // configs/objects.json
        std::size_t perFace;
    } cases[] = {
        {"taller than its map", 20, 3200.0f, "{}", 20},
        {"on a map of absurd height", 2000, 64000.0f, "{}", PhysicsGround::kMaxIcePerFace},
        // A map reads whole pixels into an int; the type's defaults may hold any number.
        {"more ice than an int counts", 20, 100.0f, R"({"ground": {"type": 0, "width": 64, "height": 1e11}})", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten for each case before its map loads; "{}" clears what an earlier case left, so
        // the height in the map applies again.
        engine.writeResource("configs/objects.json", c.defaults);
        testing_support::StageHarness run(engine);
        ASSERT_TRUE(run.loadMapXml(MapBuilder(40, c.mapTiles).ground(1, 100, 0, 200, c.height, {{"slippery_side", "-1"}}).xml()));
        auto* block = run.object(1)->getComponent<PhysicsGround>(PhysicsComponent::kName);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(iceOn(block, true).size(), c.perFace);
        EXPECT_EQ(iceOn(block, false).size(), c.perFace);
    }
}

TEST_F(PhysicsGroundTest, TheLeftBoundaryWallIsSolidAndShowsNothing) {
    ASSERT_TRUE(load(MapBuilder(40, 20)));
    PhysicsGround* wall = leftWall();
    ASSERT_NE(wall, nullptr);
    // The map is 20 tiles of 32 px high, so the wall's centre is at 320 and its top at 640.
    EXPECT_EQ(wall->getOwner()->getPosition(), engine::Vec2(-16, 320));
    EXPECT_EQ(wall->getSlipperySide(), -1);
    EXPECT_EQ(wall->getImage(), nullptr);
    // The wall reports the same slippery side as an iced ground, yet it has no ice sprites: being
    // slippery does not depend on having a picture.
    EXPECT_TRUE(wall->getOwner()->getChildren().empty());
    ASSERT_NE(wall->getBody()->GetFixtureList(), nullptr);
    EXPECT_FALSE(wall->getBody()->GetFixtureList()->IsSensor());
    EXPECT_NEAR(boundsOf(wall).upperBound.y * 32, 640, 0.01);
}

TEST_F(PhysicsGroundTest, ASizeInTheTypeDefaultsWinsOverTheMapsOwn) {
    engine.writeResource("configs/objects.json", R"({"ground": {"type": 0, "width": 64, "height": 32}})");
    ASSERT_TRUE(load(MapBuilder(40, 20).ground(1, 100, 0, 300, 200)));
    const b2AABB bounds = boundsOf(ground(1));
    EXPECT_NEAR((bounds.upperBound.x - bounds.lowerBound.x) * 32, 64, 0.01);
    EXPECT_NEAR((bounds.upperBound.y - bounds.lowerBound.y) * 32, 32, 0.01);
    EXPECT_EQ(ground(1)->getSize(), engine::Size(64, 32));
}

TEST_F(PhysicsGroundTest, APolygonIsClippedToItsOutlineAndItsBodyReachesOnePixelBeyond) {
    engine.writePng("images/sheet.png", 64, 64);
    // The frame is a quarter of the 64 px sheet and is in the cache before the map loads, so the
    // polygon can find it by its name when it is built.
    engine::SpriteFrameCache::getInstance().addSpriteFrame(
        engine::SpriteFrame::create("sheet.png", engine::Rect(0, 0, 32, 32)), "ground");
    ASSERT_TRUE(load(MapBuilder(40, 20).polygon(0, 1, 200, 100, {{0, 0}, {96, 0}, {96, 64}, {0, 64}})));
    PhysicsGround* slab = ground(1);
    ASSERT_NE(slab, nullptr);
    // Unlike a rectangle, a polygon keeps its node at the point given in the map, and its outline
    // stays relative to that point.
    EXPECT_EQ(slab->getOwner()->getPosition(), engine::Vec2(200, 100));
    EXPECT_EQ(slab->getSize(), engine::Size(96, 64));
    const std::vector<engine::Vec2>& body = slab->getPolygon();
    // The body's corners are moved one pixel outwards on both axes: (96, 64) becomes (97, 65) and
    // (0, 0) becomes (-1, -1). In the world the right edge is therefore at 200 + 97 = 297.
    EXPECT_NE(std::find(body.begin(), body.end(), engine::Vec2(97, 65)), body.end());
    EXPECT_NE(std::find(body.begin(), body.end(), engine::Vec2(-1, -1)), body.end());
    auto* polygon = static_cast<b2PolygonShape*>(slab->getBody()->GetFixtureList()->GetShape());
    const b2AABB bounds = boundsOf(slab);
    EXPECT_NEAR(bounds.upperBound.x * 32, 297, 0.01);
    EXPECT_EQ(polygon->m_count, 4);

    engine::ClippingNode* clip = nullptr;
    for (engine::Node* child : slab->getOwner()->getChildren()) {
        if (auto* found = dynamic_cast<engine::ClippingNode*>(child)) clip = found;
    }
    ASSERT_NE(clip, nullptr);
    auto* stencil = dynamic_cast<engine::DrawNode*>(clip->getStencil());
    ASSERT_NE(stencil, nullptr);
    ASSERT_EQ(stencil->getPrimitives().size(), 1u);
    const std::vector<engine::Vec2>& outline = stencil->getPrimitives()[0].points;
    // The stencil keeps the outline as the map gives it, so the picture ends at 96 while the body
    // reaches 97.
    EXPECT_NE(std::find(outline.begin(), outline.end(), engine::Vec2(96, 64)), outline.end());
    ASSERT_NE(slab->getImage(), nullptr);
    EXPECT_EQ(slab->getImage()->getPosition(), engine::Vec2(48, 32));
    EXPECT_EQ(slab->getSlipperySide(), 0);
}

TEST_F(PhysicsGroundTest, APolygonBox2DCannotTakeAddsNoBodyShape) {
    // Each outline fails for one reason: the first has a notch at (50, 20), the second has too few
    // points to enclose an area, and the third has one point more than the eight Box2D allows by
    // default.
    const std::vector<engine::Vec2> concave{{0, 0}, {100, 0}, {50, 20}, {100, 60}, {0, 60}};
    const std::vector<engine::Vec2> line{{0, 0}, {100, 0}};
    std::vector<engine::Vec2> nine;
    // Steps of 0.698 rad are about 40 degrees, so nine points go once round the circle. The
    // outline is convex, which leaves the number of points as its one problem.
    for (int i = 0; i < 9; ++i) nine.emplace_back(50.0f * std::cos(i * 0.698f), 50.0f * std::sin(i * 0.698f));
    // Capturing starts before the load, because the warnings are expected from building the
    // grounds.
    testing_support::LogCapture log;
    ASSERT_TRUE(load(MapBuilder(40, 20)
                         .polygon(0, 1, 100, 100, concave)
                         .polygon(0, 2, 300, 100, line)
                         .polygon(0, 3, 500, 100, nine)
                         .polygon(0, 4, 700, 100, {{0, 0}, {100, 0}, {50, 60}})));
    // The grounds still exist with a body, so code that asks for the body gets one; it merely has
    // no fixture to collide with. The triangle with id 4 shows that a proper outline beside them
    // is unaffected.
    for (int id : {1, 2, 3}) {
        ASSERT_NE(ground(id), nullptr) << id;
        EXPECT_EQ(ground(id)->getBody()->GetFixtureList(), nullptr) << id;
    }
    EXPECT_NE(ground(4)->getBody()->GetFixtureList(), nullptr);
    stage.advance(0.1f);
    // Each bad outline is named once, by its map id, so the map can be mended.
    const std::pair<int, const char*> logged[] = {{1, "(5 points)"}, {2, "(2 points)"}, {3, "(9 points)"}};
    for (const auto& [id, points] : logged) {
        const std::vector<std::string> lines = log.warningsNaming("ground " + std::to_string(id) + ":");
        ASSERT_EQ(lines.size(), 1u) << id;
        EXPECT_NE(lines[0].find(points), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(log.warningsNaming("ground 4:").empty());
}

TEST_F(PhysicsGroundTest, MovingAGroundCarriesWhatRestsOnItButNotWhatIsMoving) {
    ASSERT_TRUE(load(MapBuilder(40, 20).ground(1, 0, 0, 1280, 64).spawn(300, 64)));
    // The hero needs time to come to rest on the floor, since being carried depends on resting on
    // it.
    stage.advance(0.5f);
    PhysicsGround* floor = ground(1);
    const engine::Vec2 heroBefore = hero()->getPosition();
    floor->setBodyTransform(floor->getPosition() + engine::Vec2(10, 0), 0.0f);
    // Nothing is ticked after the move, so both the hero's physics position and his node must
    // follow within the call itself.
    EXPECT_NEAR(hero()->getPosition().x, heroBefore.x + 10, 0.01);
    EXPECT_NEAR(stage.hero()->getPositionX(), heroBefore.x + 10, 0.01);

    // No step runs after this either, so the hero has not yet left the floor. His upward velocity
    // alone, small as it is, keeps him from being carried.
    hero()->setVelocity(engine::Vec2(0, 1));
    const engine::Vec2 rising = hero()->getPosition();
    floor->setBodyTransform(floor->getPosition() + engine::Vec2(10, 0), 0.0f);
    EXPECT_NEAR(hero()->getPosition().x, rising.x, 0.01);
}

TEST_F(PhysicsGroundTest, OnlyAThrownWeaponBreaksADestroyableGroundAndEveryHitRings) {
    ASSERT_TRUE(load(MapBuilder(40, 20)
                         .ground(1, 600, 100, 64, 200, {{"is_can_destroy", "true"}})
                         .ground(2, 600, 400, 64, 200, {{"is_can_destroy", "true"}})));
    EXPECT_TRUE(ground(1)->canDestroy());
    // The weapon starts at x 450 with a radius of 8 and flies at 900 px/s, so it covers the 142 px
    // to the ground's face at 600 in about 0.16 s, well within the half second that follows. The y
    // values 200 and 500 are the middles of the two grounds.
    auto throwAt = [this](float y, int hitType) {
        engine::Node* node = engine::Node::create();
        auto* weapon = attachComponent<PlayerBulletPhysics>(node, PhysicsComponent::kName);
        HitInfo hit;
        hit.hitType = hitType;
        weapon->setHitInfo(hit);
        weapon->setRadius(8);
        weapon->setMove(engine::Vec2(900, 0));
        node->setPosition(engine::Vec2(450, y));
        stage.mapNode()->addChild(node);
    };
    throwAt(200, HitType::ThrownWeapon);
    throwAt(500, HitType::Sword);
    stage.advance(0.5f);
    EXPECT_EQ(stage.object(1), nullptr);
    ASSERT_NE(stage.object(2), nullptr);
    const std::vector<std::string> sounds = stage.sounds();
    // One sound for each weapon: the sword hit rings as well, although its ground stays.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sfx_impact_land_shuriken"), 2);
}

}  // namespace
}  // namespace objects_tests
