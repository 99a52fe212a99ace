/*
 * Checks how an enemy's states, its skeleton and its sounds depend on one another, mostly with
 * lumberjacks. Several tests swap in skeletons that lack an attack box, an attack animation or the
 * events that open and close the blow, and see that the attack still ends and the box does not
 * stay on. The skeleton is made only when the enemy is first seen, so tests that read tracks or
 * slots tick the stage after loading. Sounds are counted by name from the stage's record, which
 * clearRecord() empties.
 */
#include <algorithm>

#include "src/enemies/EnemyBowman.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemy_tests {
namespace {

// Lumberjacks whose art lacks one thing or another.
constexpr const char* kAxeSkeletons = R"(
skeleton axe_without_box 70 150
  animation idle 1.0 loop
  animation move 0.8 loop
  animation run 0.6 loop
  animation attack 0.8 once
    event start_attack 0.2
    event end_attack 0.6
  animation die 0.8 once
skeleton axe_without_attack 70 150
  box attack_box 0 10 120 120 root hidden
  animation idle 1.0 loop
  animation move 0.8 loop
  animation run 0.6 loop
  animation die 0.8 once
skeleton axe_silent 70 150
  box attack_box 0 10 120 120 root hidden
  animation idle 1.0 loop
  animation move 0.8 loop
  animation run 0.6 loop
  animation attack 0.8 once
    show attack_box 0.2 0.6
  animation die 0.8 once
skeleton axe_open 70 150
  box attack_box 0 10 120 120 root hidden
  animation idle 1.0 loop
  animation move 0.8 loop
  animation run 0.6 loop
  animation attack 0.8 once
    event start_attack 0.2
    show attack_box 0.2 0.6
  animation die 0.8 once
)";

// Holds the stage for one lumberjack with chosen art, and two counters: shapes on a physics body
// and plays of a sound.
class EnemyStateAndSoundTest : public EnemyStageTest {
protected:
    // A lumberjack with that skeleton facing a hero within its reach.
    EnemyAI* facingTheHero(const char* skeleton, const Properties& more = {}) {
        // Written before the map is loaded, since the enemy looks its skeleton up by the name in
        // its "animation" property.
        writeSkeletons(kAxeSkeletons);
        Properties properties{{"direction", "0"}, {"animation", skeleton}};
        // Added last, so a caller's property overrides the two set here.
        properties.insert(properties.end(), more.begin(), more.end());
        MapBuilder map = floorMap(200);
        place(map, kLumberjack, 10, 290, properties);
        // EXPECT and not ASSERT: a fatal assertion can only be used in a function that returns
        // void.
        EXPECT_TRUE(load(map));
        return enemy(10);
    }
    // Walks Box2D's linked list of fixtures. A component without a body counts 0, just like a body
    // without a shape.
    static std::size_t fixtureCount(PhysicsComponent* component) {
        std::size_t count = 0;
        for (b2Fixture* f = component->getBody() ? component->getBody()->GetFixtureList() : nullptr; f; f = f->GetNext()) ++count;
        return count;
    }
    int timesPlayed(const std::string& sound) const {
        const auto sounds = stage.sounds();
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }
};

TEST_F(EnemyStateAndSoundTest, TheWalkAndTheRunPlayAtTheSpeedTheBodyMoves) {
    struct Case {
        const char *speed, *drawnAt;
        float scale;
    };
    // The scale is the moving speed over the speed the animation was drawn at: 120 / 60 = 2 and 30
    // / 60 = 0.5. If either is 0 the animation plays at its own speed, which avoids both a
    // division by zero and a frozen walk.
    const Case cases[] = {{"120", "60", 2.0f}, {"120", "0", 1.0f}, {"0", "60", 1.0f}, {"30", "60", 0.5f}};
    MapBuilder map = floorMap(200);
    int id = 10;
    for (const Case& c : cases) {
        // The ids 10 to 13 come to stand at 500, 650, 800 and 950.
        place(map, kLumberjack, id, 150.0f * static_cast<float>(id) - 1000.0f,
              {{"move_speed", c.speed}, {"anim_move_speed", c.drawnAt}, {"vision_box", ""}});
        ++id;
    }
    ASSERT_TRUE(load(map));
    // The tick brings the enemies into sight, so their skeletons exist and the walk is on its
    // track.
    stage.tick();
    id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed + std::string("/") + c.drawnAt);
        EnemyAI* lumberjack = enemy(id++);
        EXPECT_FLOAT_EQ(lumberjack->getState()->getStateInfo(State::Move).timeScale, c.scale);
        ASSERT_EQ(stateOf(lumberjack), State::Move);
        spine::TrackEntry* walk = lumberjack->getAnimation()->getCurrentSpine()->getCurrent(0);
        ASSERT_NE(walk, nullptr);
        // The scale has to reach the playing track too, not only the table of states.
        EXPECT_FLOAT_EQ(walk->getTimeScale(), c.scale);
        // The shipped run: 220 px/s drawn at 200.
        EXPECT_FLOAT_EQ(lumberjack->getState()->getStateInfo(State::Run).timeScale, 1.1f);
    }
}

