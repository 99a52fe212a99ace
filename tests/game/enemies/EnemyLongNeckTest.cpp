/*
 * Puts an enemy with a rising neck on small built maps and checks its reach upwards, its walking
 * and what cuts a raised neck short. Where the vision box is empty the enemy does not act by
 * itself, so the test calls attackTarget() and then ticks the stage to follow the result. The neck
 * is read from overlay track 1 ("up", then "down"), while the body's own state says whether it
 * stands or strikes. The hero is made immune before he is placed, so a blow that lands does not
 * end the test.
 */
#include <algorithm>

#include "src/enemies/EnemyLongNeck.h"
#include "src/objects/PlayerPhysics.h"
#include "tests/game/enemies/EnemyKindsFixture.h"

namespace enemy_tests {
namespace {

class EnemyLongNeckTest : public EnemyKindTest {
protected:
    EnemyLongNeck* neck(int id) const { return enemy<EnemyLongNeck>(id); }
};

// All four necks share one map and are tried in turn. For each, the hero is set an exact height
// above the neck's body, the attack is started by hand, and the rise, the blow and the lowering
// are timed against that height.
TEST_F(EnemyLongNeckTest, AHeroHigherThanItsBodyIsStruckOnceTheNeckHasRisenToIt) {
    // Necks on floors below a hero on a high ledge, each looking at it; none acts by itself.
    struct Case {
        float above;  // the hero's feet above the neck's
        bool high;
    };
    // 150 and 151 sit on either side of the limit: at 150 the enemy strikes as usual, at 151 it
    // raises its neck first. 600 is high enough for the rise to last longer than a second, which
    // tests the lower bound of the start time.
    const Case cases[] = {{150, false}, {151, true}, {200, true}, {600, true}};
    MapBuilder map(120, 40);
    const float heroFeet = 800.0f;
    // The hero's ledge has its top at 768 + 32 = 800, his feet's height; each neck's floor below
    // is as tall as that height less the case's difference.
    map.ground(1, 0, heroFeet - 32, 3800, 32).spawn(300, heroFeet);
    int id = 10;
    for (const Case& c : cases) {
        const float x = 800.0f + 600.0f * static_cast<float>(id - 10);
        map.ground(id + 40, x - 200, 0, 400, heroFeet - c.above);
        place(map, kLongNeck, id, x, {{"vision_box", ""}, {"move_path", "[]"}, {"attack_box", "0,0,140,900"}},
              heroFeet - c.above);
        ++id;
    }
    loadAndSettle(map);
    heroImmune();
    id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.above);
        EnemyLongNeck* reacher = neck(id++);
        const engine::Vec2 feet = feetOf(reacher);
        lookAt(engine::Vec2(feet.x, heroFeet - 200));
        placeHero(engine::Vec2(feet.x + 60, heroFeet));
        // Cleared for each neck, or the attack sound of the one before would satisfy the checks on
        // this one.
        stage.clearRecord();
        // Exactly that high, whatever the bodies settled to.
        hero()->setBodyTransform(reacher->getPosition() + engine::Vec2(60, c.above), 0.0f);
        reacher->attackTarget();
        // The neck climbs 400 px a second. For 200 px the rise takes 0.5 s and the track starts at
        // 1 - 0.5 = 0.5; for 600 px it takes 1.5 s, and 1 - 1.5 is held at 0.
        const float riseSeconds = c.above / 400.0f;
        const float downFrom = std::max(0.0f, 1.0f - riseSeconds);
        EXPECT_TRUE(reacher->_attacking);
        EXPECT_EQ(reacher->isNeckRaised(), c.high);
        if (!c.high) {
            EXPECT_EQ(stateOf(reacher), State::Attack) << "the ordinary attack";
            EXPECT_TRUE(stage.played("enemy_9_atk"));
            continue;
        }
        // It stands, attacking, while the neck rises on the overlay track.
        EXPECT_EQ(stateOf(reacher), State::Idle);
        EXPECT_EQ(animationOn(reacher, 1), "up");
        EXPECT_FLOAT_EQ(reacher->getVelocity().x, 0.0f);
        EXPECT_NEAR(reacher->getNeckTrackTime(), downFrom, 1e-5f) << "never below 0";
        float struckAfter = -1.0f;
        // Runs 0.2 s past the expected rise and keeps only the first frame in Attack. The added
        // 1/60 counts the tick just made.
        for (float t = 0.0f; t < riseSeconds + 0.2f; t += 1.0f / 60.0f) {
            stage.tick();
            if (struckAfter < 0.0f && stateOf(reacher) == State::Attack) struckAfter = t + 1.0f / 60.0f;
        }
        EXPECT_NEAR(struckAfter, riseSeconds, 1.5f / 60.0f);
        EXPECT_TRUE(stage.played("enemy_9_atk"));
        EXPECT_FLOAT_EQ(trackOf(reacher, 1)->getTimeScale(), 0.0f) << "the neck holds at the hero's height";
        // The blow over, the neck comes down over the time it took to rise.
        ASSERT_TRUE(stage.tickUntil([&] { return !reacher->_attacking; }, 1.5f));
        EXPECT_EQ(animationOn(reacher, 1), "down");
        // "down" is entered at the same time "up" was, so a neck raised for 0.5 s has 0.5 s left
        // to play. The neck still counts as raised until that has run out.
        EXPECT_NEAR(trackOf(reacher, 1)->getTrackTime(), downFrom, 1.5f / 60.0f);
        EXPECT_TRUE(reacher->isNeckRaised());
        ASSERT_TRUE(stage.tickUntil([&] { return !reacher->isNeckRaised(); }, 1.1f));
    }
}

