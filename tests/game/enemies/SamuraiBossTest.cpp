/*
 * Tests how the Samurai boss picks its skills by wait, cooldown, phase and reach, and what its
 * dash, flying blades and fire waves do. A new boss has its skills locked until it is hit; tests
 * that are not about this set _skillWait to zero or call the making methods directly. A skill's
 * index ties the skill list, the cooldowns and _currentSkill together, and the fourth entry also
 * gives the reach of the normal attack. Blades and waves are nodes of their own on the map, so
 * they are followed apart from the boss.
 */
#include <set>

#include "src/enemies/SamuraiBoss.h"
#include "src/enemies/SamuraiBossSkill3.h"
#include "src/enemies/SamuraiBossSkill4.h"
#include "tests/game/enemies/BossFixture.h"

namespace enemy_tests {
namespace {

constexpr float kBossX = 900.0f;

// Skills whose boxes reach from the boss's feet as far as their widths (x forward).
const char* const kReachSkills = R"([
    {"animation": "skill2", "attack_box": "0,0,150,200", "phase": 0, "cool_down": 6},
    {"animation": "skill3", "attack_box": "0,0,900,200", "cool_down": 5},
    {"animation": "skill4", "attack_box": "0,0,900,200", "phase": 1, "cool_down": 8},
    {"animation": "normal_attack", "attack_box": "0,0,190,200", "phase": 0}])";

class SamuraiBossTest : public BossStageTest {
protected:
    SamuraiBoss* load(float heroX, const Properties& properties = {}) {
        return loadBoss<SamuraiBoss>(kSamurai, kBossX, heroX, properties);
    }
    // Ticks until the boss is in its attack state playing something else than its normal attack.
    bool untilSkill(SamuraiBoss* boss, float seconds) {
        // The animation name is looked at only in the attack state. The result is false when the
        // time runs out with nothing but normal attacks.
        return stage.tickUntil(
            [&] { return stateOf(boss) == State::Attack && attackAnimationOf(boss) != "normal_attack"; }, seconds);
    }
};

TEST_F(SamuraiBossTest, ANewSamuraiSwingsOnlyItsNormalAttackUntilItIsHitThenSkillsComeAfterTheDelay) {
    SamuraiBoss* boss = load(700);
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    EXPECT_TRUE(boss->isBoss());
    ASSERT_EQ(boss->_skills.size(), 4u);
    // This wait is what holds the skills back. Only a hit shortens it, as the strike further down
    // shows.
    EXPECT_FLOAT_EQ(boss->_skillWait, BossAI::kWaitUntilHit);

    // The hero stands in every skill's box: still only the normal attack, at the fourth skill's reach.
    std::set<std::string> played;
    // Returning false lets the full 5 s pass, and the set collects each attack animation seen on
    // the way. Comparing the whole set then fails on any skill, even one played just once.
    stage.tickUntil(
        [&] {
            if (stateOf(boss) == State::Attack) played.insert(attackAnimationOf(boss));
            return false;
        },
        5.0f);
    EXPECT_EQ(played, std::set<std::string>{"normal_attack"});
    EXPECT_TRUE(stage.played("sfx_samuraiboss_atk"));
    EXPECT_EQ(boss->getAttackBox()->getHitInfo().hitType, HitType::BossHit) << "a dash does not pass its blows";

    // A hit brings the skills back within "delay_time_skill".
    strike(boss, 1);
    EXPECT_FLOAT_EQ(boss->_skillWait, 3.0f);
    // The 4.5 s are the 3 s wait and some time over for a normal swing that is still running when
    // the wait ends.
    ASSERT_TRUE(untilSkill(boss, 4.5f));
    EXPECT_EQ(attackAnimationOf(boss), "skill2") << "the first ready skill";
    EXPECT_NEAR(boss->_skillCooldowns[0], 6.0f, 0.02f) << "its cooldown restarts as it is used";
}

