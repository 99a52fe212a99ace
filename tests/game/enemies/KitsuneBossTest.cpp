/*
 * Drives the two-form fox boss and its hazards through single situations: the change at half its
 * hit points, the choice and repeating of skills, the healing at the hero's death, and the skulls,
 * rocks and smoke. Most tests load the fox at x 900, write its private state directly to reach the
 * moment they need, then strike it or tick the stage and read state, animation, sounds and posted
 * events. The change links many of them: hits below half do not count until it is over, so tests
 * of a weakened fox either go through it or set _transformed by hand.
 */
#include <set>

#include "src/enemies/EnemyAttackBoxPhysics.h"
#include "src/enemies/KitsuneBoss.h"
#include "src/enemies/KitsunePoison.h"
#include "src/enemies/KitsuneSkillRock.h"
#include "src/enemies/KitsuneSkillSkull.h"
#include "src/objects/PhysicsGround.h"
#include "src/progression/Commons.h"
#include "src/scene/GameLayer.h"
#include "tests/game/enemies/BossFixture.h"
#include "tests/support/LogCapture.h"

namespace enemy_tests {
namespace {

constexpr float kBossX = 900.0f;

// Skills of both phases whose boxes reach from the boss's feet as far as their widths.
const char* const kReachSkills = R"([
    {"animation": "normal_attack_2", "attack_box": "0,0,300,200", "phase": 0, "cool_down": 4, "repeat": 2},
    {"animation": "tail_attack_2", "attack_box": "0,0,400,200"},
    {"animation": "skull_attack", "attack_box": "0,0,800,200"},
    {"animation": "normal_attack", "attack_box": "0,0,190,200", "phase": 1, "cool_down": 2}])";

// Adds to the boss stage a fox at a fixed place and a way to drop one of its hazards wherever a
// test wants it, without playing the attack that would make it.
class KitsuneBossTest : public BossStageTest {
protected:
    KitsuneBoss* load(float heroX, const Properties& properties = {}) {
        return loadBoss<KitsuneBoss>(kFox, kBossX, heroX, properties);
    }
    // A hazard of the fox made as the fox makes it, on its own node on the map.
    template <class T>
    T* drop(KitsuneBoss* boss, const engine::Vec2& at, bool facingRight = true) {
        // Everything is set before addChild, so the hazard enters the map with its place, hit and
        // side already known. The map then owns the node; a test that looks at it after its
        // removal has to hold a RefPtr of its own.
        engine::Node* node = engine::Node::create();
        T* hazard = attachComponent<T>(node, PhysicsComponent::kName);
        node->setPosition(at);
        hazard->setHitInfo(configOf(boss)->hitInfo);
        hazard->setFaceDirection(facingRight);
        stage.mapNode()->addChild(node, boss->getOwner()->getLocalZOrder());
        return hazard;
    }
    void trapHero() {
        HitInfo trap;
        trap.hitType = HitType::Trap;
        hero()->takeDamage(trap);
    }
};