TEST_F(EnemyLongNeckTest, KilledWhileItsNeckRisesItNeitherStrikesNorLowersIt) {
    MapBuilder map = floorMap(300);
    // The ledge's top is 168 + 32 = 200 px above the floor, so the rise takes 200 / 400 = 0.5 s.
    // The kill comes at 0.2 s, and the 0.5 s after it reaches well past the moment of the blow.
    map.ground(2, 400, kFloorTop + 168, 400, 32);
    place(map, kLongNeck, 10, 600, {{"vision_box", ""}, {"move_path", "[]"}});
    loadAndSettle(map);
    heroImmune();
    EnemyLongNeck* reacher = neck(10);
    placeHero(engine::Vec2(660, kFloorTop + 200));
    stage.clearRecord();
    reacher->attackTarget();
    ASSERT_TRUE(reacher->isNeckRaised());
    stage.advance(0.2f);
    HitInfo kill = blow(1000);
    reacher->hit(kill, engine::Vec2::ZERO);
    stage.advance(0.5f);
    EXPECT_TRUE(reacher->isDead());
    EXPECT_FALSE(stage.played("enemy_9_atk"));
    EXPECT_TRUE(stage.played("enemy_9_die"));
    EXPECT_EQ(animationOn(reacher, 1), "up") << "the neck is not lowered";
}

TEST_F(EnemyLongNeckTest, WallsDoNotHideTheHeroButItStopsInFrontOfThemWhileItSeesIt) {
    MapBuilder map = floorMap(200);
    map.ground(2, 800, kFloorTop, 40, 24);    // a step at its feet
    map.ground(3, 1000, kFloorTop, 40, 400);  // a wall between them
    place(map, kLongNeck, 10, 600, {{"vision_box", "0,0,800,300"}, {"attack_box", "0,0,100,200"}});
    loadAndSettle(map);
    heroImmune();
    EnemyLongNeck* reacher = neck(10);
    placeHero(engine::Vec2(1200, kFloorTop));
    ASSERT_TRUE(stage.tickUntil([&] { return reacher->_targetInVision; }, 0.1f)) << "seen through the wall";
    EXPECT_TRUE(reacher->checkWallAhead(true));
    EXPECT_TRUE(reacher->_charging);
    float farthest = 0.0f;
    // Three seconds of walking. The farthest point is kept, not the last one, so stepping over the
    // line and back would also fail.
    for (int frame = 0; frame < 180; ++frame) {
        stage.tick();
        farthest = std::max(farthest, reacher->getPosition().x);
    }
    // Together the two bounds put the farthest point between 800 - 50 - 2.67 = 747.3 and 800 - 35
    // = 765.
    EXPECT_LT(farthest + 35.0f, 800.0f) << "its front stops short of the step";
    EXPECT_GT(farthest + 50.0f + 160.0f / 60.0f, 800.0f) << "within the 50 px it looks ahead at its feet";
    EXPECT_EQ(stateOf(reacher), State::Idle);
    EXPECT_FLOAT_EQ(reacher->getVelocity().x, 0.0f);

    // A hero whose body is switched off is neither seen nor in reach.
    hero()->setEnabled(false);
    EXPECT_FALSE(reacher->checkTargetOnVision());
    // The hero's body is put within reach first, so only its being switched off can explain the
    // refusal; the same spot counts as soon as it is on again.
    heroBodyAt(engine::Rect(feetOf(reacher).x + 10, kFloorTop, 40, 90));
    EXPECT_FALSE(reacher->checkTargetOnAttackRange());
    hero()->setEnabled(true);
    EXPECT_TRUE(reacher->checkTargetOnAttackRange());
}

TEST_F(EnemyLongNeckTest, ATimeStopSnapsARaisedNeckDown) {
    MapBuilder map = floorMap(300);
    map.ground(2, 400, kFloorTop + 168, 400, 32);
    place(map, kLongNeck, 10, 600, {{"vision_box", ""}, {"move_path", "[]"}, {"delay_attack", "0.7"}});
    loadAndSettle(map);
    heroImmune();
    EnemyLongNeck* reacher = neck(10);
    placeHero(engine::Vec2(660, kFloorTop + 200));
    reacher->attackTarget();
    stage.advance(0.2f);
    ASSERT_TRUE(reacher->isNeckRaised());
    // The freeze comes 0.2 s into a 0.5 s rise and outlasts the rest of the test, so the cooldown
    // must still hold its full 0.7 at the end.
    Commons::setTimeDelayEnemy(5.0f);
    stage.advance(0.1f);
    EXPECT_EQ(animationOn(reacher, 1), "down");
    EXPECT_GE(trackOf(reacher, 1)->getTrackTime(), 1.0f) << "played from its end";
    EXPECT_FALSE(reacher->isNeckRaised());
    EXPECT_FALSE(reacher->_attacking);
    EXPECT_FLOAT_EQ(reacher->_attackCooldown, 0.7f) << "the pause waits for the freeze to end";
}

}  // namespace
}  // namespace enemy_tests