// The hero stands 100 px away, inside all three boxes, yet no attack comes: the skills wait for a
// hit, and a "normal_attack" entry in third place does not count as the normal range. Only a
// fourth entry does.
TEST_F(SamuraiBossTest, WithThreeSkillsItHasNoNormalAttackRange) {
    SamuraiBoss* boss = load(800, {{"skills", R"([
        {"animation": "skill2", "attack_box": "0,0,520,200"},
        {"animation": "skill3", "attack_box": "0,0,900,260"},
        {"animation": "normal_attack", "attack_box": "0,0,190,200"}])"}});
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    EXPECT_FALSE(stage.tickUntil([&] { return stateOf(boss) == State::Attack; }, 3.0f));
    EXPECT_FALSE(heroDead());
}

TEST_F(SamuraiBossTest, OnlyTheFirstReadySkillOfThePhaseIsTried) {
    SamuraiBoss* boss = load(200, {{"skills", kReachSkills}});
    ASSERT_NE(boss, nullptr);
    boss->_skillWait = 0.0f;
    struct Case {
        float heroX;
        float cooldown0, cooldown1;
        int phase;
        bool inRange;
        int skill;
    };
    // The boss stands at x 900 with the hero on its left. Skill 0 covers x 750 to 900: a body at
    // 780 to 820 is inside, one at 480 to 520 is not. Skill 1, 900 px wide, reaches that second
    // body, but is tried only when skill 0 has a cooldown left. The fourth box begins at 710, so
    // it misses it too. Rows marked -1 expect no attack, and their skill is not compared.
    const Case cases[] = {
        {800, 0, 0, 0, true, 0},    // the first skill reaches
        {500, 0, 0, 0, false, -1},  // the second would reach, but only the first ready one is tried
        {500, 1, 0, 0, true, 1},    // the first cools down: the second is tried
        {500, 1, 1, 0, false, -1},  // the third is of the next phase, the fourth's box is short
        {500, 1, 1, 1, true, 2},    // in that phase it is tried
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroX);
        boss->_skillCooldowns = {c.cooldown0, c.cooldown1, 0.0f, 0.0f};
        boss->_currentPhase = c.phase;
        // Starts from an index that no row expects, so a match shows that the check itself set it.
        boss->_currentSkill = 3;
        heroBodyAt(engine::Rect(c.heroX - 20.0f, kFloorTop, 40.0f, 90.0f));
        EXPECT_EQ(boss->checkTargetOnAttackRange(), c.inRange);
        if (c.inRange) {
            EXPECT_EQ(boss->_currentSkill, c.skill);
        }
    }
    // The last row left skill 2 ready in its phase, and this hero is well within its box, so the
    // attack flag alone makes the answer false.
    boss->_attacking = true;
    heroBodyAt(engine::Rect(780, kFloorTop, 40, 90));
    EXPECT_FALSE(boss->checkTargetOnAttackRange()) << "no second attack during one";
}

// The first hit goes from 100 to 55, below both 80 and 60, but moves only from phase 0 to 1. The
// next hit, though just one point, moves to phase 2. The bar is sent as a share of the full
// health: 53 left of 100 is 0.53.
TEST_F(SamuraiBossTest, AHitPastTwoThresholdsAdvancesOnePhaseAndTheNextHitTheOther) {
    SamuraiBoss* boss = load(200, {{"hp", "100"},
                                  {"phases", R"([{"activate_at_hp": 100}, {"activate_at_hp": 80}, {"activate_at_hp": 60}])"}});
    ASSERT_NE(boss, nullptr);
    strike(boss, 45);
    EXPECT_EQ(boss->getHP(), 55);
    EXPECT_EQ(boss->_currentPhase, 1);
    strike(boss, 1);
    EXPECT_EQ(boss->_currentPhase, 2);
    strike(boss, 1);
    EXPECT_EQ(boss->_currentPhase, 2) << "no phase after the last";
    EXPECT_FLOAT_EQ(stage.last("update_boss_hp").asFloat(), 0.53f);
}