TEST_F(KitsuneBossTest, TheHitToExactlyHalfCountsAndTheNextWaitsForTheChangeThatTheAttackHeldBack) {
    KitsuneBoss* boss = load(300, {{"hp", "100"}});
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->getAnimation()->getSpineCount(), 3u) << "both forms, then the configured skeleton";
    boss->_attacking = true;  // the change waits for the end of an attack
    // From 100 to 50 is exactly half: the hit counts and the phase moves on at once, but the new
    // form has to wait while _attacking is set.
    strike(boss, 50);
    EXPECT_EQ(boss->getHP(), 50);
    EXPECT_EQ(boss->_currentPhase, 1);
    EXPECT_FALSE(boss->_transformed);
    // Clears the events of the first hit, so that a health update seen below could only come from
    // the refused one.
    stage.clearRecord();
    strike(boss, 10);
    EXPECT_EQ(boss->getHP(), 50) << "below half, only once it has changed";
    EXPECT_FALSE(stage.saw("update_boss_hp"));

    boss->_attacking = false;
    // The held-back change is taken up by the first frame that finds the attack over.
    stage.tick();
    EXPECT_EQ(stateOf(boss), State::Transfiguration);
    EXPECT_TRUE(boss->_transformed && boss->_transforming);
    EXPECT_FALSE(stage.saw("skill_vibrate")) << "a change after an attack stops no shaking";
    EXPECT_TRUE(stage.played("sfx_kitsune_transfiguration"));
    strike(boss, 10);
    EXPECT_EQ(boss->getHP(), 50) << "nothing hurts it while it changes";
    EXPECT_FALSE(stage.saw("update_boss_hp"));

    // Its end: the second form, a slimmer body, and walking where it ran.
    ASSERT_TRUE(stage.tickUntil([&] { return !boss->_transforming; }, 2.0f));
    EXPECT_EQ(stateOf(boss), State::Idle);
    EXPECT_EQ(boss->getAnimation()->getCurrentSpine(), boss->getAnimation()->getSpine(1));
    EXPECT_NE(boss->getAnimation()->getCurrentSpine()->findAnimation("tail_attack"), nullptr) << "the second form's";
    EXPECT_EQ(boss->getState()->getAnimationName(State::Run), "move");
    ASSERT_EQ(boss->getCapsuleFixtures().size(), 3u);
    b2AABB body;
    // Starts inside out, so that the first Combine takes over the first part's box whatever its
    // place.
    body.lowerBound = b2Vec2(1e9f, 1e9f);
    body.upperBound = b2Vec2(-1e9f, -1e9f);
    for (b2Fixture* fixture : boss->getCapsuleFixtures()) {
        b2AABB part;
        fixture->GetShape()->ComputeAABB(&part, boss->getBody()->GetTransform(), 0);
        body.Combine(part);
    }
    // Box2D's metres are turned into pixels at 32 to one: a body 3.75 m high and 1.25 m wide gives
    // 120 by 40 px.
    EXPECT_NEAR((body.upperBound.y - body.lowerBound.y) * 32.0f, 120.0f, 1.0f);
    EXPECT_NEAR((body.upperBound.x - body.lowerBound.x) * 32.0f, 40.0f, 1.0f);
    strike(boss, 10);
    EXPECT_EQ(boss->getHP(), 40);
}

TEST_F(KitsuneBossTest, AChangeCutShortByATimeStopStillEndsInTheSecondForm) {
    KitsuneBoss* boss = load(300, {{"hp", "100"}});
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    // A hit from above half counts in full: 100 - 60 leaves 40, already below the threshold, and
    // with no attack under way the change starts at once.
    strike(boss, 60);
    ASSERT_EQ(stateOf(boss), State::Transfiguration);
    Commons::setTimeDelayEnemy(1.0f);
    stage.tick();
    EXPECT_EQ(stateOf(boss), State::Idle) << "the time stop stands it still";
    // The stop cuts the animation off, so the change has to be finished without it. While
    // _transforming stayed set, no further hit would count.
    EXPECT_FALSE(boss->_transforming);
    EXPECT_FALSE(boss->_attacking);
    EXPECT_EQ(boss->getAnimation()->getCurrentSpine(), boss->getAnimation()->getSpine(1));
    EXPECT_EQ(boss->getState()->getAnimationName(State::Run), "move");
    // The delay is held by Commons and not by this stage, so the test clears it by hand before
    // going on. The next hit then takes 40 to 30.
    Commons::setTimeDelayEnemy(0.0f);
    stage.tick();
    strike(boss, 10);
    EXPECT_EQ(boss->getHP(), 30) << "changed, it takes hits below half";
}

TEST_F(KitsuneBossTest, AHitThatStartsTheChangeStopsTheShaking) {
    KitsuneBoss* boss = load(300, {{"hp", "100"}});
    ASSERT_NE(boss, nullptr);
    strike(boss, 60);
    EXPECT_EQ(stateOf(boss), State::Transfiguration);
    ASSERT_TRUE(stage.saw("skill_vibrate"));
    // The value says whether to stop: true here, false when the smoke sets the shaking going.
    EXPECT_TRUE(stage.last("skill_vibrate").asBool());
}

