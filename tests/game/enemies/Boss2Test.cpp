/*
 * Puts a boss and its three kinds of projectile on a simulated stage and checks skill choice, hero
 * dragging, deaths and cooldowns. Each test loads the boss at a chosen x, brings about a situation
 * by striking, by setting fields directly or by posting an event such as "hookedPlayer", then
 * ticks the stage and reads fields, map contents or recorded events. Boss and projectiles affect
 * each other through those events and the boss's cooldown slots, so many checks are about order:
 * what has happened at once, after a tick or two, or only when a timer ends.
 */
#include <set>

#include "src/enemies/Boss2.h"
#include "src/enemies/Boss2FireBall.h"
#include "src/enemies/Boss2Metor.h"
#include "src/enemies/Boss2Soul.h"
#include "tests/game/enemies/BossFixture.h"

namespace enemy_tests {
namespace {

// A boss that stands and sees nothing: only the test moves it and makes it act.
const Properties kStill{{"move_path", "[]"}, {"vision_box", ""}};

// Shared helpers for the tests below. They stand in for steps the boss or its soul would normally
// take, so one stage of an attack can be tested without playing the stages before it.
class Boss2Test : public BossStageTest {
protected:
    Boss2* load(float bossX, float heroX, const Properties& properties = {}) {
        return loadBoss<Boss2>(kSoulHook, bossX, heroX, properties);
    }
    // A projectile of the boss made as the boss makes it: on its own node beside the boss.
    template <class T>
    T* launch(Boss2* boss, const engine::Vec2& at) {
        // The component is attached and given the boss's own hit info before the node joins the
        // map, so the projectile is fully set up by its first tick. Using the boss's z-order draws
        // it on the boss's layer.
        engine::Node* node = engine::Node::create();
        T* projectile = attachComponent<T>(node, PhysicsComponent::kName);
        node->setPosition(at);
        projectile->setHitInfo(configOf(boss)->hitInfo);
        stage.mapNode()->addChild(node, boss->getOwner()->getLocalZOrder());
        return projectile;
    }
    // Either sign alone counts as held: the controls may be off while the state is no longer Stun,
    // or the other way round. A hero counts as let go only when both have cleared.
    bool heroHeld() const { return !hero()->controlEnabled || heroState()->getState() == State::Stun; }
    // The hero is hooked and dragged until the boss is close; its release is then pending.
    void hookAndDrag(Boss2* boss) {
        // Must be set before the event is posted, because posting starts the drag. A failed ASSERT
        // in this helper ends the helper but not the calling test.
        boss->_summonFacingRight = boss->getFaceDirection();  // as its soul leaves it
        hero()->controlEnabled = false;
        post("hookedPlayer");
        ASSERT_TRUE(boss->_pullingHero);
        ASSERT_TRUE(stage.tickUntil([&] { return !boss->_pullingHero; }, 2.0f));
        ASSERT_TRUE(boss->isReleasePending());
        ASSERT_TRUE(heroHeld());
    }
};

TEST_F(Boss2Test, ItUsesItsNormalAttackUntilItsFirstHitThenWaitsFiveSeconds) {
    Boss2* boss = load(900, 750);
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    ASSERT_EQ(boss->_skills.size(), 5u);
    EXPECT_FLOAT_EQ(boss->_skillWait, BossAI::kWaitUntilHit);
    EXPECT_EQ(boss->_moveMode, 2) << "it runs when low";
    EXPECT_EQ(boss->getAttackBox()->getHitInfo().hitType, HitType::Unavoidable);
    EXPECT_EQ(boss->getAttackBox()->getHitInfo().effect, HitEffect::Electric);
    // The predicate returns false every time, so tickUntil runs its full 3 seconds and serves as a
    // per-tick probe. The set then holds each attack animation seen, however many ticks it lasted.
    std::set<std::string> played;
    stage.tickUntil(
        [&] {
            if (stateOf(boss) == State::Attack) played.insert(attackAnimationOf(boss));
            return false;
        },
        3.0f);
    EXPECT_EQ(played, std::set<std::string>{"attack"}) << "the fifth skill's box is its reach";
    EXPECT_TRUE(stage.played("sfx_normalatk_hit"));

    strike(boss, 1);
    EXPECT_FLOAT_EQ(boss->_skillWait, 5.0f);
    // 7 is a marker that differs from the 5 seconds set by the first hit. If a second hit set the
    // wait again, the value would fall back to 5.
    boss->_skillWait = 7.0f;
    strike(boss, 1);
    EXPECT_FLOAT_EQ(boss->_skillWait, 7.0f) << "only the first hit shortens the wait";
}

// The skill list is written so that each entry fails or passes for one reason: a box of zero
// height, a short box, two long ones and a medium one. Only the first entry gives a cool_down, yet
// the fifth reads 12.
TEST_F(Boss2Test, TheFirstReadySkillThatReachesIsChosenAndAFlatBoxNever) {
    Boss2* boss = load(900, 200, {{"skills", R"([
        {"animation": "death_ball", "attack_box": "0,0,900,0", "phase": 0, "cool_down": 12},
        {"animation": "death_penalty", "portal": true, "attack_box": "0,0,100,200"},
        {"animation": "dash", "charge_speed": 700, "attack_box": "0,0,600,200"},
        {"animation": "death_penalty", "attack_box": "0,0,900,200"},
        {"animation": "attack", "attack_box": "0,0,200,200"}])"}});
    ASSERT_NE(boss, nullptr);
    EXPECT_FLOAT_EQ(boss->_skills[4].coolDown, 12.0f) << "a cooldown carries over";
    EXPECT_TRUE(boss->_skills[1].portal);
    EXPECT_FALSE(boss->_skills[3].portal);
    struct Case {
        float heroX;
        float wait;
        std::vector<float> cooldowns;
        bool inRange;
        int skill;
    };
    // The boss stands at 900, so distance is 900 minus heroX. At 500 the hero is 400 px away: out
    // of reach of the 100 and 200 px boxes, within the 600 and 900 px ones. At 750 he is 150 px
    // away, which the fifth skill's 200 px box covers. At 850 he is 50 px away, so the portal at
    // index 1 wins over the later skills.
    const Case cases[] = {
        {500, 0, {0, 0, 0, 0, 0}, true, 2},        // the flat box and the short one are passed over
        {500, 0, {0, 0, 1, 0, 0}, true, 3},        // the dash cools down: the soul
        {850, 0, {0, 0, 0, 0, 0}, true, 1},        // the portal's box reaches first
        {500, 0, {0, 0, 1, 1, 1}, false, -1},      // only the flat box is left
        {750, 5, {0, 0, 0, 0, 0}, true, -1},       // waiting: the fifth skill's box, the skill unchanged
        {500, 5, {0, 0, 0, 0, 0}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroX);
        // One boss serves all cases, so wait, cooldowns and chosen skill are written afresh each
        // time. Starting from -1 shows whether the call picked a skill or left the field alone.
        boss->_skillWait = c.wait;
        boss->_skillCooldowns = c.cooldowns;
        boss->_currentSkill = -1;
        heroBodyAt(engine::Rect(c.heroX - 20.0f, kFloorTop, 40.0f, 90.0f));
        EXPECT_EQ(boss->checkTargetOnAttackRange(), c.inRange);
        EXPECT_EQ(boss->_currentSkill, c.skill);
    }
}

TEST_F(Boss2Test, MeteorsFallOnBothSidesWithinTheArenaOnly) {
    Boss2* boss = load(1500, 200, kStill);
    ASSERT_NE(boss, nullptr);
    heroInvisible(true);
    boss->createMetor();
    // Positions are gathered on every tick because meteors come and go during the run. A meteor
    // seen on many ticks adds its x once, so the set ends up as the list of columns struck.
    std::set<int> xs;
    stage.tickUntil(
        [&] {
            for (Boss2Metor* meteor : onMap<Boss2Metor>()) xs.insert(static_cast<int>(meteor->getOwner()->getPositionX()));
            return false;
        },
        6.5f);
    // Columns start 120 px to each side of the boss at 1500, giving 1380 and 1620, and go outwards
    // in steps of 128. The twenty on the right end at 1620 + 128 * 19 = 4052.
    std::set<int> expected{1380};  // 1252, the next on the left, is beyond the arena's edge at 1290
    for (int i = 0; i < 20; ++i) expected.insert(1620 + 128 * i);
    EXPECT_EQ(xs, expected);
    EXPECT_TRUE(stage.played("sfx_deaththunder_hit"));
    EXPECT_TRUE(onMap<Boss2Metor>().empty()) << "each is spent on the floor it strikes";
}

TEST_F(Boss2Test, AHeroComingBackStopsTheMeteorsStillToFall) {
    Boss2* boss = load(1500, 200, kStill);
    ASSERT_NE(boss, nullptr);
    boss->createMetor();
    // Keyed by node, so a meteor that stays for several ticks counts once and the size is the
    // number of meteors that ever appeared.
    std::set<engine::Node*> seen;
    auto watch = [&] {
        for (Boss2Metor* meteor : onMap<Boss2Metor>()) seen.insert(meteor->getOwner());
        return false;
    };
    stage.tickUntil(watch, 0.4f);
    EXPECT_EQ(seen.size(), 2u) << "the first pair";
    hero()->controlEnabled = false;  // as the revival leaves it until the controls come back
    hero()->revived = true;
    stage.tickUntil(watch, 6.0f);
    EXPECT_EQ(seen.size(), 2u);
    // No action left on the boss's node means the meteor sequence itself was ended, not merely
    // that its later steps did nothing.
    EXPECT_EQ(boss->getOwner()->getNumberOfRunningActions(), 0u);
}

TEST_F(Boss2Test, AHookedHeroIsDraggedTo200PxOfTheBossStruckAndLetGo1Point5SecondsLater) {
    Boss2* boss = load(1200, 400, kStill);
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    boss->_summonFacingRight = false;  // as its soul leaves it: the boss faces left
    hero()->controlEnabled = false;
    post("hookedPlayer");
    // Checked without a tick in between: posting the event starts the drag, the ghost and the stun
    // before it returns.
    ASSERT_TRUE(boss->_pullingHero);
    ASSERT_TRUE(boss->_hookGhost);
    EXPECT_EQ(boss->_hookGhost->getParent(), stage.mapNode()) << "the ghost holds the hero";
    EXPECT_EQ(heroState()->getState(), State::Stun);
    stage.tick();
    stage.tick();
    EXPECT_FLOAT_EQ(hero()->getVelocity().x, 1000.0f) << "towards the boss on its right";
    EXPECT_NEAR(boss->_hookGhost->getPositionX(), hero()->getPosition().x, 1.0f);

    // The hero has 600 px to cover, from 400 to 1000, at 1000 px/s, so about 0.6 s of the 1.5
    // allowed.
    ASSERT_TRUE(stage.tickUntil([&] { return !boss->_pullingHero; }, 1.5f));
    EXPECT_GE(hero()->getPosition().x, 1000.0f);
    // The drag ends on the first tick that finds him close enough, so he may overshoot by one tick
    // of travel, 1000 / 60 or about 16.7 px, plus 1 px of tolerance.
    EXPECT_LT(hero()->getPosition().x, 1000.0f + 1000.0f / 60.0f + 1.0f);
    EXPECT_FLOAT_EQ(hero()->getVelocity().x, 0.0f);
    EXPECT_FALSE(boss->_hookGhost) << "the ghost goes";
    EXPECT_EQ(stateOf(boss), State::Attack);
    EXPECT_EQ(boss->_currentSkill, 3);
    // The tolerance of 0.02 leaves room for one tick of countdown, 1/60 s.
    EXPECT_NEAR(boss->_skillCooldowns[3], 9.0f, 0.02f);
    EXPECT_TRUE(boss->isReleasePending());

    // 1.4 s and then 1.55 s in total bracket the 1.5 s release from both sides.
    stage.advance(1.4f);
    EXPECT_TRUE(heroHeld());
    stage.advance(0.15f);
    EXPECT_FALSE(heroHeld());
    EXPECT_FALSE(boss->isReleasePending());
}

// Every way the pending release of a hooked hero could be dropped lets him go instead.
enum class ReleasePath { MeteorsCutShort, BossDies, HeroDeathPlayed, BossRemoved };

// Runs the same scenario once per ReleasePath, so a new way of dropping the release needs an
// enumerator, a case in the switch and an entry in the instantiation.
class Boss2ReleaseTest : public Boss2Test, public ::testing::WithParamInterface<ReleasePath> {};

TEST_P(Boss2ReleaseTest, AHeroHookedWhenTheReleaseIsDroppedIsLetGo) {
    // At 300 px the hero is dragged only about 100 px, which keeps the setup short. The 50 hit
    // points let a single strike of 50 kill the boss.
    Boss2* boss = load(1200, 900, {{"move_path", "[]"}, {"vision_box", ""}, {"hp", "50"}});
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    hookAndDrag(boss);
    // Every branch uses far less than 1.5 s, at most 0.35 s, so a hero found free afterwards was
    // freed by the path under test and not by the timer.
    switch (GetParam()) {
        case ReleasePath::MeteorsCutShort:
            boss->createMetor();
            hero()->revived = true;
            stage.advance(0.35f);
            break;
        case ReleasePath::BossDies:
            strike(boss, 50);
            stage.advance(0.1f);
            EXPECT_FALSE(hero()->vulnerable);
            break;
        case ReleasePath::HeroDeathPlayed:
            post("player_end_anim_die");
            break;
        case ReleasePath::BossRemoved:
            boss->getOwner()->removeFromParent();
            // The component goes with its node, so the pointer is cleared and the checks on the
            // boss below are skipped.
            boss = nullptr;
            stage.tick();  // the node goes once the actions it ran let go of it
            break;
    }
    EXPECT_FALSE(heroHeld()) << "released before the 1.5 s";
    if (boss) {
        EXPECT_FALSE(boss->isReleasePending());
        // Runs past the moment the original release was due, to show that nothing holds the hero
        // again.
        stage.advance(2.0f);
        EXPECT_FALSE(heroHeld());
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Boss2ReleaseTest,
                         ::testing::Values(ReleasePath::MeteorsCutShort, ReleasePath::BossDies,
                                           ReleasePath::HeroDeathPlayed, ReleasePath::BossRemoved));

TEST_F(Boss2Test, ABossThatDiesStopsItsDragAndAHookReportedToItIsReleasedAtOnce) {
    // The drag would need about 700 px, or 0.7 s, to finish by itself. The three ticks used here
    // cover some 50 px, so only the boss's death can have ended it.
    Boss2* boss = load(1200, 300, {{"move_path", "[]"}, {"vision_box", ""}, {"hp", "10"}});
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    boss->_summonFacingRight = false;
    hero()->controlEnabled = false;
    post("hookedPlayer");
    stage.tick();
    ASSERT_TRUE(boss->_pullingHero);
    strike(boss, 10);
    stage.tick();
    stage.tick();
    EXPECT_FALSE(boss->_pullingHero);
    EXPECT_FALSE(boss->_hookGhost);
    EXPECT_FLOAT_EQ(hero()->getVelocity().x, 0.0f);
    EXPECT_FALSE(heroHeld());
    EXPECT_TRUE(skeletonsWith(stage.mapNode(), "catch").empty()) << "no ghost left on the hero";

    // A soul's hook reaching the dead boss.
    hero()->controlEnabled = false;
    post("hookedPlayer");
    // No tick comes before this check: a dead boss gives the controls back while the event is
    // still being handled.
    EXPECT_TRUE(hero()->controlEnabled);
    EXPECT_FALSE(boss->_pullingHero);
}

TEST_F(Boss2Test, ItsDeathLeavesTheHeroUnhurtableOpensTheGatesAndItsProjectilesGo) {
    MapBuilder map = floorMap(300);
    placeBoss(map, kSoulHook, 1000, {{"move_path", "[]"}, {"vision_box", ""}, {"hp", "10"}});
    // Objects 8 and 9 are the gates, walls 600 px high on either side of the boss, which must be
    // gone from the stage after its death.
    map.ground(8, 40, kFloorTop, 32, 600).ground(9, 1600, kFloorTop, 32, 600);
    loadAndSettle(map);
    Boss2* boss = enemy<Boss2>(kBossId);
    ASSERT_NE(boss, nullptr);
    launch<Boss2Soul>(boss, engine::Vec2(700, 200));
    launch<Boss2FireBall>(boss, engine::Vec2(700, 500));
    launch<Boss2Metor>(boss, engine::Vec2(600, kFloorTop));
    stage.tick();
    ASSERT_EQ(onMap<Boss2Soul>().size() + onMap<Boss2FireBall>().size() + onMap<Boss2Metor>().size(), 3u);
    strike(boss, 10);
    stage.tick();
    EXPECT_FALSE(hero()->vulnerable);
    // Projectiles are looked for two ticks later than the hero's flag, since their removal is not
    // expected on the tick of the death.
    stage.tick();
    stage.tick();
    EXPECT_TRUE(onMap<Boss2Soul>().empty());
    EXPECT_TRUE(onMap<Boss2FireBall>().empty());
    EXPECT_TRUE(onMap<Boss2Metor>().empty());
    EXPECT_EQ(stage.object(8), nullptr);
    EXPECT_EQ(stage.object(9), nullptr);
    EXPECT_EQ(stage.count("diable_btn_pause"), 1);
}

TEST_F(Boss2Test, TheHerosDeathSendsItHomeWithItsHitPointsAndNormalAttackUntilHit) {
    Boss2* boss = load(900, 300, {{"hp", "400"}});
    ASSERT_NE(boss, nullptr);
    const engine::Vec2 start = boss->_startPosition;
    strike(boss, 100);
    boss->_currentPhase = 1;
    boss->setBodyTransform(start + engine::Vec2(250, 0), 0.0f);
    stage.tick();
    // Clears what the strike recorded, so the "update_boss_hp" read at the end can only come from
    // the return home. It carries the fraction 300 / 400 = 0.75: the damage stays.
    stage.clearRecord();
    post("player_end_anim_die");
    EXPECT_EQ(boss->getOwner()->getPosition(), start);
    EXPECT_EQ(boss->getPosition(), start);
    EXPECT_FLOAT_EQ(boss->_skillWait, BossAI::kWaitUntilHit);
    EXPECT_EQ(boss->getHP(), 300);
    EXPECT_EQ(boss->_currentPhase, 1);
    EXPECT_FLOAT_EQ(stage.last("update_boss_hp").asFloat(), 0.75f);
}

TEST_F(Boss2Test, ASoulIsHarmlessWhileItAppearsAndThenHooksALivingHero) {
    Boss2* boss = load(1200, 400, kStill);
    ASSERT_NE(boss, nullptr);
    // One made on the hero: while it appears, it holds nobody.
    Boss2Soul* still = launch<Boss2Soul>(boss, hero()->getPosition());
    still->setPolygon({{-30, 0}, {30, 0}, {30, 90}, {-30, 90}}, 1);
    stage.advance(0.4f);
    EXPECT_FALSE(still->_armed);
    EXPECT_FALSE(stage.saw("hookedPlayer"));
    EXPECT_TRUE(hero()->controlEnabled);
    EXPECT_EQ(still->getVelocity(), engine::Vec2::ZERO) << "it waits to fly";
    // With the 0.4 s above, the soul must arm between 0.4 and 0.7 s after launch.
    ASSERT_TRUE(stage.tickUntil([&] { return still->_armed; }, 0.3f));
    // The first soul lies on the hero and is now armed, so it is removed and the record cleared
    // before it could be mistaken for the second one's hook.
    still->getOwner()->removeFromParent();
    stage.clearRecord();

    // One 150 px away flies on once it has appeared, and hooks him.
    boss->_summonFacingRight = false;  // as a soul sent from the boss on the right leaves it
    Boss2Soul* soul = launch<Boss2Soul>(boss, hero()->getPosition() + engine::Vec2(150, 0));
    soul->setPolygon({{-30, 0}, {30, 0}, {30, 90}, {-30, 90}}, 1);
    // 150 px at 450 px/s takes about 0.33 s, which with the time to appear fits the 1.5 s below.
    soul->setMove(engine::Vec2(-450, 0));
    heroInvisible(true);
    ASSERT_TRUE(stage.tickUntil([&] { return stage.saw("hookedPlayer"); }, 1.5f));
    EXPECT_TRUE(stage.saw("boss_wait_end"));
    EXPECT_FALSE(hero()->invisibleActive) << "the hook ends the invisibility";
    EXPECT_TRUE(boss->_pullingHero);
    stage.tick();
    stage.tick();
    EXPECT_TRUE(onMap<Boss2Soul>().empty()) << "spent on the hero";
}

TEST_F(Boss2Test, ASoulReachingADeadHeroFliesOnAndGoesAfterItsTime) {
    Boss2* boss = load(1200, 400, kStill);
    ASSERT_NE(boss, nullptr);
    HitInfo trap;
    trap.hitType = HitType::Trap;
    hero()->takeDamage(trap);
    ASSERT_TRUE(heroDead());
    Boss2Soul* soul = launch<Boss2Soul>(boss, hero()->getPosition() + engine::Vec2(150, 0));
    soul->setPolygon({{-30, 0}, {30, 0}, {30, 90}, {-30, 90}}, 1);
    soul->setMove(engine::Vec2(-450, 0));
    // Reaching the dead hero still tells the boss to stop waiting, though no hook is reported.
    // Without that the boss would learn of it only at the end of the soul's flight.
    ASSERT_TRUE(stage.tickUntil([&] { return stage.saw("boss_wait_end"); }, 1.5f));
    EXPECT_FALSE(stage.saw("hookedPlayer"));
    EXPECT_FALSE(onMap<Boss2Soul>().empty()) << "it keeps flying";
    EXPECT_TRUE(stage.tickUntil([&] { return onMap<Boss2Soul>().empty(); }, 3.0f));
    EXPECT_GE(stage.count("boss_wait_end"), 2) << "its end tells the boss again";
}

TEST_F(Boss2Test, AMeteorStrikingHeroAndFloorAtOnceStillKillsAnInvisibleHero) {
    Boss2* boss = load(1200, 400, kStill);
    ASSERT_NE(boss, nullptr);
    heroInvisible(true);
    Boss2Metor* meteor = launch<Boss2Metor>(boss, hero()->getPosition());
    ASSERT_TRUE(stage.tickUntil([&] { return meteor->hasStruck(); }, 0.5f));
    ASSERT_TRUE(stage.tickUntil([&] { return heroDead(); }, 0.1f));
    // Exactly one death is reported, even if the meteor still overlaps the hero on later ticks.
    EXPECT_EQ(stage.count("player_die"), 1);
    stage.tick();
    stage.tick();
    EXPECT_TRUE(onMap<Boss2Metor>().empty());
}

TEST_F(Boss2Test, TheFireBallWaitsForAnInvisibleHeroAndGoesWhenHeDiesUntouched) {
    Boss2* boss = load(1200, 400, kStill);
    ASSERT_NE(boss, nullptr);
    heroInvisible(true);
    const engine::Vec2 from = hero()->getPosition() + engine::Vec2(300, 300);
    Boss2FireBall* ball = launch<Boss2FireBall>(boss, from);
    stage.advance(1.0f);
    const engine::Vec2 waited = ball->getOwner()->getPosition();
    EXPECT_EQ(waited, from);
    // Reading 7.5 after one second means the ball began with about 8.5 s, and that waiting does
    // not pause its life.
    EXPECT_NEAR(ball->_lifeTime, 7.5f, 0.05f) << "its life runs on meanwhile";
    heroInvisible(false);
    // Half a second at 230 px/s is about 115 px, or roughly 81 px on each axis along the diagonal,
    // so -50 leaves room for a slower start.
    stage.advance(0.5f);
    const engine::Vec2 moved = ball->getOwner()->getPosition() - waited;
    EXPECT_LT(moved.x, -50.0f);
    EXPECT_LT(moved.y, -50.0f);
    EXPECT_NEAR(ball->getVelocity().length(), 230.0f, 1.0f);
    // The hero dies before it reached him: it goes.
    HitInfo trap;
    trap.hitType = HitType::Trap;
    hero()->takeDamage(trap);
    stage.tick();
    stage.tick();
    EXPECT_TRUE(onMap<Boss2FireBall>().empty());
    EXPECT_TRUE(stage.saw("reset_skill_fire_ball"));
}

TEST_F(Boss2Test, AFireBallThatReachedTheHeroBurstsEvenThoughHeDied) {
    Boss2* boss = load(1200, 400, kStill);
    ASSERT_NE(boss, nullptr);
    heroInvisible(false);
    Boss2FireBall* ball = launch<Boss2FireBall>(boss, hero()->getPosition() + engine::Vec2(120, 100));
    ASSERT_TRUE(stage.tickUntil([&] { return ball->_touchedHero; }, 2.0f));
    EXPECT_TRUE(heroDead()) << "no dash or invisibility avoids it";
    // Touching the hero cuts the remaining life to at most 0.45 s, which brings on the burst soon
    // after.
    EXPECT_LE(ball->_lifeTime, 0.45f);
    ASSERT_TRUE(stage.tickUntil([&] { return !skeletonsWith(ball->getOwner(), "explode2").empty() &&
                                             ball->getOwner()->getChildByName<spine::SkeletonAnimation>("anim_fire_ball")
                                                     ->getCurrent()
                                                     ->getAnimationName() == "explode2"; },
                                1.5f));
    EXPECT_FALSE(onMap<Boss2FireBall>().empty()) << "its burst plays out";
    EXPECT_TRUE(stage.tickUntil([&] { return onMap<Boss2FireBall>().empty(); }, 1.0f));
    // While a ball is out the slot holds a blocking value; its end puts back an ordinary cooldown
    // of 11 s, less at most a tick.
    EXPECT_NEAR(boss->_skillCooldowns[1], 11.0f, 0.02f) << "the fire-ball skill gets its cooldown back";
}

TEST_F(Boss2Test, APortalOpeningWhenItsBossIsGoneLetsNoFireBallOut) {
    Boss2* boss = load(1000, 300, kStill);
    ASSERT_NE(boss, nullptr);
    // The reference keeps the portal alive so its animation can still be read after the boss's
    // node has been removed.
    engine::RefPtr<engine::Node> portal(boss->createFireBall());
    ASSERT_TRUE(portal);
    EXPECT_EQ(portal->getPosition(), boss->getOwner()->getPosition() + engine::Vec2(0, 270));
    boss->getOwner()->removeFromParent();
    stage.advance(1.0f);
    EXPECT_TRUE(onMap<Boss2FireBall>().empty());
    EXPECT_EQ(stage.mapNode()->getChildByName(Boss2::kFireBallName), nullptr);
    EXPECT_EQ(static_cast<spine::SkeletonAnimation*>(portal.get())->getCurrent()->getAnimationName(), "dissapear");
}

TEST_F(Boss2Test, ThePortalLetsTheFireBallOutAndTheSkillWaitsForItsEnd) {
    Boss2* boss = load(1000, 300, kStill);
    ASSERT_NE(boss, nullptr);
    // The "summon" event acts for the current skill, so the portal skill's index is set by hand
    // before the event is sent.
    boss->_currentSkill = 1;
    boss->onSpineEvent("summon");
    EXPECT_FLOAT_EQ(boss->_skillCooldowns[1], Boss2::kFireBallBlocked);
    ASSERT_TRUE(stage.tickUntil([&] { return stage.mapNode()->getChildByName(Boss2::kFireBallName); }, 1.0f));
    engine::Node* ball = stage.mapNode()->getChildByName(Boss2::kFireBallName);
    stage.tick();
    EXPECT_FALSE(ball->getComponent<BaseComponent>(PhysicsComponent::kName)->getFaceDirection())
        << "turned towards the hero on the left";
    // The slot is still huge after ticks of countdown, so the skill cannot become ready by
    // waiting; it takes the ball's end to free it.
    EXPECT_GT(boss->_skillCooldowns[1], 1e9f);
}

}  // namespace
}  // namespace enemy_tests
