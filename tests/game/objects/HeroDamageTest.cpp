/*
 * Tests what happens when the hero is hit: which hits are refused, how a death looks and sounds,
 * and how the revival or the final loss follows. Hits are handed straight to takeDamage, and the
 * outcome is read from the lives, the state and the events recorded by the stage. A death runs
 * over time: the animation plays out, its end is reported, and only then does the stage revive the
 * hero or leave it down. The last test covers being hooked, where commands are refused without any
 * damage.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/UserDefault.h"
#include "spine/SkeletonAnimation.h"
#include "src/objects/PlayerAnimation.h"
#include "src/objects/PlayerConfig.h"
#include "tests/game/objects/StageFixture.h"

namespace objects_tests {
namespace {

// Damage is 1 throughout, because the tests depend on the type and effect of a hit; an accepted
// one costs a whole life.
HitInfo hitOf(int type, HitEffect effect = HitEffect::Normal) {
    HitInfo hit;
    hit.damage = 1;
    hit.hitType = type;
    hit.effect = effect;
    return hit;
}

class HeroDamageTest : public StageTest {
protected:
    engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
    std::string bodyAnimation() const {
        auto* skeleton = stage.heroComponent<PlayerAnimation>(SpineComponent::kName)->getCurrentSpine();
        // Track 0 is the body. With no skeleton or nothing playing the result is an empty string,
        // so a comparison fails instead of dereferencing null.
        spine::TrackEntry* body = skeleton ? skeleton->getCurrent(0) : nullptr;
        return body ? body->getAnimationName() : std::string();
    }
};

struct RefusalCase {
    const char* name;
    std::function<void(testing_support::StageHarness&, PlayerPhysics*)> prepare;
    int hitType;
    bool kills;
};

class HeroRefusalTest : public HeroDamageTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HeroRefusalTest, AnAcceptedHitKillsAndEveryOtherChangesNothing) {
    const RefusalCase& c = GetParam();
    loadAndSettle(floorMap());
    // The plain case passes nullptr, and calling an empty std::function would throw.
    if (c.prepare) c.prepare(stage, hero());
    const int livesBefore = hero()->lives;
    const int stateBefore = state();
    // The hero may be dead already, and a refused hit must leave that as it is; expecting the hero
    // alive after each refusal would be wrong for that case.
    const bool deadBefore = hero()->isPlayerDie();
    // Clearing after the preparation keeps a death caused there out of the "player_die" count.
    stage.clearRecord();
    hero()->takeDamage(hitOf(c.hitType));
    EXPECT_EQ(hero()->isPlayerDie(), c.kills || deadBefore);
    EXPECT_EQ(hero()->lives, c.kills ? livesBefore - 1 : livesBefore);
    EXPECT_EQ(stage.count("player_die"), c.kills ? 1 : 0);
    if (!c.kills) {
        EXPECT_EQ(state(), stateBefore);
    }
}

const auto dashing = [](testing_support::StageHarness& stage, PlayerPhysics*) { stage.send(EventId::DASH); };
const auto invisible = [](testing_support::StageHarness& stage, PlayerPhysics*) { stage.send(EventId::INVISIBLE); };
const auto immortal = [](testing_support::StageHarness&, PlayerPhysics* hero) { hero->takeBuff({PlayerBuff::Immortal, 5.0f}, true); };
// With `vulnerable` false a Trap hit still kills, while EnemyAttack and Unavoidable are refused.
const auto fragile = [](testing_support::StageHarness&, PlayerPhysics* hero) { hero->vulnerable = false; };

INSTANTIATE_TEST_SUITE_P(
    Cases, HeroRefusalTest,
    ::testing::Values(
        RefusalCase{"enemyAttack", nullptr, HitType::EnemyAttack, true},
        RefusalCase{"alreadyDead", [](testing_support::StageHarness&, PlayerPhysics* hero) { hero->takeDamage(hitOf(HitType::Trap)); },
                    HitType::Trap, false},
        RefusalCase{"dashThroughWhileDashing", dashing, HitType::DashThrough, false},
        RefusalCase{"dashThroughWhileInvisible", invisible, HitType::DashThrough, true},
        RefusalCase{"enemyAttackWhileDashing", dashing, HitType::EnemyAttack, false},
        RefusalCase{"enemyAttackFromTheInvisibilityCommandOn", invisible, HitType::EnemyAttack, false},
        RefusalCase{"bossHitWhileDashing", dashing, HitType::BossHit, true},
        RefusalCase{"duringTheStageEnd", [](testing_support::StageHarness&, PlayerPhysics* hero) { hero->hitEndGame(60); },
                    HitType::Trap, false},
        RefusalCase{"trapUnderAnImmortalBuff", immortal, HitType::Trap, false},
        RefusalCase{"trapOnAnInvulnerableHero", fragile, HitType::Trap, true},
        RefusalCase{"enemyAttackOnAnInvulnerableHero", fragile, HitType::EnemyAttack, false},
        RefusalCase{"unavoidableOnAnInvulnerableHero", fragile, HitType::Unavoidable, false}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

struct DeathCase {
    const char* name;
    HitEffect effect;
    const char* animation;
    const char* sound;  // empty: silent
};

class HeroDeathEffectTest : public HeroDamageTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(HeroDeathEffectTest, TheDeathPlaysTheAnimationAndSoundOfItsEffect) {
    loadAndSettle(floorMap());
    stage.clearRecord();
    hero()->takeDamage(hitOf(HitType::Trap, GetParam().effect));
    EXPECT_EQ(state(), State::Die);
    EXPECT_EQ(bodyAnimation(), GetParam().animation);
    const std::vector<std::string> sounds = stage.sounds();
    // An empty text marks a silent death. Otherwise the whole list is compared, so a second sound
    // played along with the right one fails too.
    if (*GetParam().sound) {
        EXPECT_EQ(sounds, std::vector<std::string>{GetParam().sound});
    } else {
        EXPECT_TRUE(sounds.empty());
    }
    EXPECT_EQ(stage.count("remove_invisible_cd"), 1);
    EXPECT_EQ(stage.count("remove_dash_cd"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroDeathEffectTest,
                         ::testing::Values(DeathCase{"normal", HitEffect::Normal, "die", "sfx_die"},
                                           DeathCase{"fire", HitEffect::Fire, "die_fire", "sfx_die_fire"},
                                           DeathCase{"poison", HitEffect::Poison, "die_poison", ""},
                                           DeathCase{"electric", HitEffect::Electric, "die", "sfx_die_electric"},
                                           DeathCase{"unknown", static_cast<HitEffect>(7), "die", "sfx_die"}),
                         [](const ::testing::TestParamInfo<DeathCase>& info) { return std::string(info.param.name); });

TEST_F(HeroDamageTest, ADeathIsToldOnceAndTheRevivalGivesTheControlBackOnlyWhenItsEffectEnds) {
    // A player already offered the weapon: the first enemy hit's offer would pause the stage over
    // the revival.
    engine::UserDefault::getInstance().setBoolForKey("is_first_weapon", false);
    loadAndSettle(floorMap());
    hero()->takeBuff({PlayerBuff::QuickBooster, 10.0f}, true);
    hero()->takeDamage(hitOf(HitType::EnemyAttack, HitEffect::Fire));
    EXPECT_TRUE(hero()->buffs.empty());
    EXPECT_FALSE(hero()->isEnabled());  // the scene's answer to "player_die"
    EXPECT_EQ(stage.lives, 2);
    // "end_die" at 0.9 s, then a quarter of a second.
    stage.advance(1.1f);
    EXPECT_FALSE(stage.saw("player_end_anim_die"));
    stage.advance(0.1f);
    EXPECT_EQ(stage.count("player_end_anim_die"), 1);
    EXPECT_EQ(state(), State::Idle);
    EXPECT_TRUE(hero()->isPlayerRevival());
    EXPECT_FALSE(hero()->controlEnabled);
    EXPECT_TRUE(stage.played("sfx_revive"));
    EXPECT_EQ(stage.hero()->getPosition(), stage.revivePoint);

    // The revival effect plays a second; only its end gives the control back.
    stage.send(EventId::MOVE_RIGHT);
    stage.advance(0.5f);
    EXPECT_FALSE(hero()->controlEnabled);
    EXPECT_FALSE(stage.saw("show_control"));
    EXPECT_NEAR(hero()->getPosition().x, stage.revivePoint.x, 1.0);
    stage.advance(0.6f);
    EXPECT_TRUE(hero()->controlEnabled);
    EXPECT_TRUE(stage.last("show_control").asBool());
    EXPECT_TRUE(hero()->isEnabled());
    stage.tick();
    EXPECT_FALSE(hero()->isPlayerRevival());
    EXPECT_EQ(stage.count("player_end_anim_die"), 1);

    // The next death is reported again, and is a normal one this time.
    hero()->takeDamage(hitOf(HitType::Trap));
    // The fire death had its own animation. The entry for the Die state must be back at "die", or
    // the next death would burn again.
    EXPECT_EQ(heroState()->getStateInfo(State::Die).animationName, "die");
    stage.advance(1.3f);
    EXPECT_EQ(stage.count("player_end_anim_die"), 2);
}

TEST_F(HeroDamageTest, DyingWhileInvisibleEndsTheInvisibilityAndASecondHitIsRefused) {
    loadAndSettle(floorMap());
    stage.send(EventId::INVISIBLE);
    stage.advance(0.3f);
    // DashThrough is used because invisibility does not refuse it; an enemy's attack would leave
    // the hero hidden and alive.
    hero()->takeDamage(hitOf(HitType::DashThrough));
    EXPECT_FALSE(hero()->invisibleActive);
    EXPECT_EQ(stage.heroComponent<PlayerAnimation>(SpineComponent::kName)->getCurrentSpine()->getOpacity(), 255);
    const int lives = hero()->lives;
    hero()->takeDamage(hitOf(HitType::Trap));
    EXPECT_EQ(hero()->lives, lives);
    EXPECT_EQ(stage.count("player_die"), 1);
}

TEST_F(HeroDamageTest, EnemiesAndBossesMarkTheStageAsHitUnlessEnemiesAreOff) {
    struct Case {
        int hitType;
        bool enemiesOff;
        bool marked;
    };
    for (const Case& c : {Case{HitType::EnemyAttack, false, true}, Case{HitType::BossHit, false, true},
                          Case{HitType::EnemyAttack, true, false}, Case{HitType::Trap, false, false}}) {
        SCOPED_TRACE(c.hitType);
        // Each case gets its own engine and stage, so a mark set by an earlier case cannot answer
        // for a later one. The stage is declared second and so is destroyed before the engine it
        // uses.
        testing_support::TestEngine freshEngine;
        testing_support::StageHarness fresh(freshEngine);
        ASSERT_TRUE(fresh.loadMapXml(floorMap().xml()));
        settings().setBoolForKey("disable_enemy", c.enemiesOff);
        fresh.heroPhysics()->takeDamage(hitOf(c.hitType));
        EXPECT_EQ(settings().getBoolForKey("attack_by_enemy", false), c.marked);
    }
}

TEST_F(HeroDamageTest, AtNoLifeLeftTheHeroStaysDown) {
    loadAndSettle(floorMap());
    stage.lives = 1;
    hero()->takeDamage(hitOf(HitType::Trap));
    // Past the 1.15 s at which a hero with lives left would be revived.
    stage.advance(1.5f);
    EXPECT_TRUE(stage.lost);
    EXPECT_TRUE(hero()->isPlayerDie());
}

TEST_F(HeroDamageTest, AHookedHeroTakesNoCommandUntilReleased) {
    loadAndSettle(floorMap());
    // The reference held here keeps the hook alive whatever the stage does with it.
    engine::RefPtr<engine::Node> hook(engine::Node::create());
    hero()->getHooked(2, hook.get());
    EXPECT_EQ(state(), State::Stun);
    // The direction is fixed at -1 and the hook is mirrored to match; it hangs in the map's node,
    // ten layers behind the hero.
    EXPECT_EQ(hero()->moveDirection, -1);
    EXPECT_FLOAT_EQ(hook->getScaleX(), -1.0f);
    EXPECT_EQ(hook->getParent(), stage.mapNode());
    EXPECT_EQ(hook->getLocalZOrder(), stage.hero()->getLocalZOrder() - 10);
    EXPECT_TRUE(stage.played("sfx_deathpenalty_boss2_2"));
    // STOP_MOVE would set the direction to 0, so the -1 still there shows that it was refused, as
    // the untouched jump count and dash flag do for the others.
    for (EventId command : {EventId::STOP_MOVE, EventId::JUMP, EventId::DASH, EventId::ATTACK}) stage.send(command);
    EXPECT_EQ(hero()->moveDirection, -1);
    EXPECT_EQ(hero()->jumpCount, 0);
    EXPECT_FALSE(hero()->dashing);
    stage.advance(0.2f);
    EXPECT_NEAR(hero()->getVelocity().x, 0.0f, 0.01);  // the direction is stored, not run

    hero()->endHooked();
    EXPECT_EQ(state(), State::Idle);
    EXPECT_TRUE(hero()->controlEnabled);
    // The release also drops the stored direction; were it kept, the hero would walk off to the
    // left without any button pressed.
    EXPECT_EQ(hero()->moveDirection, 0);
    stage.send(EventId::JUMP);
    EXPECT_EQ(hero()->jumpCount, 1);
}

}  // namespace
}  // namespace objects_tests