TEST_F(KitsuneBossTest, ItsSmokeShakesTheStageUntilAHitChangesIt) {
    KitsuneBoss* boss = load(300, {{"hp", "100"}, {"vision_box", ""}, {"move_path", "[]"}});
    ASSERT_NE(boss, nullptr);
    // The space belongs to the event's name as the skeleton gives it; the string has to match
    // exactly.
    boss->onSpineEvent("start _rock");
    // The shaking is an action on the scene with a known tag, so finding the action means that it
    // still runs.
    EXPECT_NE(stage.scene()->getActionByTag(GameLayer::kShakeTag), nullptr);
    stage.advance(0.5f);
    strike(boss, 60);
    EXPECT_EQ(stateOf(boss), State::Transfiguration);
    EXPECT_EQ(stage.scene()->getActionByTag(GameLayer::kShakeTag), nullptr);
}

TEST_F(KitsuneBossTest, ASecondPhaseBelowHalfStartsAtHalfSoThatTheFoxStillChanges) {
    // Capturing begins before the load, because the threshold is put right and reported while the
    // fox is set up.
    testing_support::LogCapture log;
    KitsuneBoss* boss = load(300, {{"hp", "100"}, {"phases", R"([{"activate_at_hp": 100}, {"activate_at_hp": 30}])"}});
    ASSERT_NE(boss, nullptr);
    // Half of 100 is 50, so the configured 30 is raised to it. At 30 the change could not be
    // reached, since hits below half wait for that very change.
    EXPECT_EQ(boss->_phases[1].activateAtHp, 50);
    EXPECT_EQ(log.errorsNaming("fox boss").size(), 1u);
    strike(boss, 50);
    EXPECT_EQ(stateOf(boss), State::Transfiguration) << "else it would stop taking hits at half for good";
}

TEST_F(KitsuneBossTest, ItsRushTakesNoHit) {
    KitsuneBoss* boss = load(600, {{"skills", kReachSkills}});
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    // Skill 1 is the rush. It is chosen by hand, so the test does not depend on the fox's own
    // search.
    boss->_currentSkill = 1;
    boss->attackTarget();
    ASSERT_EQ(attackAnimationOf(boss), "tail_attack_2");
    stage.tick();
    stage.clearRecord();
    const int before = boss->getHP();
    strike(boss, 10);
    EXPECT_EQ(boss->getHP(), before);
    EXPECT_FALSE(stage.saw("update_boss_hp"));
    // It rushes at 600 px/s until it is close.
    EXPECT_FLOAT_EQ(boss->getVelocity().x, -600.0f);
    // The fox runs from 900 towards the hero at 600. Those 300 px take at most half a second at
    // this speed, so the limit leaves ample room.
    ASSERT_TRUE(stage.tickUntil([&] { return stateOf(boss) == State::Idle; }, 2.0f));
    EXPECT_LT(std::fabs(boss->getPosition().x - hero()->getOwner()->getPositionX()), 226.0f);
    EXPECT_FALSE(boss->_attacking);
    // The tolerance allows for about one frame, 1/60 s, already taken off the cooldown.
    EXPECT_NEAR(boss->_attackCooldown, 0.5f, 0.02f);
}

