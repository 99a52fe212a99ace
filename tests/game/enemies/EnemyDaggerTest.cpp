/*
 * Checks the dagger thrower: how far and how long its dagger flies, when it hurts the hero and
 * when a throw comes to nothing. The tests build a map with a floor, place throwers and the hero,
 * let the stage settle, and then either throw by hand or wait for the enemy's own attack. A throw
 * by hand takes two calls in a fixed order, since checkWallAhead stores the aim and
 * throwDaggerToTarget flies along it. An empty vision_box keeps a thrower from attacking by itself
 * while a test drives it.
 */
#include <algorithm>
#include <cmath>

#include "engine/nodes/Sprite.h"
#include "src/enemies/EnemyDagger.h"
#include "tests/game/enemies/EnemyKindsFixture.h"

namespace enemy_tests {
namespace {

// A dagger enemy with its hand 50 px up and 20 px forward (the dagger flies 16 px higher), a reach of 200 and a dagger of 400 px/s.
const Properties kDaggerMan{{"dagger_offset", "[20, 50]"},
                            {"attack_radius", "200"},
                            {"dagger_speed", "400"},
                            {"delay_attack", "1"},
                            {"weapon_shape", "[[-12, -4], [12, -4], [12, 4], [-12, 4]]"}};

class EnemyDaggerTest : public EnemyKindTest {
protected:
    EnemyDagger* dagger(int id) const { return enemy<EnemyDagger>(id); }
    // Aims the way a vision test does and throws.
    static void throwAtHero(EnemyDagger* thrower) {
        thrower->checkWallAhead(true);
        thrower->throwDaggerToTarget();
    }
    // The farthest the dagger gets on this throw, and how long it is out and back.
    struct Trip {
        float farthest = 0.0f;
        float outSeconds = 0.0f;
        float totalSeconds = 0.0f;
    };
    Trip followTrip(EnemyDagger* thrower) {
        Trip trip;
        // The 3 s limit ends the loop even if the dagger never comes back; the caller's time
        // checks then fail instead of the test hanging.
        for (float t = 0.0f; thrower->isDaggerOut() && t < 3.0f; t += 1.0f / 60.0f) {
            stage.tick();
            trip.farthest = std::max(trip.farthest, thrower->daggerLength());
            // The direction is read after the tick, so outSeconds stops at the last frame that
            // ended with the dagger still on its way out.
            if (thrower->getThrowDirection() > 0) trip.outSeconds = t + 1.0f / 60.0f;
            trip.totalSeconds = t + 1.0f / 60.0f;
        }
        return trip;
    }
};

TEST_F(EnemyDaggerTest, TheDaggerGoesAlongTheLineToTheHeroUpToItsReachAndComesBackTwiceAsFast) {
    struct Case {
        float heroDx, heroFeetY;
        float reach;
        float angle;  // degrees above level
    };
    const Case cases[] = {
        {300, kFloorTop, 200, 0},           // beyond the reach
        {120, kFloorTop, 120, 0},           // the aim is below the hand: level, never down
        {-120, kFloorTop, 120, 0},          // behind it, it turns
        {0, kFloorTop + 200, 172.5f, 90},   // straight up: 64 + 200 + 90 / 4 - (64 + 50)
    };
    MapBuilder map = floorMap(200);
    // The ledge's top is at kFloorTop + 168 + 32, which is the hero's foot height in the last
    // case, and it spans 750 to 1250 around the thrower at 1000.
    map.ground(2, 750, kFloorTop + 168, 500, 32);  // a ledge for the hero overhead
    place(map, kDagger, 10, 1000, with(kDaggerMan, {{"vision_box", ""}, {"move_path", "[]"}}));
    loadAndSettle(map);
    // The dagger reaches the hero in some of these cases, and he has to live through all four
    // throws.
    heroImmune();
    EnemyDagger* thrower = dagger(10);
    const float x = feetOf(thrower).x;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroDx);
        placeHero(engine::Vec2(x + c.heroDx, c.heroFeetY));
        throwAtHero(thrower);
        ASSERT_TRUE(thrower->isDaggerOut());
        // With the hero straight overhead heroDx is 0, so the expected facing is left, the same as
        // in the case before it.
        EXPECT_EQ(thrower->getFaceDirection(), c.heroDx > 0.0f) << "it turns to the hero";
        EXPECT_TRUE(thrower->getRopeSprite()->isVisible());
        EXPECT_TRUE(thrower->getWeaponSprite()->isVisible());
        // The sprite's rotation runs against the case's angle: a throw 90 degrees up shows as -90.
        EXPECT_NEAR(thrower->getRopeSprite()->getRotation(), -c.angle, 0.01f);
        // The throw time covers the way out only: 200 px at 400 px/s is 0.5 s, and 172.5 px is
        // about 0.43 s.
        EXPECT_NEAR(thrower->getThrowTime(), c.reach / 400.0f, 1e-3f);
        // The arm points along the throw: "drag" held at the angle's share of its length.
        spine::TrackEntry* pose = trackOf(thrower);
        ASSERT_NE(pose, nullptr);
        EXPECT_EQ(pose->getAnimationName(), "drag");
        EXPECT_FLOAT_EQ(pose->getTimeScale(), 0.0f);
        // Level is the first frame of "drag" and straight up is its end; the time scale of 0 keeps
        // the pose from playing on.
        EXPECT_NEAR(pose->getTrackTime(), c.angle / 90.0f * pose->getAnimationDuration(), 1e-3f);

