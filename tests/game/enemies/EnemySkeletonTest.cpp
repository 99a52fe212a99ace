/*
 * Follows an enemy that does not stay dead: a blow kills it, its remains lie for the time its
 * "deathTime" property gives, and then it rises in the Revive state, playing its attack animation.
 * The tests deal blows through hit(), tick the stage, and watch isDead(), the state and the
 * recorded events. Hit points are not restored by rising, so how far the first blow went below
 * zero decides whether it can be killed again.
 */
#include "spine/SkeletonAnimation.h"
#include "src/enemies/EnemyAnimation.h"
#include "src/enemies/EnemySkeleton.h"
#include "tests/game/enemies/EnemyKindsFixture.h"

namespace enemy_tests {
namespace {

class EnemySkeletonTest : public EnemyKindTest {
protected:
    EnemySkeleton* skeleton(int id) const { return enemy<EnemySkeleton>(id); }
    // Counts the pieces lying on the map, not their worth: one kill with a drop of [4, 4] adds
    // one.
    int goldOnMap() const { return static_cast<int>(objectsOfType(9).size()); }
};

// The time lying is measured in frames that report isDead(). For 3 s that is 180 frames, give or
// take one; for 0 s it may be one frame at most.
TEST_F(EnemySkeletonTest, ItsRemainsLieForItsDeathTimeThenItRisesWithItsAttack) {
    struct Case {
        int id;
        const char* deathTime;
        float lies;
    };
    const Case cases[] = {{10, "3", 3.0f}, {11, "0", 0.0f}};
    MapBuilder map = floorMap(200);
    for (const Case& c : cases) {
        place(map, kSkeleton, c.id, 500.0f + 200.0f * static_cast<float>(c.id - 10),
              {{"vision_box", ""}, {"move_path", "[]"}, {"deathTime", c.deathTime}});
    }
    loadAndSettle(map);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EnemySkeleton* bones = skeleton(c.id);
        // Taken before the blow, to show at the end that it rises where it fell, within a pixel.
        const engine::Vec2 body = bones->getPosition();
        HitInfo kill = blow(1000);
        bones->hit(kill, engine::Vec2::ZERO);
        // Frames it was seen lying, until it is up again.
        int deadFrames = 0;
        bool rose = false;
        // Five seconds is past the longest lying time, so remains that never rise fail the
        // assertion below instead of looping on.
        for (int frame = 0; frame < 60 * 5 && !rose; ++frame) {
            stage.tick();
            ASSERT_NE(bones->getOwner()->getParent(), nullptr) << "the remains stay";
            ASSERT_NE(bones->getBody(), nullptr) << "with their body";
            if (bones->isDead()) ++deadFrames;
            rose = stateOf(bones) == State::Revive;
        }
        ASSERT_TRUE(rose);
        EXPECT_NEAR(static_cast<float>(deadFrames) / 60.0f, c.lies, 1.5f / 60.0f);
        const StateInfo rising = bones->getState()->getStateInfo(State::Revive);
        EXPECT_EQ(rising.animationName, "attack");
        EXPECT_FALSE(rising.loop);
        // With no loop and no state queued behind it, the rise does not lead anywhere by itself;
        // the brain has to set the next state once it is over.
        EXPECT_EQ(rising.nextState, State::None);
        EXPECT_NEAR(bones->getPosition().x, body.x, 1.0f);
    }
    EXPECT_EQ(stage.count("enemy_die"), 2);
}

TEST_F(EnemySkeletonTest, RisingPlaysItsAttackFromTheLyingPose) {
    MapBuilder map = floorMap(200);
    // Ten seconds of lying keeps it from rising by itself in the half second before revive() is
    // called by hand.
    place(map, kSkeleton, 10, 600, {{"vision_box", ""}, {"move_path", "[]"}, {"deathTime", "10"}});
    loadAndSettle(map);
    EnemySkeleton* bones = skeleton(10);
    HitInfo kill = blow(1000);
    bones->hit(kill, engine::Vec2::ZERO);
    stage.advance(0.5f);
    ASSERT_EQ(stateOf(bones), State::Die);
    EXPECT_EQ(animationOn(bones), "die");
    bones->revive();
    // Checked without a tick in between: revive() itself changes the state and the animation and
    // clears the mark of a started death.
    EXPECT_EQ(stateOf(bones), State::Revive);
    EXPECT_EQ(animationOn(bones), "attack");
    EXPECT_FALSE(bones->_deathStarted);
}

TEST_F(EnemySkeletonTest, ItsRisePlaysToItsEndBeforeTheBrainSetsItsStatesAgain) {
    MapBuilder map = floorMap(200);
    // In sight and within reach of the hero: the brain would attack at once.
    place(map, kSkeleton, 10, 300, {{"deathTime", "0.5"}});
    loadAndSettle(map);
    hero()->takeBuff({PlayerBuff::Immortal, 30.0f}, false);
    EnemySkeleton* bones = skeleton(10);
    HitInfo kill = blow(1000);
    bones->hit(kill, engine::Vec2::ZERO);
    ASSERT_TRUE(stage.tickUntil([&] { return stateOf(bones) == State::Revive; }, 2.0f));
    spine::TrackEntry* rise = bones->getAnimation()->getCurrentSpine()->getCurrent(SpineComponent::kBodyTrack);
    ASSERT_NE(rise, nullptr);
    ASSERT_EQ(animationOn(bones), "attack");
    const float duration = rise->getAnimationDuration();
    ASSERT_GT(duration, 0.1f);
    int risingFrames = 0;
    // The limit of 600 frames, ten seconds, ends the loop if the enemy never leaves Revive.
    while (stateOf(bones) == State::Revive && risingFrames < 600) {
        // Up to the last frame the enemy reports itself rising, or its track has just completed.
        // The entry is read only while the state is still Revive, because a track may release its
        // entry once another animation replaces it.
        EXPECT_TRUE(bones->isRising() || rise->isComplete()) << "frame " << risingFrames;
        stage.tick();
        ++risingFrames;
    }
    EXPECT_NEAR(static_cast<float>(risingFrames) / 60.0f, duration, 2.5f / 60.0f) << "the whole rise was seen";
    EXPECT_FALSE(bones->isRising());
    EXPECT_NE(stateOf(bones), State::Revive);
}

TEST_F(EnemySkeletonTest, WhileItLiesNothingOfItsBrainRuns) {
    MapBuilder map = floorMap(200);
    place(map, kSkeleton, 10, 600, {{"deathTime", "2"}});
    loadAndSettle(map);
    EnemySkeleton* bones = skeleton(10);
    HitInfo kill = blow(1000);
    bones->hit(kill, engine::Vec2::ZERO);
    // The death is seen after a tick, so one is run before the remains are asked.
    stage.tick();
    ASSERT_TRUE(bones->isDead());
    // Neither the time stop nor leaving the screen reaches the remains.
    Commons::setTimeDelayEnemy(5.0f);
    stage.advance(0.3f);
    EXPECT_EQ(stateOf(bones), State::Die);
    // Moves the whole map 5000 px to the left, which takes the remains far out of the window.
    stage.mapNode()->getParent()->setPosition(-5000, 0);
    stage.advance(0.3f);
    EXPECT_TRUE(bones->isEnabled()) << "no screen test";
    EXPECT_TRUE(bones->getOwner()->isVisible());
    // Hits on the remains do nothing.
    stage.mapNode()->getParent()->setPosition(0, 0);
    HitInfo again = blow(10);
    bones->hit(again, engine::Vec2::ZERO);
    EXPECT_EQ(stage.count("enemy_die"), 1);
}

// Hit points go below zero and stay there. From 30, a blow of 30 leaves 0 and a later blow of 1
// kills again; a blow of 31 leaves -1, and from then on the same blow does nothing.
TEST_F(EnemySkeletonTest, AnExactKillRisesToBeKilledAgainWithNewDropsAnythingMoreLeavesItUnhurtable) {
    struct Case {
        int id;
        int damage;
        bool killedAgain;
    };
    const Case cases[] = {{10, 30, true}, {11, 31, false}};
    MapBuilder map = floorMap(200);
    for (const Case& c : cases) {
        place(map, kSkeleton, c.id, 500.0f + 300.0f * static_cast<float>(c.id - 10),
              {{"vision_box", ""}, {"move_path", "[]"}, {"hp", "30"}, {"deathTime", "0.5"}, {"gold_drop", "[4, 4]"}});
    }
    loadAndSettle(map);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        stage.clearRecord();
        // Gold from the case before may still lie on the map, so only the difference is compared.
        const int gold = goldOnMap();
        EnemySkeleton* bones = skeleton(c.id);
        HitInfo first = blow(c.damage);
        bones->hit(first, engine::Vec2::ZERO);
        // Waits for the death first; without that, the next wait for it to be alive would succeed
        // at once, before it had fallen.
        ASSERT_TRUE(stage.tickUntil([&] { return bones->isDead(); }, 0.1f));
        ASSERT_TRUE(stage.tickUntil([&] { return !bones->isDead(); }, 1.0f)) << "risen";
        EXPECT_EQ(bones->getHP(), 30 - c.damage) << "not restored";
        HitInfo second = blow(1);
        bones->hit(second, engine::Vec2::ZERO);
        stage.tick();
        EXPECT_EQ(bones->isDead(), c.killedAgain);
        // Both totals include the first death, so 2 means that the second blow killed and dropped
        // gold again, and 1 that it did not.
        EXPECT_EQ(stage.count("enemy_die"), c.killedAgain ? 2 : 1);
        EXPECT_EQ(goldOnMap() - gold, c.killedAgain ? 2 : 1);
        if (c.killedAgain) {
            EXPECT_TRUE(stage.tickUntil([&] { return !bones->isDead(); }, 1.0f)) << "and rises again";
        }
    }
}

}  // namespace
}  // namespace enemy_tests