TEST_F(KitsuneBossTest, SkillsArePickedFromTheCurrentPhaseAndTheFirstReadyOneOutOfReachEndsTheSearch) {
    KitsuneBoss* boss = load(200, {{"skills", kReachSkills}});
    ASSERT_NE(boss, nullptr);
    // Facing left from 900, the boxes reach down to x 600, 500, 100 and 710 for skills 0 to 3. A
    // hero at 400 covers 380 to 420, so only the skull volley, skill 2, could touch him.
    boss->setFaceDirection(false);
    struct Case {
        float heroX;
        std::vector<float> timeLeft;
        int phase;
        bool inRange;
        int skill;
    };
    // A ready skill out of reach normally ends the search, which is why the second case finds
    // nothing although skill 2 would reach. In the third, skill 0 is still cooling down and skill
    // 1, a rush, is passed over, so skill 2 gets its turn.
    const Case cases[] = {
        {700, {0, 0, 0, 0}, 0, true, 0},     // the first reaches
        {400, {0, 0, 0, 0}, 0, false, -1},   // the first does not: the skull volley is not tried
        {400, {1, 0, 0, 0}, 0, true, 2},     // a rush out of reach lets the search go on
        {780, {0, 0, 0, 0}, 1, true, 3},     // the next phase has its own skills only
        {400, {0, 0, 0, 0}, 1, false, -1},   // and never the first phase's again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heroX << " phase " << c.phase);
        for (std::size_t i = 0; i < c.timeLeft.size(); ++i) boss->_skillStates[i].timeLeft = c.timeLeft[i];
        // No run may be left over from the case before, as a run goes on without regard to
        // cooldowns.
        boss->_repeatsLeft.assign(4, 0);
        boss->_currentPhase = c.phase;
        boss->_currentSkill = -1;
        heroBodyAt(engine::Rect(c.heroX - 20.0f, kFloorTop, 40.0f, 90.0f));
        EXPECT_EQ(boss->checkTargetOnAttackRange(), c.inRange);
        // The skill is looked up only after a find: with nothing picked _currentSkill is -1, which
        // is no index.
        if (c.inRange) {
            EXPECT_EQ(boss->_currentSkill, c.skill);
            // Picking a skill starts its cooldown at once, before the attack is played: skill 0
            // goes from 0 to 4 s.
            EXPECT_FLOAT_EQ(boss->_skillStates[c.skill].timeLeft, boss->_skills[c.skill].coolDown);
        }
    }
    // A run goes on whatever the cooldown while the hero stays in its box.
    boss->_currentPhase = 0;
    boss->_currentSkill = 0;
    // One repeat is still owed and 3 s of cooldown remain. The hero covers 680 to 720, inside the
    // box from 600 to 900, so the cooldown does not hold the repeat back.
    boss->_repeatsLeft[0] = 1;
    boss->_skillStates[0].timeLeft = 3.0f;
    heroBodyAt(engine::Rect(680, kFloorTop, 40, 90));
    EXPECT_TRUE(boss->checkTargetOnAttackRange());
    // Only the current phase's cooldowns run.
    boss->_skillStates[0].timeLeft = 2.0f;
    boss->_skillStates[3].timeLeft = 2.0f;
    boss->_currentPhase = 1;
    // The form is set along with the phase; a fox in the second phase but not yet changed would
    // start its change on this tick.
    boss->_transformed = true;
    stage.tick();
    EXPECT_FLOAT_EQ(boss->_skillStates[0].timeLeft, 2.0f);
    EXPECT_LT(boss->_skillStates[3].timeLeft, 2.0f);
}

TEST_F(KitsuneBossTest, FromAfarTheSwordBlowBecomesTheLongSwordWithItsOwnSound) {
    KitsuneBoss* boss = load(200, {{"skills", kReachSkills}, {"vision_box", ""}, {"move_path", "[]"}});
    ASSERT_NE(boss, nullptr);
    struct Case {
        float heroX;
        const char* animation;
        const char* sound;
    };
    // Both rounds ask for the same skill 0, normal_attack_2. At 480 px from the hero it is swapped
    // for the long sword, at 470 px it is not.
    for (const Case& c : {Case{kBossX - 480.0f, "sword_attack_2", "sfx_kitsune_sword_attack_2"},
                          Case{kBossX - 470.0f, "normal_attack_2", "sfx_kitsune_normal_attack_2"}}) {
        SCOPED_TRACE(c.animation);
        placeHero(engine::Vec2(c.heroX, kFloorTop));
        hero()->getOwner()->setPositionX(c.heroX);
        stage.clearRecord();
        boss->_currentSkill = 0;
        boss->attackTarget();
        EXPECT_EQ(attackAnimationOf(boss), c.animation);
        EXPECT_EQ(stateOf(boss), State::Attack);
        EXPECT_TRUE(stage.played(c.sound));
        // It does not turn during it.
        const bool facing = boss->getFaceDirection();
        // The hero jumps from the fox's left to its right, so faceToTarget would have a reason to
        // turn it.
        hero()->getOwner()->setPositionX(kBossX + 300.0f);
        boss->faceToTarget();
        EXPECT_EQ(boss->getFaceDirection(), facing);
        // The blow is not played to its end; the flag is cleared by hand so that the second round
        // can attack.
        boss->_attacking = false;
    }
}