        const Trip trip = followTrip(thrower);
        // The length is sampled once a frame, and the dagger moves 400 / 60, about 6.7 px, in that
        // time, so the peak may be missed by that much.
        EXPECT_NEAR(trip.farthest, c.reach, 400.0f / 60.0f + 0.5f);
        EXPECT_NEAR(trip.outSeconds, c.reach / 400.0f, 1.5f / 60.0f);
        // For a reach of 200 this is 0.5 s out and 0.25 s back, 0.75 s in all.
        EXPECT_NEAR(trip.totalSeconds, 1.5f * c.reach / 400.0f, 2.5f / 60.0f) << "back in half the time";
        EXPECT_FALSE(thrower->getWeaponSprite()->isVisible());
        EXPECT_FALSE(thrower->getAttackBox()->isActive());
        // The pause of 1 s starts when the dagger is back. Had it started at the throw, even the
        // shortest trip here, 0.45 s, would have left less than 0.9.
        EXPECT_GT(thrower->_attackCooldown, 0.9f);
        // Without this the pause would still be running when the next case throws.
        thrower->_attackCooldown = 0.0f;
    }
}

TEST_F(EnemyDaggerTest, ItsAttackLoopsRollingTheRopeAndTheDaggerThrownAtTheEventHurtsTheHero) {
    MapBuilder map = floorMap(200);
    // The hero spawns at 200, 150 px to the left and inside the reach of 200. The vision box is
    // left alone here, because the enemy has to start the attack itself.
    place(map, kDagger, 10, 350, with(kDaggerMan, {{"direction", "0"}, {"move_path", "[]"}}));
    loadAndSettle(map);
    EnemyDagger* thrower = dagger(10);
    // The attack animation loops, rolling the rope, and the dagger leaves at its "throw" event.
    ASSERT_TRUE(stage.tickUntil([&] { return thrower->_attacking; }, 0.5f));
    EXPECT_EQ(stateOf(thrower), State::Attack);
    EXPECT_EQ(animationOn(thrower), "active");
    EXPECT_TRUE(trackOf(thrower)->getLoop());
    EXPECT_TRUE(stage.played("sfx_dagger_whip_roll"));
    EXPECT_FALSE(stage.played("sfx_soldier_atk")) << "the attack itself is silent";
    ASSERT_TRUE(stage.tickUntil([&] { return thrower->isDaggerOut(); }, 1.2f));
    EXPECT_TRUE(stage.played("sfx_dagger_whip_atk"));
    EXPECT_TRUE(thrower->getAttackBox()->isActive());
    // The box rides on the dagger's tip and reaches the hero.
    ASSERT_TRUE(stage.tickUntil([&] { return heroDead(); }, 1.0f));
    const engine::Vec2 box = thrower->getAttackBox()->getPosition();
    // getDaggerTip is measured as if the thrower faced right, so its x is subtracted for a throw
    // to the left. The tolerance is a little over one frame of flight.
    EXPECT_NEAR(box.x, feetOf(thrower).x - thrower->getDaggerTip().x, 8.0f) << "mirrored to its left";
}

TEST_F(EnemyDaggerTest, AThrowEventDuringTheAttackPauseThrowsNothing) {
    MapBuilder map = floorMap(200);
    place(map, kDagger, 10, 700, with(kDaggerMan, {{"vision_box", ""}}));
    loadAndSettle(map);
    EnemyDagger* thrower = dagger(10);
    placeHero(engine::Vec2(feetOf(thrower).x + 150, kFloorTop));
    thrower->checkWallAhead(true);
    // No tick runs between here and the last event, so the pause holds exactly the value set by
    // hand.
    thrower->_attackCooldown = 0.5f;
    thrower->onSpineEvent("throw");
    EXPECT_FALSE(thrower->isDaggerOut());
    thrower->_attackCooldown = 0.0f;
    thrower->onSpineEvent("idle");
    EXPECT_FALSE(thrower->isDaggerOut()) << "only the throw event throws";
    thrower->onSpineEvent("throw");
    EXPECT_TRUE(thrower->isDaggerOut());
}

