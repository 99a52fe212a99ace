/*
 * Plays short stage runs against a checkpoint, an end gate and a token, each of which may act only
 * once. Each test loads a map with its object under id 2, brings a hero or a body of the hero's
 * kind into contact and advances frames. The results come from the stage's record of events and
 * sounds and from the object's animation, body or node. Counts are checked again after more time
 * or a second pass, so a repeated trigger fails a test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "src/objects/ObjectCheckPoint.h"
#include "src/objects/ObjectEndPoint.h"
#include "src/objects/ObjectToken.h"
#include "tests/game/objects/LevelObjectFixture.h"

namespace objects_tests {
namespace {

class CheckpointGateTokenTest : public LevelObjectTest {
protected:
    // Counts exact matches over the whole record, so a second play of the same sound shows up as 2
    // where a played-or-not question would hide it.
    int soundCount(const std::string& name) const {
        const std::vector<std::string> all = stage.sounds();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }
    static std::string animationOn(spine::SkeletonAnimation* skeleton, int track = 0) {
        // A missing skeleton or an empty track gives an empty string, so the comparison fails with
        // a message and nothing dereferences null.
        spine::TrackEntry* entry = skeleton ? skeleton->getCurrent(track) : nullptr;
        return entry ? entry->getAnimationName() : "";
    }
};

TEST_F(CheckpointGateTokenTest, ACheckpointLightsOnceAndNamesItsOwnPlace) {
    MapBuilder map = floorMap(200);
    map.object(ObjectCheckPoint::kType, 2, 500, kFloorTop, 64, 128);
    loadAndSettle(map);
    auto* checkpoint = objectOf<ObjectCheckPoint>(2);
    ASSERT_NE(checkpoint->getSkeleton(), nullptr);
    EXPECT_EQ(checkpoint->getBody()->GetFixtureList()->GetFilterData().maskBits, 0x0005);
    EXPECT_EQ(animationOn(checkpoint->getSkeleton()), "idle");

    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([this] { return stage.saw("check_point"); }, 3.0f));
    EXPECT_EQ(animationOn(checkpoint->getSkeleton()), "active");
    // 700 lies beyond a 64 wide checkpoint at 500, so the count of one covers the whole crossing
    // and not just the first touch.
    ASSERT_TRUE(runTo(700));
    ASSERT_EQ(stage.count("check_point"), 1);
    const engine::Value where = stage.last("check_point");
    EXPECT_FLOAT_EQ(where.asValueMap().at("x").asFloat(), 500.0f) << "the checkpoint's place, not the hero's";
    EXPECT_FLOAT_EQ(where.asValueMap().at("y").asFloat(), kFloorTop);
    EXPECT_EQ(stage.revivePoint, engine::Vec2(500, kFloorTop));
    EXPECT_EQ(soundCount("sfx_checkpoint"), 1);
    stage.advance(1.0f);
    EXPECT_EQ(animationOn(checkpoint->getSkeleton()), "idle2");

    // Back through it and again: nothing more.
    stage.send(EventId::MOVE_LEFT);
    // 350 is well left of the checkpoint, so the hero has left it and the next run makes a new
    // contact.
    ASSERT_TRUE(stage.tickUntil([this] { return hero()->getPosition().x < 350.0f; }, 3.0f));
    ASSERT_TRUE(runTo(700));
    EXPECT_EQ(stage.count("check_point"), 1);
    EXPECT_EQ(soundCount("sfx_checkpoint"), 1);
}

TEST_F(CheckpointGateTokenTest, TheGateIgnoresADyingHeroThenFinishesOnceWithHalfItsWidth) {
    MapBuilder map = floorMap(200);
    map.object(ObjectEndPoint::kType, 2, 600, kFloorTop, 160, 240);
    loadAndSettle(map);
    auto* gate = objectOf<ObjectEndPoint>(2);
    EXPECT_EQ(animationOn(gate->getSkeleton()), "gate_idle");

    // A hero dying on its way in finishes nothing and the gate stays.
    stage.lives = 2;
    HitInfo blow;
    blow.damage = 1;
    hero()->takeDamage(blow);
    ASSERT_EQ(state(), State::Die);
    placeHero(engine::Vec2(600, kFloorTop));
    stage.advance(0.1f);
    EXPECT_FALSE(stage.saw("end_point"));
    // The body must survive this contact, because the living hero finishes the same gate below.
    EXPECT_NE(gate->getBody(), nullptr);

    // Alive again, it finishes: 80 for a gate 160 wide, then no body is left to touch.
    ASSERT_TRUE(stage.tickUntil([this] { return stage.saw("show_control"); }, 5.0f));
    placeHero(engine::Vec2(600, kFloorTop));
    stage.advance(0.1f);
    ASSERT_EQ(stage.count("end_point"), 1);
    EXPECT_FLOAT_EQ(stage.last("end_point").asFloat(), 80.0f);
    EXPECT_EQ(gate->getBody(), nullptr);
    EXPECT_EQ(animationOn(gate->getSkeleton()), "gate_finish");
    EXPECT_EQ(soundCount("sfx_finish"), 1);
    stage.advance(0.5f);
    EXPECT_EQ(stage.count("end_point"), 1);
}

TEST_F(CheckpointGateTokenTest, ABodyOfTheHerosKindIsNoDyingHeroToTheGate) {
    MapBuilder map = floorMap(200);
    map.object(ObjectEndPoint::kType, 2, 600, kFloorTop, 160, 240);
    loadAndSettle(map);
    // It has no hero's state to ask: the gate takes it as its category says, once.
    heroLookalike(engine::Vec2(680, kFloorTop));
    stage.advance(0.1f);
    EXPECT_EQ(stage.count("end_point"), 1);
    EXPECT_EQ(objectOf<ObjectEndPoint>(2)->getBody(), nullptr);
    // The real hero is alive and was not moved to the gate, so the event above came from the other
    // body.
    EXPECT_FALSE(hero()->isPlayerDie());
}

TEST_F(CheckpointGateTokenTest, ATokenIsCollectedOnceAndStaysUntilItsAnimationEnds) {
    MapBuilder map = floorMap(200);
    map.object(ObjectToken::kType, 2, 400, kFloorTop, 48, 48);
    loadAndSettle(map);
    auto* token = objectOf<ObjectToken>(2);
    ASSERT_NE(token->getSkeleton(), nullptr);
    // Half of the token's height: 48 / 2 = 24.
    EXPECT_FLOAT_EQ(token->getSkeleton()->getPositionY(), 24.0f);
    // The reference keeps the node readable after it has left the stage, which the last checks
    // rely on.
    engine::RefPtr<engine::Node> node(stage.object(2));

    // The hero stands on the token for a while.
    placeHero(engine::Vec2(400, kFloorTop));
    stage.tick();
    EXPECT_EQ(stage.count("recive_token"), 1);
    EXPECT_FALSE(token->isActive());
    EXPECT_TRUE(node->isVisible());
    EXPECT_FALSE(nodeGone(node));
    EXPECT_EQ(animationOn(token->getSkeleton()), "dragon_emblem_collect");
    // One tick and 0.4 s make about 0.42 s, short of the half second; 0.2 s more give about 0.62
    // s, past its end.
    stage.advance(0.4f);
    EXPECT_FALSE(nodeGone(node)) << "the collect animation lasts half a second";
    stage.advance(0.2f);
    EXPECT_TRUE(nodeGone(node));
    EXPECT_EQ(stage.count("recive_token"), 1);
    EXPECT_EQ(soundCount("sfx_dragonpoint"), 1);
}

}  // namespace
}  // namespace objects_tests