TEST_F(EnemyStateAndSoundTest, TheSkeletonIsMadeOnceOnFirstSight) {
    MapBuilder map = floorMap(200);
    place(map, kLumberjack, 10, 700, {{"vision_box", ""}});
    // Too far along the map to be in the window at the start, unlike the ones at 700 and 900.
    place(map, kLumberjack, 11, 2500, {{"vision_box", ""}});
    place(map, kLumberjack, 12, 900, {{"vision_box", ""}, {"animation", "no_such_skeleton"}});
    ASSERT_TRUE(load(map));
    EXPECT_EQ(enemy(10)->getAnimation()->getSpineCount(), 0u) << "nothing before the enemy is seen";
    stage.tick();
    EnemyAnimation* animation = enemy(10)->getAnimation();
    ASSERT_EQ(animation->getSpineCount(), 1u);
    // A second call must find the skeleton already made and leave it; otherwise two would be drawn
    // on top of each other.
    animation->initAnimation();
    EXPECT_EQ(animation->getSpineCount(), 1u);
    EXPECT_EQ(skeletonsWith(enemy(10)->getOwner(), "move").size(), 1u);
    EXPECT_EQ(enemy(11)->getAnimation()->getSpineCount(), 0u) << "still out of sight";
    EXPECT_EQ(animation->getSlotAttackBox(), animation->getCurrentSpine()->findSlot("attack_box"));
    EXPECT_EQ(animation->getSlotAttackBox2(), nullptr);

    EnemyAI* unseen = enemy(12);
    EXPECT_EQ(unseen->getAnimation()->getSpineCount(), 0u) << "a skeleton that cannot be read is skipped";
    EXPECT_EQ(unseen->getAnimation()->getSlotAttackBox(), nullptr);
    // An enemy without a skeleton has to get through its updates as well, so it is run for half a
    // second.
    stage.advance(0.5f);
    EXPECT_TRUE(unseen->isEnabled());
}

TEST_F(EnemyStateAndSoundTest, TheBoxTakesTheSlotsShapeOnlyWhileTheBlowLasts) {
    writeSkeletons(kAxeSkeletons);
    MapBuilder map = floorMap(200);
    place(map, kLumberjack, 10, 290, {{"direction", "0"}});
    place(map, kLumberjack, 11, 290, {{"direction", "0"}, {"animation", "axe_without_box"}});
    ASSERT_TRUE(load(map));
    // The hero has to outlive the blow, because the box is checked while it touches him.
    hero()->takeBuff({PlayerBuff::Immortal, 10.0f}, false);
    EnemyAttackBoxPhysics* shaped = enemy(10)->getAttackBox();
    EnemyAttackBoxPhysics* unshaped = enemy(11)->getAttackBox();
    // In axe_without_box the events come 0.2 s and 0.6 s into the attack. At 0.45 s the blow is
    // on, and at 0.75 s it is over, provided the attack began within the first 0.15 s.
    stage.advance(0.45f);  // past "start_attack" of both
    ASSERT_TRUE(enemy(10)->_attacking);
    EXPECT_TRUE(shaped->isActive());
    ASSERT_EQ(fixtureCount(shaped), 1u);
    auto* polygon = static_cast<b2PolygonShape*>(shaped->getBody()->GetFixtureList()->GetShape());
    // The vertices are in the body's own coordinates, so facing left puts them at or below zero;
    // 0.01 allows for rounding.
    for (int i = 0; i < polygon->m_count; ++i) EXPECT_LE(polygon->m_vertices[i].x, 0.01f) << "mirrored to the left";
    EXPECT_TRUE(shaped->isTouchingTarget());
    // Being active and having a shape are separate: without the slot the box is switched on but
    // has nothing to touch with.
    EXPECT_TRUE(unshaped->isActive());
    EXPECT_EQ(fixtureCount(unshaped), 0u) << "no slot: no shape";

    stage.advance(0.3f);  // past "end_attack"
    EXPECT_FALSE(shaped->isActive());
    EXPECT_EQ(fixtureCount(shaped), 0u);
    EXPECT_FALSE(unshaped->isActive());
}