TEST_F(SamuraiBossTest, TheDashRunsFromStartAttackToEndAttackAndThenTheSkillsWait) {
    // The two skills in the middle have boxes of 10 px, which cannot reach the hero, so only the
    // dash and the normal attack can come up.
    SamuraiBoss* boss = load(500, {{"skills", R"([
        {"animation": "skill2", "attack_box": "0,0,600,200", "cool_down": 6},
        {"animation": "skill3", "attack_box": "0,0,10,10"},
        {"animation": "skill4", "attack_box": "0,0,10,10"},
        {"animation": "normal_attack", "attack_box": "0,0,190,200"}])"}});
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    boss->_skillWait = 0.0f;
    ASSERT_TRUE(untilAttacking(boss, "skill2", 2.0f));
    EXPECT_TRUE(stage.played("sfx_samuraiboss_skill2"));
    // "start_attack" 0.3 s into the dash, "end_attack" at 0.9 s.
    ASSERT_TRUE(stage.tickUntil([&] { return boss->getVelocity().x != 0.0f; }, 0.5f));
    // At 800 px/s from 0.3 s to 0.9 s the dash covers about 480 px, from x 900 to about 420. That
    // is why the position check further down can ask for more than 400.
    EXPECT_FLOAT_EQ(boss->getVelocity().x, -800.0f) << "towards the hero on its left";
    EXPECT_FLOAT_EQ(boss->getVelocity().y, 0.0f);
    ASSERT_TRUE(stage.tickUntil([&] { return boss->getVelocity().x == 0.0f; }, 0.8f));
    // The end of the dash makes all skills wait 3 s, and this leaves room for the normal blow
    // tested next.
    EXPECT_FLOAT_EQ(boss->_skillWait, 3.0f);
    EXPECT_LT(boss->getOwner()->getPositionX(), kBossX - 400.0f);

    // A normal blow that ends while the dash is the last skill chosen stops the body as well.
    ASSERT_TRUE(untilAttacking(boss, "normal_attack", 3.0f));
    // The push is put on by hand, as a normal blow does not move the boss this way. The end of the
    // blow has to bring the speed to zero, because _currentSkill still names the dash.
    boss->setVelocity(engine::Vec2(300.0f, 0.0f));
    ASSERT_TRUE(stage.tickUntil([&] { return !boss->getAttackBox()->isActive() && boss->getVelocity().x == 0.0f; }, 1.0f));
    EXPECT_EQ(boss->_currentSkill, 0);
}

TEST_F(SamuraiBossTest, TheHerosDeathSendsItHomeToItsNormalAttackUntilItIsHitAgain) {
    SamuraiBoss* boss = load(600);
    ASSERT_NE(boss, nullptr);
    const engine::Vec2 start = boss->_startPosition;
    // The hit first brings the wait down to 3 s, so that its return to kWaitUntilHit can be seen
    // after the hero's death.
    strike(boss, 1);
    // Moves the boss 300 px from its start; without this the way home would show nothing. The tick
    // lets the node take over the body's new place before the event comes.
    boss->setBodyTransform(start + engine::Vec2(-300.0f, 0.0f), 0.0f);
    stage.tick();
    post("player_end_anim_die");
    EXPECT_EQ(boss->getOwner()->getPosition(), start);
    EXPECT_EQ(boss->getPosition(), start) << "the body follows the node";
    EXPECT_FLOAT_EQ(boss->_skillWait, BossAI::kWaitUntilHit);
    EXPECT_EQ(boss->getHP(), 299) << "it does not heal";
    strike(boss, 1);
    EXPECT_FLOAT_EQ(boss->_skillWait, 3.0f);
}

TEST_F(SamuraiBossTest, TheFirstBladeFixesItsSettingsAndABossFacingLeftMirrorsThem) {
    const Properties skills{{"skills", R"([
        {"animation": "skill3", "attack_box": "0,0,900,260", "bullet_offset": [90, 100], "bullet_velocity": [650, 0],
         "bullet_shape": [[-30, -12], [40, -12], [40, 12], [-30, 12]]},
        {"animation": "skill3", "attack_box": "0,0,900,260", "bullet_offset": [10, 10], "bullet_velocity": [100, 50],
         "bullet_shape": [[-5, -5], [5, -5], [5, 5]]}])"}};
    SamuraiBoss* boss = load(200, skills);
    ASSERT_NE(boss, nullptr);
    // Four blades are made from one boss. The first, facing left with skill 0, fixes the offset,
    // speed and outline, so skill 1's triangle and its other numbers must not show up later.
    // Facing right gives the plain values again, 90 and 650, where left gave -90 and -650, so
    // mirroring must leave the stored settings as they are.
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "facing right" : "facing left");
        const float side = right ? 1.0f : -1.0f;
        for (const int skill : {0, 1}) {
            boss->setFaceDirection(right);
            boss->_currentSkill = skill;
            engine::Node* node = boss->createProjectTile();
            ASSERT_NE(node, nullptr);
            auto* blade = node->getComponent<SamuraiBossSkill3>(PhysicsComponent::kName);
            EXPECT_EQ(node->getPosition(), boss->getOwner()->getPosition() + engine::Vec2(90.0f * side, 100.0f));
            EXPECT_EQ(blade->getMoveVelocity(), engine::Vec2(650.0f * side, 0.0f));
            ASSERT_EQ(blade->getPolygon().size(), 4u);
            EXPECT_FLOAT_EQ(blade->getPolygon()[1].x, 40.0f * side);
            // The blade hangs beside the boss and not under it, so the boss's later moves and
            // turns do not carry it along.
            EXPECT_EQ(node->getParent(), boss->getOwner()->getParent());
        }
    }
    // The hit type and the effect are looked at only after a tick, when the new blades have run
    // once.
    stage.tick();
    for (SamuraiBossSkill3* blade : onMap<SamuraiBossSkill3>()) {
        EXPECT_EQ(blade->getHitInfo().hitType, HitType::BossHit);
        EXPECT_EQ(skeletonsWith(blade->getOwner(), "effect").size(), 1u);
    }
}

