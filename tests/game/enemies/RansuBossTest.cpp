/*
 * Tests the Ransu boss's choice of attacks, its two-step death, its jump out of the screen and its
 * turn at a wall. Most tests do not wait for the boss to decide: they set its wait, cooldowns and
 * chosen skill, or send it the animation events "start_up" and "start_down", and then let the
 * stage run. An attack's flags, such as a pending leap or being hidden, switch off the boss's
 * contact, so several tests follow them until the attack ends and the boss can be hit again.
 */
#include <vector>

#include "src/enemies/EnemyAttackBoxPhysics.h"
#include "src/enemies/RansuBoss.h"
#include "tests/game/enemies/BossFixture.h"

namespace enemy_tests {
namespace {

constexpr float kBossX = 900.0f;
const Properties kStill{{"move_path", "[]"}, {"vision_box", ""}};

// Art that leaves out what the fight relies on: a leap that never takes off and a jump that
// never comes down.
const char* const kBareRansu = R"(
skeleton ransu_bare 60 160
  animation idle2 1.0 loop
  animation move 0.8 loop
  animation run 0.6 loop
  animation skill3 0.8 once
  animation jump_attack 1.0 once
    event start_up 0.2
  animation die2 0.5 once
  animation die3 0.5 once
)";

class RansuBossTest : public BossStageTest {
protected:
    RansuBoss* load(float heroX, const Properties& properties = {}, float bossX = kBossX) {
        return loadBoss<RansuBoss>(kRansu, bossX, heroX, properties);
    }
    // The boss attacks with a skill at once, as when its range test chose it.
    static void useSkill(RansuBoss* boss, int skill) {
        // attackTarget is called without the range test, so whatever could hold the skill back is
        // cleared first: the common wait, an attack still marked as running and every cooldown.
        // The skill index is set by hand because checkTargetOnAttackRange, which picks it in play,
        // does not run here.
        boss->_skillWait = 0.0f;
        boss->_attacking = false;
        boss->_skillCooldowns.assign(boss->_skills.size(), 0.0f);
        boss->_currentSkill = skill;
        boss->attackTarget();
    }
};

// The skills are still waiting at the start, so the first answer can only come from the normal
// attack, whose range is the fourth skill's box. With that entry removed the same hero position
// gives no attack until the wait is set to zero, and then skill 0 is chosen.
TEST_F(RansuBossTest, ThreeSkillsGiveNoNormalAttackRangeFourGiveTheFourthsBox) {
    RansuBoss* boss = load(200);
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->_skills.size(), 4u);
    heroBodyAt(engine::Rect(kBossX - 150.0f, kFloorTop, 40.0f, 90.0f));
    EXPECT_TRUE(boss->checkTargetOnAttackRange());
    boss->_skills.pop_back();
    heroBodyAt(engine::Rect(kBossX - 150.0f, kFloorTop, 40.0f, 90.0f));
    EXPECT_FALSE(boss->checkTargetOnAttackRange());
    boss->_skillWait = 0.0f;
    EXPECT_TRUE(boss->checkTargetOnAttackRange()) << "the skills themselves still reach";
    EXPECT_EQ(boss->_currentSkill, 0);
}