// Each pair holds the configured repeat and the number of attacks expected from it.
class KitsuneRepeatTest : public KitsuneBossTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(KitsuneRepeatTest, ASkillPlaysItsRepeatsInARow) {
    const auto [repeat, attacks] = GetParam();
    // The 60 s cooldown outlasts the 7 s of watching, so an attack after the first can only be a
    // repeat.
    KitsuneBoss* boss = load(700, {{"skills", R"([{"animation": "normal_attack_2", "attack_box": "0,0,300,200",
                                                     "cool_down": 60, "repeat": )" + std::to_string(repeat) + "}]"}});
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    strike(boss, 1);  // it turns to the hero
    int started = 0;
    bool inAttack = false;
    // The condition returns false throughout, so the full time runs. Only the step into the attack
    // state is counted, not each frame spent in it.
    stage.tickUntil(
        [&] {
            const bool now = stateOf(boss) == State::Attack;
            if (now && !inAttack) ++started;
            inAttack = now;
            return false;
        },
        7.0f);
    EXPECT_EQ(started, attacks);
}

// A repeat of 0 still plays the skill once, the same as 1.
INSTANTIATE_TEST_SUITE_P(Repeats, KitsuneRepeatTest,
                         ::testing::Values(std::pair{0, 1}, std::pair{1, 1}, std::pair{3, 3}));

TEST_F(KitsuneBossTest, TheHerosDeathHealsItUpTo800NeverPastItsHitPointsAndNotOutOfItsDeath) {
    KitsuneBoss* boss = load(300, {{"hp", "1000"}});
    ASSERT_NE(boss, nullptr);
    const engine::Vec2 start = boss->_startPosition;
    struct Case {
        int hp;
        int configured;
        int healed;
    };
    // The healing adds 100 but stops at 800 and at the configured hit points: 650 becomes 750, 750
    // becomes 800, and 690 of 700 becomes 700. A fox already above 800 keeps its 850, and one
    // below zero stays there.
    const Case cases[] = {{650, 1000, 750}, {700, 1000, 800}, {750, 1000, 800}, {850, 1000, 850},
                          {650, 700, 700},  {690, 700, 700},  {-3, 1000, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        // The configured maximum is changed in place, so one loaded fox serves all the cases.
        configOf(boss)->hp = c.configured;
        boss->setHP(static_cast<float>(c.hp));
        // Puts the fox in the middle of a run, attacking and 200 px from its start, so that each
        // part of the reset has something to undo.
        boss->_currentSkill = 0;
        boss->_repeatsLeft[0] = 2;
        boss->_attacking = true;
        boss->setBodyTransform(start + engine::Vec2(-200, 0), 0.0f);
        stage.tick();
        post("player_end_anim_die");
        EXPECT_EQ(boss->getHP(), c.healed);
        EXPECT_EQ(boss->getPosition(), start);
        EXPECT_EQ(boss->_repeatsLeft[0], 0) << "the run is called off";
        EXPECT_FALSE(boss->_attacking);
        // The health bar gets a share of the configured maximum, 750 of 1000 as 0.75, and never
        // less than zero, as for -3.
        EXPECT_FLOAT_EQ(stage.last("update_boss_hp").asFloat(), std::max(0.0f, float(c.healed) / float(c.configured)));
    }
    // One whose death has begun is not brought back.
    configOf(boss)->hp = 1000;
    // Counted as changed, the fox can be hurt below half, so the hit from 5 to 0 begins its death.
    boss->_transformed = true;
    boss->setHP(5.0f);
    strike(boss, 5);
    ASSERT_TRUE(boss->_deathStarted);
    post("player_end_anim_die");
    EXPECT_EQ(boss->getHP(), 0);
}

TEST_F(KitsuneBossTest, NineSkullsFlyFromTheSkullSlotsTheFourthAndSixthTheOtherWayAndGoWithTheFox) {
    MapBuilder map = floorMap(200);
    placeBoss(map, kFox, kBossX, {{"hp", "10"}, {"vision_box", ""}, {"move_path", "[]"}});
    // Objects 15 and 37 are to go with the fox; 38 has the same shape and shows that other ground
    // is left alone.
    map.ground(15, 1500, kFloorTop, 64, 64).ground(37, 1700, kFloorTop, 64, 64).ground(38, 1900, kFloorTop, 64, 64);
    loadAndSettle(map);
    auto* boss = enemy<KitsuneBoss>(kBossId);
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->getFaceDirection()) << "its first form starts facing right";
    boss->setFaceDirection(false);
    // One frame lets the turned pose take hold before the skulls take their places from the slots.
    stage.tick();
    boss->createSkull();
    std::vector<engine::Node*> skulls;
    // The skulls carry consecutive tags, which is how the test finds them, in the order of their
    // slots.
    for (int tag = KitsuneBoss::kFirstSkullTag; tag < KitsuneBoss::kFirstSkullTag + 9; ++tag) {
        engine::Node* skull = stage.mapNode()->getChildByTag(tag);
        ASSERT_NE(skull, nullptr) << tag;
        EXPECT_EQ(skull->getLocalZOrder(), 1000);
        skulls.push_back(skull);
    }
    EXPECT_EQ(boss->_nextSkullTag, KitsuneBoss::kFirstSkullTag + 9);
    const engine::Vec2 feet = boss->getOwner()->getPosition();
    EXPECT_NEAR(skulls[4]->getPositionX(), feet.x, 0.5f) << "the fifth bone stands over the feet";
    EXPECT_NEAR(skulls[4]->getPositionY(), feet.y + 300.0f, 0.5f);
    EXPECT_NEAR(skulls[0]->getPositionX(), feet.x + 160.0f, 0.5f) << "the first bone, mirrored with the fox";
    stage.tick();
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i + 1);
        auto* skull = skulls[i]->getComponent<KitsuneSkillSkull>(PhysicsComponent::kName);
        // Counting from zero, 3 and 5 are the fourth and sixth skulls. The fox faces left, so
        // these two fly right and the others left.
        const bool reversed = i == 3 || i == 5;
        EXPECT_EQ(skull->getFaceDirection(), reversed);
        EXPECT_EQ(skull->getVelocity().x > 0.0f, reversed);
        // The sideways speed is checked as a range, from 250 to 400 px/s, while the fall is fixed
        // at 200.
        EXPECT_GE(std::fabs(skull->getVelocity().x), 250.0f);
        EXPECT_LE(std::fabs(skull->getVelocity().x), 400.0f);
        EXPECT_FLOAT_EQ(skull->getVelocity().y, -200.0f);
    }
    strike(boss, 10);
    stage.tick();
    stage.tick();
    // Looked up again by tag, because the plain pointers in skulls may not be used once the nodes
    // are removed.
    for (int tag = KitsuneBoss::kFirstSkullTag; tag < KitsuneBoss::kFirstSkullTag + 9; ++tag) {
        EXPECT_EQ(stage.mapNode()->getChildByTag(tag), nullptr) << tag;
    }
    EXPECT_EQ(stage.object(15), nullptr);
    EXPECT_EQ(stage.object(37), nullptr);
    EXPECT_NE(stage.object(38), nullptr);
}