TEST_F(EnemyDaggerTest, ADaggerOutWhenItsThrowerDiesStillHurtsOnItsLineUntilItIsBack) {
    MapBuilder map = floorMap(200);
    place(map, kDagger, 10, 900, with(kDaggerMan, {{"direction", "0"}, {"vision_box", ""}, {"hp", "5"}}));
    loadAndSettle(map);
    EnemyDagger* thrower = dagger(10);
    const float x = feetOf(thrower).x;
    // The hero is 250 px away, beyond the reach of 200, so the dagger is thrown to its full length
    // and stays out for 0.75 s.
    placeHero(engine::Vec2(x - 250, kFloorTop));
    throwAtHero(thrower);
    placeHero(engine::Vec2(200, kFloorTop));  // out of the way while it flies
    // At 400 px/s the dagger is now at least 160 px out, so the thrower dies with it in flight.
    stage.advance(0.4f);
    ASSERT_TRUE(thrower->isDaggerOut());
    HitInfo kill = blow(50);
    thrower->hit(kill, engine::Vec2::ZERO);
    stage.tick();
    ASSERT_TRUE(thrower->isDead());
    // With the box off, the hero's death further down has to come from the dagger's line and not
    // from a contact with the box.
    EXPECT_FALSE(thrower->getAttackBox()->isActive()) << "its death switched the box off";
    EXPECT_FALSE(heroDead());
    // The hero steps onto the line, at the thrower's mid-height, within the dagger's length.
    placeHero(engine::Vec2(x - 140, kFloorTop));
    EXPECT_TRUE(stage.tickUntil([&] { return heroDead(); }, 0.2f));
    ASSERT_TRUE(stage.tickUntil([&] { return !thrower->isDaggerOut(); }, 1.0f));
    EXPECT_FALSE(thrower->getWeaponSprite()->isVisible());
}

TEST_F(EnemyDaggerTest, NoSpeedNoReachOrNoLineThrowNothingAndTheThrowCountsAsBack) {
    struct Case {
        const char* name;
        Properties properties;
        bool aimAtItself;
    };
    const Case cases[] = {{"no speed", {{"dagger_speed", "0"}}, false},
                          {"backwards speed", {{"dagger_speed", "-400"}}, false},
                          {"no reach", {{"attack_radius", "0"}}, false},
                          {"no line", {}, true}};
    MapBuilder map = floorMap(200);
    int id = 10;
    for (const Case& c : cases) {
        // The ids 10 to 13 stand at 500, 650, 800 and 950, and the second loop walks the cases in
        // the same order to find them again.
        place(map, kDagger, id, 500.0f + 150.0f * static_cast<float>(id - 10),
              with(kDaggerMan, with({{"vision_box", ""}, {"move_path", "[]"}}, c.properties)));
        ++id;
    }
    loadAndSettle(map);
    placeHero(engine::Vec2(1200, kFloorTop));
    id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyDagger* thrower = dagger(id++);
        thrower->checkWallAhead(true);
        // Putting the aim point on its origin leaves a line of zero length, which has no direction
        // to throw in.
        if (c.aimAtItself) thrower->_aimPoint = thrower->_aimOrigin;
        // Set by hand so that the check below shows the refused throw clearing it.
        thrower->_attacking = true;
        thrower->throwDaggerToTarget();
        EXPECT_FALSE(thrower->isDaggerOut());
        // A reach divided by a speed of 0 would give infinity, and that must not end up in the
        // throw time.
        EXPECT_TRUE(std::isfinite(thrower->getThrowTime()));
        EXPECT_FALSE(thrower->getAttackBox()->isActive());
        EXPECT_FALSE(thrower->getWeaponSprite()->isVisible());
        EXPECT_FALSE(thrower->getRopeSprite()->isVisible());
        EXPECT_FALSE(thrower->_attacking) << "the attack ends";
        EXPECT_FLOAT_EQ(thrower->_attackCooldown, 1.0f);
        // One more frame shows that the per-frame update does not switch the box on after a
        // refused throw.
        stage.tick();
        EXPECT_FALSE(thrower->getAttackBox()->isActive());
    }
}

}  // namespace
}  // namespace enemy_tests