TEST_F(RansuBossTest, ItsFirstSwingIsDrawnAndTheNextAlternateAndANormalBlowIsOneADashPassesThrough) {
    RansuBoss* boss = load(200, kStill);
    ASSERT_NE(boss, nullptr);
    struct Case {
        int draw;  // -1: nothing drawn
        const char* swing;
        const char* sound;
    };
    // 50 and 51 are the two sides of the draw's limit: 50 starts with skill1, 51 with skill2. Only
    // the first swing takes a number; after it the names alternate, so 50 gives skill1, skill2,
    // skill1, skill2.
    for (const int first : {50, 51}) {
        SCOPED_TRACE(first);
        // A remembered next swing would be used in place of a draw, so it is emptied before each
        // round.
        boss->_nextSwing.clear();
        const bool skill1First = first < 51;
        const std::vector<Case> cases{{first, skill1First ? "skill1" : "skill2", skill1First ? "ransu_skill1" : "ransu_skill2"},
                                      {-1, skill1First ? "skill2" : "skill1", nullptr},
                                      {-1, skill1First ? "skill1" : "skill2", nullptr},
                                      {-1, skill1First ? "skill2" : "skill1", nullptr}};
        for (const Case& c : cases) {
            engine::RandomEngine::getInstance().clearQueued();
            if (c.draw >= 0) engine::RandomEngine::getInstance().queueInt(c.draw);
            stage.clearRecord();
            useSkill(boss, 0);
            EXPECT_EQ(attackAnimationOf(boss), c.swing);
            EXPECT_EQ(boss->getAttackBox()->getHitInfo().hitType, HitType::BossHit);
            if (c.sound) {
                EXPECT_TRUE(stage.played(c.sound));
            }
            EXPECT_NEAR(boss->_skillCooldowns[0], 3.0f, 0.001f);
        }
    }
    // With the skills made to wait, attackTarget falls back to the normal attack, although a skill
    // index is still set from the swings before. Its hit type belongs to the first box alone; the
    // second keeps BossHit.
    boss->_skillWait = 5.0f;
    boss->_attacking = false;
    boss->attackTarget();
    EXPECT_EQ(attackAnimationOf(boss), "normal_attack");
    EXPECT_EQ(boss->getAttackBox()->getHitInfo().hitType, HitType::DashThrough);
    EXPECT_EQ(boss->getSecondAttackBox()->getHitInfo().hitType, HitType::BossHit);
}