TEST_F(KitsuneBossTest, ARockBreaksHarmlesslyOnADashingHeroAndFallsThroughButHitsAWalkingOne) {
    KitsuneBoss* boss = load(300, {{"vision_box", ""}, {"move_path", "[]"}});
    ASSERT_NE(boss, nullptr);
    hero()->dashing = true;
    hero()->controlEnabled = false;  // so that the dash does not carry him from under the rock
    KitsuneSkillRock* rock = drop<KitsuneSkillRock>(boss, hero()->getPosition() + engine::Vec2(0, 200));
    // Keeps the node alive after the map lets go of it, so that its parent and last height can
    // still be read.
    engine::RefPtr<engine::Node> dashedThrough(rock->getOwner());
    ASSERT_TRUE(stage.tickUntil([&] { return rock->_broken; }, 1.0f));
    EXPECT_FALSE(heroDead());
    EXPECT_TRUE(hero()->vulnerable) << "it ends set again";
    EXPECT_FLOAT_EQ(rock->getVelocity().y, -150.0f);
    EXPECT_TRUE(stage.played("rock_break"));
    // The shrinking comes a frame after the break: Box2D does not let a body's fixtures be
    // replaced while it is reporting a contact.
    stage.tick();
    EXPECT_TRUE(rock->_shrunk);
    // It touches nothing more, the floor included, and is taken away below the map.
    EXPECT_TRUE(stage.tickUntil([&] { return !dashedThrough->getParent(); }, 3.0f));
    EXPECT_LT(dashedThrough->getPositionY(), 0.0f);

    hero()->dashing = false;
    hero()->controlEnabled = true;
    KitsuneSkillRock* second = drop<KitsuneSkillRock>(boss, hero()->getPosition() + engine::Vec2(0, 200));
    engine::RefPtr<engine::Node> onFloor(second->getOwner());
    ASSERT_TRUE(stage.tickUntil([&] { return heroDead(); }, 1.0f));
    // Hitting a walking hero does not break the rock; only the floor does, and there it stops
    // instead of sinking on at 150 px/s.
    EXPECT_FALSE(second->_broken) << "it falls on";
    ASSERT_TRUE(stage.tickUntil([&] { return second->_broken; }, 1.0f));
    EXPECT_FLOAT_EQ(second->getVelocity().y, 0.0f) << "broken on the floor";
    EXPECT_GT(onFloor->getPositionY(), kFloorTop - 40.0f);
    EXPECT_TRUE(stage.tickUntil([&] { return !onFloor->getParent(); }, 1.0f)) << "gone with its animation";
}

