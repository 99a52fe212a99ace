#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "src/objects/PhysicsGround.h"
#include "tests/game/objects/StageFixture.h"

namespace objects_tests {
namespace {

// A whole run on a stage map: a floor, a slippery wall at its start, a pillar beyond the floor's
// end and a gap under it.
TEST_F(StageTest, RunJumpTwiceSlideDownAPillarAndFallIntoTheGap) {
    ASSERT_TRUE(stage.loadMap(testing_support::TestEngine::sourcePath("tests/game/fixtures/objects/wall_run.tmx")));
    ASSERT_NE(hero(), nullptr);
    EXPECT_EQ(stage.spawnPoint, engine::Vec2(200, 64));
    auto* slippery = stage.object(2)->getComponent<PhysicsGround>(PhysicsComponent::kName);
    ASSERT_NE(slippery, nullptr);
    EXPECT_EQ(slippery->getSlipperySide(), -1);
    std::set<int> states;
    auto watch = [this, &states] {
        states.insert(state());
        return false;
    };

    stage.advance(0.2f);
    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([this, &watch] { return watch() || hero()->getPosition().x >= 500.0f; }, 2.0f));
    stage.send(EventId::JUMP);
    ASSERT_TRUE(stage.tickUntil([this, &watch] { return watch() || hero()->getVelocity().y < 0.0f; }, 1.0f));
    stage.send(EventId::JUMP);
    ASSERT_TRUE(stage.tickUntil([this, &watch] { return watch() || state() == State::Stick; }, 3.0f));
    EXPECT_LT(hero()->getPosition().x, 900.0f);
    ASSERT_TRUE(stage.tickUntil([this, &watch] { return watch() || stage.saw("player_die"); }, 5.0f));

    for (int seen : {State::Move, State::Jump1, State::Jump2, State::Stick, State::Fall, State::Die}) {
        EXPECT_EQ(states.count(seen), 1u) << seen;
    }
    const std::vector<std::string> sounds = stage.sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sfx_jump"), 2);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sfx_slide"), sounds.end());
    EXPECT_EQ(sounds.back(), "sfx_die");
    EXPECT_EQ(stage.count("player_die"), 1);
    EXPECT_EQ(stage.deaths, 1);
    EXPECT_LE(hero()->getPosition().y, -100.0f);

    // The hero comes back at the spawn point while lives remain.
    ASSERT_TRUE(stage.tickUntil([this] { return stage.saw("show_control"); }, 3.0f));
    EXPECT_EQ(stage.count("player_end_anim_die"), 1);
    EXPECT_NEAR(hero()->getPosition().x, 200.0f, 0.5);
    EXPECT_TRUE(hero()->controlEnabled);
}

// A hero killed before its first frame (a trap under the spawn meets it in the stage's first
// physics step, which runs before the components' frames) dies as loudly as later.
TEST_F(StageTest, AHeroKilledBeforeItsFirstFrameStillPlaysItsDeathSound) {
    ASSERT_TRUE(load(floorMap()));
    ASSERT_NE(hero(), nullptr);
    stage.clearRecord();
    HitInfo hit;
    hit.damage = 1;
    hit.hitType = HitType::Trap;
    hero()->takeDamage(hit);
    EXPECT_TRUE(hero()->isPlayerDie());
    EXPECT_TRUE(stage.played("sfx_die"));
}

}  // namespace
}  // namespace objects_tests