TEST_F(RansuBossTest, ItsLastHitPointFreezesItAndTheNextHitPlaysDie2ThenDie3ThenThePayOnce) {
    RansuBoss* boss = load(700, {{"hp", "10"}});
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    ASSERT_TRUE(stage.tickUntil([&] { return !boss->_attacking; }, 2.0f));
    strike(boss, 9);
    EXPECT_EQ(boss->getHP(), 1);
    stage.tick();
    EXPECT_TRUE(boss->_dying);
    ASSERT_EQ(boss->getCapsuleFixtures().size(), 3u);
    // The box starts inside out, its lower corner above its upper one, so that the first Combine
    // takes over the first fixture's bounds whole.
    b2AABB body;
    body.lowerBound = b2Vec2(1e9f, 1e9f);
    body.upperBound = b2Vec2(-1e9f, -1e9f);
    for (b2Fixture* fixture : boss->getCapsuleFixtures()) {
        b2AABB part;
        fixture->GetShape()->ComputeAABB(&part, boss->getBody()->GetTransform(), 0);
        body.Combine(part);
    }
    EXPECT_NEAR((body.upperBound.y - body.lowerBound.y) * 32.0f, 100.0f, 1.0f);
    // Box2D works in metres, at 32 px each here. The middle is half the sum of both edges, hence
    // the factor 16. The offset is not a plain mirror image: 10 px facing right, 12.5 px facing
    // left.
    const float centre = (body.upperBound.x + body.lowerBound.x) * 16.0f - boss->getPosition().x;
    EXPECT_NEAR(centre, boss->getFaceDirection() ? 10.0f : -12.5f, 0.5f);
    // Frozen: no move, no attack, no box.
    const engine::Vec2 at = boss->getPosition();
    bool attacked = false;
    // The condition never holds on purpose: the full 2 s go by while each tick is checked for an
    // attack.
    stage.tickUntil(
        [&] {
            attacked = attacked || boss->_attacking;
            return false;
        },
        2.0f);
    EXPECT_FALSE(attacked);
    EXPECT_NEAR(boss->getPosition().x, at.x, 0.5f);
    EXPECT_FALSE(boss->getAttackBox()->isActive());
    EXPECT_FALSE(boss->getSecondAttackBox()->isActive());

    // The hit below it, on the boss standing idle: "die2" takes the idle state's place at once.
    boss->getState()->setState(State::Idle);
    ASSERT_EQ(stateOf(boss), State::Idle);
    stage.clearRecord();
    strike(boss, 1);
    EXPECT_TRUE(stage.played("ransu_die1"));
    // The state remains Idle while "die2" plays in its place, and _deathStarted is still false.
    // Only when the state turns to Die does "die3" play, and "enemy_die" comes later still, so the
    // rewards wait for the second animation.
    EXPECT_EQ(stateOf(boss), State::Idle);
    ASSERT_NE(boss->getAnimation()->getCurrentSpine()->getCurrent(), nullptr);
    EXPECT_EQ(boss->getAnimation()->getCurrentSpine()->getCurrent()->getAnimationName(), "die2") << "at once";
    EXPECT_FALSE(boss->_deathStarted);
    ASSERT_TRUE(stage.tickUntil([&] { return stateOf(boss) == State::Die; }, 1.5f));
    EXPECT_EQ(stage.count("diable_btn_pause"), 1);
    EXPECT_TRUE(stage.played("ransu_die2"));
    EXPECT_EQ(boss->getAnimation()->getCurrentSpine()->getCurrent()->getAnimationName(), "die3");
    EXPECT_FALSE(stage.saw("enemy_die"));
    ASSERT_TRUE(stage.tickUntil([&] { return stage.saw("enemy_die"); }, 2.0f));
    const auto events = stage.events();
    int hidden = -1, killed = -1;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].name == "show_boss_hp" && !events[i].payload.asBool() && hidden < 0) hidden = int(i);
        if (events[i].name == "enemy_die" && killed < 0) killed = int(i);
    }
    // Needed beside the next check: if the bar were never hidden, the index would stay at -1,
    // which is also less than the index of the kill.
    EXPECT_GE(hidden, 0);
    EXPECT_LT(hidden, killed) << "the bar goes before the rewards";
    // Another second gives a second payment the time to show up in the count.
    stage.advance(1.0f);
    EXPECT_EQ(stage.count("enemy_die"), 1);
}

TEST_F(RansuBossTest, UpInTheAirThrownWeaponsAndDashesPassAndTheHerosDeathLeavesItThenItDropsOnTheHero) {
    RansuBoss* boss = load(500, kStill);
    ASSERT_NE(boss, nullptr);
    const int hp = boss->getHP();
    // The event is sent by hand, as the jump animation would send it. It puts the boss 600 px
    // above the floor and makes checkInScreen false, and in that state it takes no damage from the
    // two hits below.
    boss->onSpineEvent("start_up");
    stage.advance(0.2f);
    EXPECT_TRUE(boss->_hidden);
    EXPECT_FALSE(boss->isActive());
    EXPECT_FALSE(boss->isEnabled());
    EXPECT_FALSE(boss->checkInScreen());
    EXPECT_NEAR(boss->getOwner()->getPositionY(), kFloorTop + 600.0f, 1.0f);
    strike(boss, 5, HitType::ThrownWeapon);
    strike(boss, 5, HitType::Dash);
    EXPECT_EQ(boss->getHP(), hp);
    const float wait = boss->_skillWait;
    const engine::Vec2 up = boss->getOwner()->getPosition();
    // On the ground this event may reset a boss's place and wait; up here both must stay as they
    // were, or the drop would begin from the wrong state.
    post("player_end_anim_die");
    EXPECT_EQ(boss->getOwner()->getPosition(), up);
    EXPECT_FLOAT_EQ(boss->_skillWait, wait);
    stage.advance(0.5f);
    EXPECT_EQ(boss->getOwner()->getPosition(), up) << "nothing moves it up there";

    // The drop onto the hero's body x; the skills come at once.
    const float heroX = hero()->getPosition().x;
    boss->onSpineEvent("start_down");
    ASSERT_TRUE(stage.tickUntil([&] { return !boss->_hidden; }, 0.5f));
    EXPECT_NEAR(boss->getOwner()->getPositionX(), heroX, 1.0f);
    EXPECT_TRUE(boss->isActive());
    EXPECT_TRUE(boss->isEnabled());
    EXPECT_LE(boss->_skillWait, 0.0f);
    EXPECT_FALSE(boss->getFaceDirection()) << "the hero was on its left";
}

