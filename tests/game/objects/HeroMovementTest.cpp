/*
 * Puts the hero on small maps built in code, moves it by commands or by setting its body and
 * velocity, and checks what its physics reports a few frames later: jumps, wall slides, speed,
 * falls and ground contacts. A test loads its map first, since the helpers read the hero's config,
 * then places the hero and ticks. Within a tick the physics step comes before the hero's own
 * frame, so that frame sees a velocity that gravity has already changed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "spine/SkeletonAnimation.h"
#include "src/objects/ObjectComponent.h"
#include "src/objects/PhysicsGround.h"
#include "src/objects/PlayerConfig.h"
#include "src/world/PhysicsCategory.h"
#include "tests/game/objects/StageFixture.h"

namespace objects_tests {
namespace {

// A solid block of the ground category that is no PhysicsGround (as a fountain or rocks are).
class OtherWall : public ObjectComponent {
public:
    ENGINE_CREATE_FUNC(OtherWall)
    OtherWall() {
        _categoryBits = PhysicsCategory::Ground;
        _maskBits = 0x00F7;
    }
    void initShapeAndPosition() override {
        ObjectComponent::initShapeAndPosition();
        setBodySensor(false);
    }
};

// A ground the hero passes through: its contacts have no manifold point and no normal.
class SensorGround : public PhysicsGround {
public:
    ENGINE_CREATE_FUNC(SensorGround)
    void lazyInit() override {
        PhysicsGround::lazyInit();
        // Set after the base's own setup. A solid body would hold the hero on its top instead of
        // letting it fall in.
        setBodySensor(true);
    }
};

constexpr ObjectType kOtherWallType = 96;
constexpr ObjectType kSensorGroundType = 97;
// wallMap builds the wall to this face, and besideWall and ontoWall measure the hero's distance
// from it, so they must share the value.
constexpr float kWallX = 600.0f;

class HeroMovementTest : public StageTest {
protected:
    HeroMovementTest() {
        ObjectManager::addNewObjectHandler(kOtherWallType, createMapObject<OtherWall>);
        ObjectManager::addNewObjectHandler(kSensorGroundType, createMapObject<SensorGround>);
    }
    // The vertical speed after one 1/60 s step of free fall, in px/s, falling being negative.
    // World gravity is turned from metres to pixels and scaled by the hero's config, so a map must
    // be loaded first.
    float fallSpeedAfterGravity(float vy) const {
        const float gravity = GamePhysicsWorld::kGravity * PhysicsComponent::kPixelsPerMeter * hero()->config->gravityScale;
        return vy + gravity / 60.0f;
    }
    // The fall speed to give the hero so that its frame, which comes after the physics step of the
    // same frame, sees vy.
    float beforeGravity(float vy) const { return vy - fallSpeedAfterGravity(0.0f); }
    // The hero in the air beside a wall face, falling at vy, facing it.
    void besideWall(bool wallOnTheRight, float vy) {
        // The body is 40 px wide. With its centre at 579.8 its right edge is at 599.8, 0.2 px
        // short of the wall: close enough to be found, with no overlap at the start.
        const float x = wallOnTheRight ? kWallX - 20.2f : kWallX + 20.2f;
        placeInAir(engine::Vec2(x, 300), vy, wallOnTheRight);
    }
    // The hero in the air 1 px from a wall face, facing it, falling at vy and drifting onto it at
    // 1 px a frame: the first frame's step brings it to the wall, where its frame finds the wall and
    // slides, and the next frame's step touches the wall while it slides.
    void ontoWall(bool wallOnTheRight, float vy) {
        const float x = wallOnTheRight ? kWallX - 21.0f : kWallX + 21.0f;
        placeInAir(engine::Vec2(x, 300), vy, wallOnTheRight);
        // Set after placeInAir, which is given a fall speed alone. 60 px/s at 60 frames a second
        // is the 1 px a frame.
        hero()->setVelocity(engine::Vec2(wallOnTheRight ? 60.0f : -60.0f, vy));
    }
    // A floor, and a tall wall whose left face (wall on the hero's right) or right face is at kWallX.
    static MapBuilder wallMap(bool wallOnTheRight, MapBuilder::Properties wall = {}) {
        MapBuilder map = floorMap(200);
        // ground() takes the left edge: 600 for a wall on the right, 536 for one on the left,
        // whose 64 px of width end at 600.
        map.ground(2, wallOnTheRight ? kWallX : kWallX - 64, 64, 64, 600, wall);
        return map;
    }
};

TEST_F(HeroMovementTest, TwoJumpsThenNoneUntilAFloorGivesThemBack) {
    loadAndSettle(floorMap());
    EXPECT_TRUE(hero()->isOnGround());
    EXPECT_EQ(state(), State::Idle);
    stage.clearRecord();

    stage.send(EventId::JUMP);
    EXPECT_EQ(hero()->jumpCount, 1);
    EXPECT_EQ(state(), State::Jump1);
    EXPECT_NEAR(hero()->getVelocity().y, hero()->config->jumpSpeed, 0.01);
    stage.advance(0.2f);
    EXPECT_FALSE(hero()->isOnGround());
    stage.send(EventId::JUMP);
    EXPECT_EQ(hero()->jumpCount, 2);
    EXPECT_EQ(state(), State::Jump2);
    stage.advance(0.1f);
    EXPECT_FALSE(hero()->jump(false));
    EXPECT_EQ(hero()->jumpCount, 2);

    ASSERT_TRUE(stage.tickUntil([this] { return hero()->isOnGround(); }, 3.0f));
    stage.tick();
    EXPECT_EQ(hero()->jumpCount, 0);
    EXPECT_NE(state(), State::Fall);
    EXPECT_TRUE(hero()->jump(false));
    const std::vector<std::string> sounds = stage.sounds();
    // The two jumps before the landing and the one after it make three sounds; the refused jump
    // makes none.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sfx_jump"), 3);
}

TEST_F(HeroMovementTest, OnlyTheFirstJumpFromTheGroundRaisesDust) {
    loadAndSettle(floorMap());
    // Counts the skeletons on the map node. Counting the hidden ones as well tells a dust used
    // again from a second one made beside it.
    auto skeletonCount = [this](bool shownOnly) {
        int count = 0;
        for (engine::Node* child : stage.mapNode()->getChildren()) {
            if (dynamic_cast<spine::SkeletonAnimation*>(child) && (child->isVisible() || !shownOnly)) ++count;
        }
        return count;
    };
    auto dustCount = [&] { return skeletonCount(true); };
    stage.send(EventId::JUMP);
    EXPECT_EQ(dustCount(), 1);
    stage.advance(0.1f);
    stage.send(EventId::JUMP);
    EXPECT_EQ(dustCount(), 1);
    stage.advance(1.0f);  // the dust has played out
    EXPECT_EQ(dustCount(), 0);
    // The next jump from the ground raises the same dust skeleton again.
    ASSERT_TRUE(stage.tickUntil([this] { return hero()->isOnGround() && hero()->jumpCount == 0; }, 3.0f));
    // Counted while the dust is hidden. The wait above also asks for a jumpCount of 0, since
    // otherwise the next jump would be a second jump, which raises no dust.
    const int skeletons = skeletonCount(false);
    stage.send(EventId::JUMP);
    EXPECT_EQ(dustCount(), 1);
    EXPECT_EQ(skeletonCount(false), skeletons);
}

// jumpsBefore is written into the hero, jumpsAfter is expected once a step has touched the wall
// during the slide. The sides differ: the right wall takes 1 back to 0, the left wall leaves 1 as
// it is and takes 2 back to 0.
struct WallContactCase {
    const char* name;
    bool wallOnTheRight;
    int jumpsBefore;
    int jumpsAfter;
};

class HeroWallContactTest : public HeroMovementTest, public ::testing::WithParamInterface<WallContactCase> {};

TEST_P(HeroWallContactTest, SlidingIntoAWallGivesTheJumpsBack) {
    const WallContactCase& c = GetParam();
    loadAndSettle(wallMap(c.wallOnTheRight));
    ontoWall(c.wallOnTheRight, -300);
    // Written after the map has settled, because landing resets the count, and before the first
    // tick, so that the slide starts from it.
    hero()->jumpCount = c.jumpsBefore;
    stage.tick();
    EXPECT_TRUE(hero()->sliding);
    EXPECT_EQ(state(), State::Stick);
    stage.tick();  // its step touches the wall
    EXPECT_EQ(hero()->jumpCount, c.jumpsAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroWallContactTest,
                         ::testing::Values(WallContactCase{"rightWallAfterOneJump", true, 1, 0},
                                           WallContactCase{"leftWallAfterOneJump", false, 1, 1},
                                           WallContactCase{"leftWallAfterTwoJumps", false, 2, 0}),
                         [](const ::testing::TestParamInfo<WallContactCase>& info) { return std::string(info.param.name); });

// The limit is strict: a fall seen at 100 px/s does not slide, one at 101 does. beforeGravity
// makes these the speeds in the hero's frame, not those before the step.
TEST_F(HeroMovementTest, OnlyAFallFasterThan100PixelsASecondSlidesDownAWall) {
    loadAndSettle(wallMap(true));
    besideWall(true, beforeGravity(-100));
    stage.tick();
    EXPECT_FALSE(hero()->sliding);
    EXPECT_NE(state(), State::Stick);

    besideWall(true, beforeGravity(-101));
    stage.tick();
    EXPECT_TRUE(hero()->sliding);
    EXPECT_EQ(state(), State::Stick);
    // Held at the sliding speed by the hero's frame; each step then pulls it by a frame of gravity.
    EXPECT_NEAR(hero()->getVelocity().y, -hero()->config->slidingSpeed, 0.5);
    const float y = hero()->getPosition().y;
    stage.advance(0.5f);
    // Each step moves the hero at the sliding speed plus one step of gravity, before its frame
    // sets the speed back. The minus sign turns that downward speed into a positive drop.
    EXPECT_NEAR(y - hero()->getPosition().y, -fallSpeedAfterGravity(-hero()->config->slidingSpeed) * 0.5f, 2.0);
    EXPECT_EQ(state(), State::Stick);

    // Pushing away from the wall lets go of it.
    stage.send(EventId::MOVE_LEFT);
    // At 300 px/s the fall is well past the limit, so the command away from the wall is what
    // prevents the slide.
    besideWall(true, -300);
    stage.tick();
    EXPECT_FALSE(hero()->sliding);
}

// A hero facing right meets the wall's left face, and the other way round. So "1", ice on the
// right face, stops the slide when facing left, "2" stops it when facing right, "-1" stops both
// and "0" neither.
struct IceCase {
    const char* name;
    const char* slipperySide;
    bool slidesFacingRight;
    bool slidesFacingLeft;
};

class HeroIceTest : public HeroMovementTest, public ::testing::WithParamInterface<IceCase> {};

TEST_P(HeroIceTest, IceOnAFaceKeepsTheHeroFromSliding) {
    const IceCase& c = GetParam();
    for (bool facingRight : {true, false}) {
        SCOPED_TRACE(facingRight ? "facing right" : "facing left");
        // Each side gets its own engine and stage, so no contact or slide carries over. The stage
        // is declared second and is destroyed before its engine.
        testing_support::TestEngine freshEngine;
        testing_support::StageHarness fresh(freshEngine);
        MapBuilder map = wallMap(facingRight, {{"slippery_side", c.slipperySide}});
        ASSERT_TRUE(fresh.loadMapXml(map.xml()));
        fresh.advance(0.3f);
        PlayerPhysics* physics = fresh.heroPhysics();
        physics->setFaceDirection(facingRight);
        const engine::Vec2 feet(facingRight ? kWallX - 20.2f : kWallX + 20.2f, 300);
        physics->setBodyTransform(feet, 0.0f);
        fresh.hero()->setPosition(feet + engine::Vec2(facingRight ? -12.5f : 12.5f, 0.0f));
        physics->setVelocity(engine::Vec2(0, -300));
        // Forgets the floor the hero settled on, so that it counts as in the air in the coming
        // frame.
        physics->groundContacts.clear();
        fresh.tick();
        EXPECT_EQ(physics->sliding, facingRight ? c.slidesFacingRight : c.slidesFacingLeft);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroIceTest,
                         ::testing::Values(IceCase{"noIce", "0", true, true}, IceCase{"iceRight", "1", true, false},
                                           IceCase{"iceLeft", "2", false, true}, IceCase{"iceBoth", "-1", false, false}),
                         [](const ::testing::TestParamInfo<IceCase>& info) { return std::string(info.param.name); });

TEST_F(HeroMovementTest, AWallThatIsNoSolidGroundHasNoIce) {
    // A map object's box is centred on its map x.
    MapBuilder map = floorMap(200);
    // A centre at 632 less half the width of 64 puts the left face at 600, where besideWall
    // expects it.
    map.object(kOtherWallType, 2, kWallX + 32, 64, 64, 600, {{"slippery_side", "-1"}});
    loadAndSettle(map);
    ASSERT_NE(stage.object(2)->getComponent<OtherWall>(PhysicsComponent::kName), nullptr);
    besideWall(true, -300);
    stage.tick();
    EXPECT_TRUE(hero()->sliding);
    EXPECT_EQ(state(), State::Stick);
}

TEST_F(HeroMovementTest, RunsAtItsSpeedSlowedOnSlowingGroundAndTurnsOnlyOnARealSpeed) {
    loadAndSettle(floorMap());
    stage.send(EventId::MOVE_RIGHT);
    stage.tick();
    EXPECT_FLOAT_EQ(hero()->getVelocity().x, 300.0f);
    EXPECT_EQ(state(), State::Move);
    // The percentage is the share of the speed that is left, so 10 turns 300 px/s into 30; 0 means
    // no slowing.
    hero()->groundSlowPercent = 10;
    stage.tick();
    EXPECT_FLOAT_EQ(hero()->getVelocity().x, 30.0f);

    // -1.9 px/s truncates to -1: the hero keeps facing right; -3 turns it.
    hero()->groundSlowPercent = 100.0f * 1.9f / 300.0f;
    stage.send(EventId::MOVE_LEFT);
    stage.tick();
    EXPECT_NEAR(hero()->getVelocity().x, -1.9f, 0.01);
    EXPECT_TRUE(hero()->getFaceDirection());
    // 1 percent of 300 is 3 px/s, whose whole part is not 0, so the hero turns.
    hero()->groundSlowPercent = 1.0f;
    stage.tick();
    EXPECT_FALSE(hero()->getFaceDirection());
    stage.send(EventId::STOP_MOVE);
    hero()->groundSlowPercent = 0.0f;
    stage.tick();
    EXPECT_EQ(state(), State::Idle);
}

TEST_F(HeroMovementTest, ADashKeepsItsSpeedWhateverIsCommanded) {
    loadAndSettle(floorMap());
    stage.send(EventId::DASH);
    stage.send(EventId::MOVE_LEFT);
    stage.tick();
    EXPECT_EQ(hero()->moveDirection, -1);
    EXPECT_FLOAT_EQ(hero()->getVelocity().x, hero()->config->dashSpeed);
    EXPECT_FLOAT_EQ(hero()->getVelocity().y, 0.0f);
    EXPECT_TRUE(hero()->getFaceDirection());
}

TEST_F(HeroMovementTest, StandingStillOnASlopeHolds) {
    ASSERT_TRUE(load(MapBuilder(80, 25)
                         .ground(1, 0, 0, 2560, 64)
                         .polygon(0, 2, 200, 64, {{0, 0}, {400, 0}, {400, 200}})
                         .spawn(450, 300)));
    PlayerPhysics* physics = hero();
    // The slope rises from (200, 64) to (600, 264). Under x 400 its surface is at y 164, so the
    // hero starts 36 px above it.
    physics->setBodyTransform(engine::Vec2(400, 200), 0.0f);
    ASSERT_TRUE(stage.tickUntil([physics] { return physics->isOnGround(); }, 2.0f));
    stage.advance(0.2f);
    const engine::Vec2 held = physics->getPosition();
    stage.advance(1.0f);
    EXPECT_NEAR(physics->getPosition().x, held.x, 1.0);
    EXPECT_NEAR(physics->getPosition().y, held.y, 1.0);
}

TEST_F(HeroMovementTest, FallingOutOfTheWorldIsANormalDeathWithoutControl) {
    ASSERT_TRUE(load(MapBuilder(80, 25).ground(1, 0, 0, 200, 64).spawn(500, 300)));
    ASSERT_TRUE(stage.tickUntil([this] { return stage.saw("player_die"); }, 3.0f));
    EXPECT_LE(hero()->getPosition().y, -100.0f);
    // With the check above, this holds the death to the 30 px just below -100, soon after the hero
    // passes that height.
    EXPECT_GT(hero()->getPosition().y, -130.0f);
    EXPECT_EQ(state(), State::Die);
    EXPECT_FALSE(hero()->controlEnabled);
    EXPECT_TRUE(stage.played("sfx_die"));
    EXPECT_EQ(heroState()->getStateInfo(State::Die).animationName, "die");
}

// Standing on ground and standing on static ground are separate answers: OtherWall has the ground
// category, so isOnGround() is true on it, but it is no PhysicsGround.
TEST_F(HeroMovementTest, OnlySolidGroundOfTypeZeroIsStaticGround) {
    loadAndSettle(MapBuilder(80, 25)
                      .ground(1, 0, 0, 400, 64)
                      .object(kOtherWallType, 2, 600, 0, 400, 64)
                      .spawn(200, 64));
    EXPECT_TRUE(hero()->isOnStaticGround());
    hero()->setBodyTransform(engine::Vec2(800, 70), 0.0f);
    hero()->groundContacts.clear();
    ASSERT_TRUE(stage.tickUntil([this] { return hero()->isOnGround(); }, 1.0f));
    stage.tick();
    EXPECT_FALSE(hero()->isOnStaticGround());
}

TEST_F(HeroMovementTest, ASensorGroundIsNoFloorAndGivesNoJumpBack) {
    loadAndSettle(MapBuilder(80, 25)
                      .ground(1, 0, 0, 2560, 64)
                      .object(kSensorGroundType, 2, 500, 200, 300, 100)
                      .spawn(200, 64));
    // Frozen in the middle of a wall slide with both jumps spent, the hero drops into the sensor.
    hero()->setEnabled(false);
    // While disabled, the hero runs no frame that could change the values set below, yet physics
    // still moves its body, so a change could come from a contact alone.
    hero()->setBodyTransform(engine::Vec2(650, 330), 0.0f);
    hero()->setVelocity(engine::Vec2(0, -200));
    hero()->groundContacts.clear();
    // A wall touched during a slide can give jumps back; the sensor must not, even in that state.
    hero()->sliding = true;
    hero()->jumpCount = 2;
    stage.advance(0.2f);
    // 0.2 s at 200 px/s or more brings the feet from 330 below 290, where a solid top would have
    // held them at 300. Above 64 they have not met the floor either.
    EXPECT_LT(hero()->getPosition().y, 290.0f);
    EXPECT_GT(hero()->getPosition().y, 64.0f);
    EXPECT_FALSE(hero()->isOnGround());
    EXPECT_EQ(hero()->jumpCount, 2);
}

TEST_F(HeroMovementTest, AfterTheStageEndOnlyTheNumberOfGroundsIsRead) {
    loadAndSettle(floorMap());
    // By the next frame the body is gone, so no contact can end any more and the list keeps its
    // entry for the floor.
    hero()->hitEndGame(60);
    stage.tick();
    EXPECT_EQ(hero()->getBody(), nullptr);
    ASSERT_TRUE(hero()->isOnGround());
    // The floor goes while the hero's list still names it.
    stage.object(1)->removeFromParent();
    stage.tick();
    stage.tick();
    // One entry in the list is enough for this answer; the ground it names is gone and must not be
    // looked at.
    EXPECT_TRUE(hero()->isOnGround());
    EXPECT_FALSE(hero()->isOnStaticGround());
}

TEST_F(HeroMovementTest, ACheckpointNearbyOrASpecialGroundBesideDisablesTheCheckpointButton) {
    loadAndSettle(floorMap());
    stage.clearRecord();
    stage.tick();
    EXPECT_FALSE(hero()->nearCheckpointBlocker);
    for (const auto& event : stage.events("disable_button_checkpoint")) EXPECT_FALSE(event.payload.asBool());

    // A checkpoint: object category, mask 0x0005, within 200 px at the hero's height.
    engine::Node* node = engine::Node::create();
    auto* checkpoint = attachComponent<PhysicsComponent>(node, PhysicsComponent::kName);
    checkpoint->setCategoryBits(PhysicsCategory::Object);
    checkpoint->setMaskBits(0x0005);
    checkpoint->initComponent();
    // 150 px to the side and 40 px up, inside the 200 px.
    checkpoint->setBodyTransform(hero()->getPosition() + engine::Vec2(150, 40), 0.0f);
    checkpoint->addBoxShape(40, 80);
    stage.mapNode()->addChild(node);
    stage.tick();
    EXPECT_TRUE(hero()->nearCheckpointBlocker);
    EXPECT_TRUE(stage.last("disable_button_checkpoint").asBool());
}

}  // namespace
}  // namespace objects_tests