// The attack still starts, as its sound shows, but with no animation to wait for it is over at
// once and the pause begins. With a pause of 0.5 s, two more seconds leave room for the two
// further attacks asked for.
TEST_F(EnemyStateAndSoundTest, AnAttackTheArtLacksEndsAtOnce) {
    EnemyAI* lumberjack = facingTheHero("axe_without_attack", {{"delay_attack", "0.5"}});
    ASSERT_TRUE(stage.tickUntil([&] { return timesPlayed("sfx_soldier_atk") == 1; }, 0.5f));
    EXPECT_FALSE(lumberjack->_attacking);
    // Close to the full 0.5, so the pause has only just begun.
    EXPECT_GT(lumberjack->_attackCooldown, 0.4f);
    stage.advance(2.0f);
    EXPECT_GE(timesPlayed("sfx_soldier_atk"), 3) << "each pause over, it attacks again";
    EXPECT_EQ(stage.count("player_die"), 0);
}

// This art shows its attack box from 0.2 to 0.6 s but sends no events. Showing the slot is not
// enough to hurt: the hero is left vulnerable here, and a single blow that counted would be
// recorded as his death.
TEST_F(EnemyStateAndSoundTest, AnAttackWithoutItsEventsNeverHurts) {
    facingTheHero("axe_silent");
    stage.advance(3.0f);
    EXPECT_GE(timesPlayed("sfx_soldier_atk"), 2);
    EXPECT_EQ(stage.count("player_die"), 0);
}

// The art sends "start_attack" but no "end_attack", so something else has to switch the box off.
// Two ways are tried, one after the other: the attack's state running out, and the enemy's death
// during a later attack.
TEST_F(EnemyStateAndSoundTest, ABoxSwitchedOnWithoutItsEndGoesOffWithTheAttacksStateOrTheDeath) {
    EnemyAI* lumberjack = facingTheHero("axe_open");
    hero()->takeBuff({PlayerBuff::Immortal, 10.0f}, false);
    ASSERT_TRUE(stage.tickUntil([&] { return lumberjack->getAttackBox()->isActive(); }, 1.0f));
    ASSERT_TRUE(stage.tickUntil([&] { return stateOf(lumberjack) != State::Attack; }, 2.0f));
    EXPECT_FALSE(lumberjack->_attacking);
    EXPECT_FALSE(lumberjack->getAttackBox()->isActive()) << "the attack is over, its box with it";

    // The box is on again in the next attack, so the kill below happens while it is active.
    ASSERT_TRUE(stage.tickUntil([&] { return lumberjack->getAttackBox()->isActive(); }, 3.0f));
    HitInfo kill;
    kill.damage = 1000;
    kill.hitType = HitType::Sword;
    lumberjack->hit(kill, engine::Vec2::ZERO);
    stage.tick();
    EXPECT_FALSE(lumberjack->getAttackBox()->isActive());
}

TEST_F(EnemyStateAndSoundTest, HitAndChargeSoundsAreDrawnFromTheirLists) {
    MapBuilder map = floorMap(200);
    place(map, kLumberjack, 10, 700, {{"vision_box", ""}});
    place(map, kBowman, 11, 900, {{"vision_box", ""}});
    ASSERT_TRUE(load(map));
    stage.tick();
    EnemySound* soldier = enemy(10)->getSound();
    EXPECT_EQ(soldier->getHitSounds(),
              (std::map<int, std::string>{{0, "sfx_soldier_hit1"}, {1, "sfx_soldier_hit2"}, {2, "sfx_soldier_hit3"}}));
    EXPECT_EQ(soldier->getChargeSounds(), (std::map<int, std::string>{{0, "sfx_soldier_run1"}, {1, "sfx_soldier_run2"}}));
    EnemySound* archer = enemy(11)->getSound();
    stage.clearRecord();
    // With two equally likely sounds 60 draws give about 30 each; 15 is nearly four standard
    // deviations lower, so chance alone will hardly fail this. The sum of 60 shows that each call
    // played exactly one sound.
    for (int i = 0; i < 60; ++i) archer->playHitSound();
    EXPECT_GE(timesPlayed("sfx_archer_hit1"), 15);
    EXPECT_GE(timesPlayed("sfx_archer_hit2"), 15);
    EXPECT_EQ(timesPlayed("sfx_archer_hit1") + timesPlayed("sfx_archer_hit2"), 60);

    // A shorter list takes the first places and leaves the rest.
    soldier->setHitSounds({"sfx_archer_hit1"});
    EXPECT_EQ(soldier->getHitSounds(),
              (std::map<int, std::string>{{0, "sfx_archer_hit1"}, {1, "sfx_soldier_hit2"}, {2, "sfx_soldier_hit3"}}));

    // A new sound component has no lists yet. Drawing from an empty list must play nothing.
    engine::RefPtr<EnemySound> silent(EnemySound::create());
    stage.clearRecord();
    silent->playHitSound();
    silent->playChargeSound();
    EXPECT_FALSE(silent->playSoundEffect("attack", false)) << "an effect no kind registered";
    EXPECT_TRUE(stage.sounds().empty());
}

}  // namespace
}  // namespace enemy_tests