TEST_F(KitsuneBossTest, TheRocksFallInTurnOnTheirLine) {
    KitsuneBoss* boss = load(300, {{"vision_box", ""}, {"move_path", "[]"}});
    ASSERT_NE(boss, nullptr);
    // Enemy attacks miss an invisible hero, so he lives through the whole fall.
    heroInvisible(true);
    boss->createRock();
    std::set<int> xs;
    stage.tickUntil(
        [&] {
            // The rocks are gathered on each frame, as they come one after another and an early
            // one may be gone by the end. The set keeps each place once, however many frames a
            // rock is seen.
            for (KitsuneSkillRock* rock : onMap<KitsuneSkillRock>()) {
                xs.insert(static_cast<int>(rock->getOwner()->getPositionX()));
                EXPECT_LE(rock->getOwner()->getPositionY(), boss->getOwner()->getPositionY() + 720.0f + 0.01f);
            }
            return false;
        },
        2.0f);
    // Nine places, 300 px apart: 1400 + 8 * 300 = 3800.
    EXPECT_EQ(xs, (std::set<int>{1400, 1700, 2000, 2300, 2600, 2900, 3200, 3500, 3800}));
}

TEST_F(KitsuneBossTest, ASkullPuddleOnAMovingGroundGoesWhenTheHeroRevivesOneOnSolidGroundStays) {
    MapBuilder map = floorMap(200);
    placeBoss(map, kFox, kBossX, {{"vision_box", ""}, {"move_path", "[]"}});
    map.object(7, 20, 1200, 200, 200, 32);  // a moving ground (standing still)
    loadAndSettle(map);
    auto* boss = enemy<KitsuneBoss>(kBossId);
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(stage.object(20)->getComponent<PhysicsGround>(PhysicsComponent::kName)->getMaskBits(), 0x0077);
    KitsuneSkillSkull* moving = drop<KitsuneSkillSkull>(boss, engine::Vec2(1250, 250));
    KitsuneSkillSkull* solid = drop<KitsuneSkillSkull>(boss, engine::Vec2(600, kFloorTop + 30));
    engine::RefPtr<engine::Node> movingNode(moving->getOwner());
    engine::RefPtr<engine::Node> solidNode(solid->getOwner());
    // Both must have landed before the revival, since what is tested is where each puddle lies.
    ASSERT_TRUE(stage.tickUntil([&] { return moving->_landed && solid->_landed; }, 1.0f));
    EXPECT_TRUE(moving->_onMovingGround);
    EXPECT_FALSE(solid->_onMovingGround);
    // Landing only sets a mark; the flat puddle shape follows on the next frame, outside the
    // contact.
    stage.tick();
    EXPECT_TRUE(moving->_reshaped);
    EXPECT_EQ(moving->getVelocity(), engine::Vec2::ZERO);

    hero()->controlEnabled = false;  // as a revival leaves the hero until the controls come back
    hero()->revived = true;
    stage.tick();
    stage.tick();
    EXPECT_FALSE(movingNode->getParent());
    EXPECT_TRUE(solidNode->getParent());
    hero()->revived = false;
    // With the three frames ticked since landing, the puddle is now about 19.55 s old, still short
    // of its 20 s. The next 0.6 s take it past them.
    stage.advance(19.5f);
    EXPECT_TRUE(solidNode->getParent());
    stage.advance(0.6f);
    EXPECT_FALSE(solidNode->getParent()) << "a puddle lies 20 s";
}