TEST_F(SamuraiBossTest, ABladeThatCanTouchNothingOrHasLeftTheMapIsTakenAway) {
    SamuraiBoss* boss = load(200, {{"skills", R"([
        {"animation": "skill3", "attack_box": "0,0,900,260", "bullet_offset": [90, 100],
         "bullet_velocity": [4000, 0]},
        {"animation": "skill3", "attack_box": "0,0,900,260", "bullet_offset": [90, 100], "bullet_velocity": [4000, 0],
         "bullet_shape": [[-30, -12], [30, -12], [30, 12], [-30, 12]]}])"}});
    ASSERT_NE(boss, nullptr);
    boss->setFaceDirection(true);
    boss->_currentSkill = 0;
    // The reference keeps the node alive after it is taken off the map, so that offStage can still
    // be asked about it.
    engine::RefPtr<engine::Node> shapeless(boss->createProjectTile());
    ASSERT_TRUE(shapeless);
    EXPECT_TRUE(stage.tickUntil([&] { return offStage(shapeless.get()); }, 0.2f)) << "no outline, no shape";

    // The first blade fixed the settings: the outline is read again only while it is empty.
    boss->_currentSkill = 1;
    engine::RefPtr<engine::Node> blade(boss->createProjectTile());
    ASSERT_TRUE(blade);
    stage.tick();
    // Shows that this blade did get a shape from the second skill's outline. If it had none, it
    // would be removed for that reason and the flight would prove nothing.
    ASSERT_NE(blade->getComponent<SamuraiBossSkill3>(PhysicsComponent::kName)->getBody()->GetFixtureList(), nullptr);
    // 4000 px/s from x 990 leaves the map (4800 px wide) in about a second, hitting nothing.
    EXPECT_TRUE(stage.tickUntil([&] { return offStage(blade.get()); }, 1.5f));
    EXPECT_GT(blade->getPositionX(), 4700.0f);
    EXPECT_FALSE(heroDead());
}

// A fire wave that counts the hero's touches.
class CountingFireWave : public SamuraiBossSkill4 {
public:
    ENGINE_CREATE_FUNC(CountingFireWave)
    void onBeginContact(b2Fixture* other, b2Contact* contact) override {
        // Counts each beginning of contact, not each tick of touching, so the number goes up again
        // only when a new shape meets the hero.
        if (other && other->GetFilterData().categoryBits == 0x0001) ++heroTouches;
        // Passed on so that the wave does all it does in play and the counting changes nothing.
        SamuraiBossSkill4::onBeginContact(other, contact);
    }
    int heroTouches = 0;
};

TEST_F(SamuraiBossTest, TheFireWaveGrowsForwardTouchingTheHeroAgainAtEachNewShapeThenBurnsOutWhereItWasMade) {
    SamuraiBoss* boss = load(1300);
    ASSERT_NE(boss, nullptr);
    heroImmortal();
    // Made as the boss makes it, facing right towards the hero 400 px away.
    boss->setFaceDirection(true);
    engine::RefPtr<engine::Node> made(boss->createFire());
    ASSERT_TRUE(made);
    // The wave starts 100 px in front of the boss, at its feet.
    EXPECT_EQ(made->getPosition(), boss->getOwner()->getPosition() + engine::Vec2(100, 0));
    EXPECT_FLOAT_EQ(made->getScaleX(), 1.0f);
    EXPECT_EQ(made->getLocalZOrder(), 5);
    auto* wave = made->getComponent<SamuraiBossSkill4>(PhysicsComponent::kName);
    EXPECT_EQ(wave->_direction, 1);
    // The boss turning round turns nothing of it.
    boss->setFaceDirection(false);
    stage.tick();
    EXPECT_EQ(wave->_direction, 1);
    EXPECT_FLOAT_EQ(made->getScaleX(), 1.0f);
    EXPECT_TRUE(stage.played("sfx_fireeffect_skill"));
    // The first wave is taken away so that only the counting one is on the map for the growth.
    made->removeFromParent();

    // The growth: the hero stands 280 px ahead of a wave of the counting kind.
    engine::Node* node = engine::Node::create();
    // Registered under the physics component's name, the same one the wave made by the boss was
    // fetched with.
    auto* counting = attachComponent<CountingFireWave>(node, PhysicsComponent::kName);
    node->setPosition(hero()->getPosition() + engine::Vec2(-280.0f, 0.0f));
    stage.mapNode()->addChild(node, 5);
    stage.advance(0.2f);
    const b2Fixture* shape = counting->getBody()->GetFixtureList();
    ASSERT_NE(shape, nullptr);
    b2AABB box;
    shape->GetShape()->ComputeAABB(&box, counting->getBody()->GetTransform(), 0);
    // The front runs ahead at 3040 px/s while the height shrinks from 150 px by 310 px/s. After
    // 0.2 s that is 608 px ahead and 88 px tall, so the front has passed the hero at 280 px. The
    // wave's own _elapsed is used, as it may differ a little from the time advanced here.
    EXPECT_NEAR(box.upperBound.x * 32.0f - node->getPositionX(), 3040.0f * counting->_elapsed, 2.0f);
    EXPECT_NEAR((box.upperBound.y - box.lowerBound.y) * 32.0f, 150.0f - 310.0f * counting->_elapsed, 2.0f);
    // Lets 0.15 s more go by before the count is read. Each new shape replaces the one before and
    // begins a contact of its own, hence several touches from a hero that never moves.
    const int touchesWhileGrowing = [&] {
        stage.advance(0.15f);
        return counting->heroTouches;
    }();
    EXPECT_GE(touchesWhileGrowing, 4) << "a new touch for each new shape once it reaches the hero";
    // A whole second without a new touch shows that the growth is over by now and that the last
    // shape is not built again.
    stage.advance(1.0f);
    EXPECT_EQ(counting->heroTouches, touchesWhileGrowing) << "its last shape stays";
    // Together with the 0.2, 0.15 and 1.0 s before, this makes 2.65 s, just past the 2.5 s of
    // burning. The shape goes first; the node follows when its animation is done.
    stage.advance(1.3f);
    EXPECT_EQ(counting->getBody()->GetFixtureList(), nullptr) << "burnt out after 2.5 s";
    EXPECT_TRUE(stage.tickUntil([&] { return onMap<CountingFireWave>().empty(); }, 0.5f)) << "gone with its animation";
}

TEST_F(SamuraiBossTest, NothingLeavesADyingSamurai) {
    SamuraiBoss* boss = load(200, {{"hp", "5"}, {"skills", kReachSkills}});
    ASSERT_NE(boss, nullptr);
    // Chooses a skill that could otherwise make a blade, so that the null result below comes from
    // the dying and not from the choice of skill.
    boss->_currentSkill = 1;
    strike(boss, 5);
    EXPECT_TRUE(boss->_deathStarted);
    // Asked twice, once as the death has started and again after a tick, when isDead is true. Both
    // must give null, since an animation event may still ask for a wave in between.
    EXPECT_EQ(boss->createFire(), nullptr);
    EXPECT_EQ(boss->createProjectTile(), nullptr);
    stage.tick();
    EXPECT_TRUE(boss->isDead());
    EXPECT_EQ(boss->createFire(), nullptr);
    EXPECT_TRUE(onMap<SamuraiBossSkill4>().empty());
}

}  // namespace
}  // namespace enemy_tests