TEST_F(RansuBossTest, ASwingEndingBeforeAWallTurnsItRound) {
    MapBuilder map = floorMap(1000);
    placeBoss(map, kRansu, 1000, {{"direction", "1"}, {"vision_box", ""}, {"move_path", "[]"}});
    map.ground(30, 1150, kFloorTop, 64, 400);
    loadAndSettle(map);
    auto* boss = enemy<RansuBoss>(kBossId);
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    ASSERT_TRUE(boss->getFaceDirection());
    // Facing right from x 1000, a reach of 220 px ends at 1220, beyond the wall set at 1150, while
    // 100 px ends at 1100, short of it. A reach of zero finds no wall.
    EXPECT_TRUE(boss->bossCheckWall(220.0f));
    EXPECT_FALSE(boss->bossCheckWall(100.0f));
    EXPECT_FALSE(boss->bossCheckWall(0.0f));
    // Naming the next swing makes the test independent of the random draw.
    boss->_nextSwing = "skill1";
    useSkill(boss, 0);
    ASSERT_EQ(attackAnimationOf(boss), "skill1");
    ASSERT_TRUE(stage.tickUntil([&] { return stateOf(boss) != State::Attack; }, 2.0f));
    EXPECT_FALSE(boss->getFaceDirection());
    EXPECT_LT(boss->getPosition().x, 1150.0f - 30.0f) << "the wall stopped it on the way";
}

TEST_F(RansuBossTest, NoLeapNorAirTimeOutlivesItsAttack) {
    // The skeleton has to be written before the load, which asks for it by name.
    writeSkeletons(kBareRansu);
    RansuBoss* boss = load(600, {{"animation", "ransu_bare"}, {"vision_box", ""}, {"move_path", "[]"}});
    ASSERT_NE(boss, nullptr);
    // A leap whose animation never lets it take off.
    useSkill(boss, 2);
    ASSERT_EQ(attackAnimationOf(boss), "skill3");
    // A pending leap makes the boss inactive. If it outlived the attack state, nothing could hit
    // the boss any more, so the end of the attack has to clear it.
    EXPECT_TRUE(boss->_leapPending);
    EXPECT_FALSE(boss->isActive());
    ASSERT_TRUE(stage.tickUntil([&] { return stateOf(boss) != State::Attack; }, 1.5f));
    EXPECT_FALSE(boss->_leapPending);
    EXPECT_TRUE(boss->isActive());
    strike(boss, 5);
    EXPECT_EQ(boss->getHP(), 495) << "it can be hit again";

    // A jump whose animation never brings it down.
    useSkill(boss, 3);
    ASSERT_EQ(attackAnimationOf(boss), "jump_attack");
    // The script sends "start_up" at 0.2 s and has no "start_down", so only the end of the 1 s
    // animation can bring the boss back to the floor.
    ASSERT_TRUE(stage.tickUntil([&] { return boss->_hidden; }, 0.5f));
    ASSERT_TRUE(stage.tickUntil([&] { return !boss->_hidden; }, 1.5f));
    EXPECT_NEAR(boss->getOwner()->getPositionY(), kFloorTop, 2.0f);
    EXPECT_TRUE(boss->isActive());
    EXPECT_TRUE(boss->isEnabled());
}

}  // namespace
}  // namespace enemy_tests