TEST_F(KitsuneBossTest, APuddleOrASkullTouchingTheHeroHurtsHimAndGoes) {
    KitsuneBoss* boss = load(300, {{"vision_box", ""}, {"move_path", "[]"}});
    ASSERT_NE(boss, nullptr);
    // Starts 40 px to the hero's left and faces right, so it flies into him.
    KitsuneSkillSkull* skull = drop<KitsuneSkillSkull>(boss, hero()->getPosition() + engine::Vec2(-40, 30), true);
    engine::RefPtr<engine::Node> node(skull->getOwner());
    ASSERT_TRUE(stage.tickUntil([&] { return heroDead(); }, 0.5f));
    stage.tick();
    stage.tick();
    EXPECT_FALSE(node->getParent());
}

TEST_F(KitsuneBossTest, TheSmokeHurtsAHeroStandingInItAtTheFirstFrameHeIsNeitherDashingNorInvisible) {
    KitsuneBoss* boss = load(300, {{"vision_box", ""}, {"move_path", "[]"}});
    ASSERT_NE(boss, nullptr);
    // Made by the animation's "start _rock" and "end_rock", beneath the boss.
    stage.clearRecord();
    boss->onSpineEvent("end_rock");
    EXPECT_TRUE(onMap<KitsunePoison>().empty()) << "no smoke without its start";
    boss->onSpineEvent("start _rock");
    // A second start while the smoke is already beginning must not shake the stage again, hence
    // the count of 1 below.
    boss->onSpineEvent("start _rock");
    EXPECT_EQ(stage.count("skill_vibrate"), 1);
    EXPECT_FALSE(stage.last("skill_vibrate").asBool());
    boss->onSpineEvent("end_rock");
    ASSERT_EQ(onMap<KitsunePoison>().size(), 1u);
    EXPECT_EQ(onMap<KitsunePoison>()[0]->getOwner()->getPosition(), boss->getOwner()->getPosition() + engine::Vec2(0, -10));
    // The fox's own cloud is taken away, so the later checks see only the one dropped on the hero.
    onMap<KitsunePoison>()[0]->getOwner()->removeFromParent();

    // Standing in it dashing, then invisible: each frame's hit misses; the first frame without
    // either kills.
    hero()->controlEnabled = false;  // the dash stays where it is
    heroState()->setState(State::Dash);
    drop<KitsunePoison>(boss, hero()->getPosition() + engine::Vec2(0, -10));
    stage.advance(0.2f);
    EXPECT_FALSE(heroDead()) << "a dash passes an enemy attack";
    // Invisibility is switched on before the dash ends, so no frame in between leaves the hero
    // open to the smoke.
    heroInvisible(true);
    heroState()->setState(State::Idle);
    stage.advance(0.3f);
    EXPECT_FALSE(heroDead()) << "an enemy attack misses an invisible hero";
    heroInvisible(false);
    stage.tick();
    EXPECT_TRUE(heroDead()) << "the next frame's hit comes through";
    // About 0.52 s of the smoke's 2.5 s have passed by now, so the remaining 1.98 s fit within the
    // limit.
    EXPECT_TRUE(stage.tickUntil([&] { return onMap<KitsunePoison>().empty(); }, 2.1f)) << "it lasts 2.5 s";
}

TEST_F(KitsuneBossTest, AtItsLastHitPointItKeepsBothBoxesLiveAndStartsNothing) {
    KitsuneBoss* boss = load(700, {{"hp", "10"}});
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    // Set by hand, so that a fox with 1 of 10 hit points does not begin its change instead of
    // standing idle.
    boss->_transformed = true;
    boss->setHP(1.0f);
    ASSERT_TRUE(stage.tickUntil([&] { return !boss->_attacking; }, 2.0f)) << "an attack under way ends";
    bool attacked = false;
    // Watches for the full 1.5 s, as the condition never ends the wait, and remembers an attack
    // even if it was over before the last frame.
    stage.tickUntil(
        [&] {
            attacked = attacked || boss->_attacking;
            return false;
        },
        1.5f);
    EXPECT_FALSE(attacked);
    // With no attack running, both boxes are still live; during ordinary play they would have no
    // reason to be.
    EXPECT_TRUE(boss->getAttackBox()->isActive());
    EXPECT_TRUE(boss->getAttackBox2()->isActive());
    EXPECT_TRUE(boss->isDieByDash());
}

}  // namespace
}  // namespace enemy_tests
