/*
 * Drives the hero through commands sent to the stage and checks what follows: sword or throw, time
 * stop, buffs, invisibility and the walk at the end of a stage. Most tests load a map, let the
 * hero settle, send an event and step the time to just before and just after a moment of interest.
 * Results are read from the hero's physics and state components, from its animation tracks and
 * from the events and sounds the stage recorded. The last part repeats some actions with broken
 * effect art and checks that play goes on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "spine/SkeletonAnimation.h"
#include "src/objects/PlayerAnimation.h"
#include "src/objects/PlayerAttackBoxPhysics.h"
#include "src/objects/PlayerConfig.h"
#include "src/core/BroadcastEvent.h"
#include "src/progression/Commons.h"
#include "src/scene/GameLayer.h"
#include "tests/game/objects/StageFixture.h"

namespace objects_tests {
namespace {

class HeroActionsTest : public StageTest {
protected:
    // An enemy whose body starts `gap` px in front of the hero's node (negative: behind it).
    RecordingEnemy* enemyAt(float gap, int id = 50) {
        const float x = stage.hero()->getPositionX();
        pin(enemy(id), engine::Vec2(gap >= 0 ? x + gap + 20 : x + gap - 20, 64));
        return enemy(id);
    }
    // Enemies get the ids 50, 51 and so on and start from x = 1500, away from the hero, so that
    // they play no part until a test moves them with enemyAt or pin.
    MapBuilder mapWithEnemies(int count) {
        MapBuilder map = floorMap();
        for (int i = 0; i < count; ++i) addEnemy(map, 50 + i, 1500 + 100 * i, 64);
        return map;
    }
    int handState() const { return heroState()->getHandState(); }
    // The hand animates on track 1, apart from the body, so an attack can play over whatever the
    // body is doing.
    spine::TrackEntry* handTrack() const {
        return stage.heroComponent<PlayerAnimation>(SpineComponent::kName)->getCurrentSpine()->getCurrent(1);
    }
};

struct SwordCase {
    const char* name;
    bool boss;
    bool dieByDash;
    // A zero cannot be a constant damage here: the test takes it as a sign to read dashDamage from
    // the hero's config, so the case follows the config's tuning.
    int damage;  // 0: the dash skill's damage
};

class HeroSwordTest : public HeroActionsTest, public ::testing::WithParamInterface<SwordCase> {};

TEST_P(HeroSwordTest, AnEnemyWithinReachInFrontTakesTheSword) {
    loadAndSettle(mapWithEnemies(1));
    RecordingEnemy* target = enemyAt(10);
    // Both flags must be set before the command, since they decide the damage: a boss takes a
    // fixed 10 unless it also dies by dash, and then it takes the dash damage like a common enemy.
    target->boss = GetParam().boss;
    target->dieByDash = GetParam().dieByDash;
    stage.send(EventId::ATTACK);
    EXPECT_EQ(handState(), HandState::Sword);
    ASSERT_NE(handTrack(), nullptr);
    EXPECT_EQ(handTrack()->getAnimationName(), "attack3");
    EXPECT_TRUE(stage.played("sfx_attack3"));
    stage.advance(0.5f);
    // Exactly one hit, although the box stays in touch with the enemy over many frames of the
    // swing.
    ASSERT_EQ(target->hits.size(), 1u);
    const HitInfo& hit = target->hits[0];
    EXPECT_EQ(hit.damage, GetParam().damage ? GetParam().damage : hero()->config->dashDamage);
    EXPECT_EQ(hit.hitType, HitType::Sword);
    EXPECT_FLOAT_EQ(hit.poison, 0.0f);
    EXPECT_FLOAT_EQ(hit.criticalChance, hero()->config->weaponHit.criticalChance);
    EXPECT_FLOAT_EQ(hit.criticalMultiplier, hero()->config->weaponHit.criticalMultiplier);
    EXPECT_TRUE(thrownWeapons().empty());
    // The swing is over: the box is off, the hand free.
    EXPECT_FALSE(hero()->attackBox->isActive());
    EXPECT_EQ(handState(), HandState::None);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroSwordTest,
                         ::testing::Values(SwordCase{"enemy", false, false, 0}, SwordCase{"boss", true, false, 10},
                                           SwordCase{"bossKilledByDash", true, true, 0}),
                         [](const ::testing::TestParamInfo<SwordCase>& info) { return std::string(info.param.name); });

TEST_F(HeroActionsTest, AnEnemyBehindTheHeroIsNoReasonForTheSword) {
    loadAndSettle(mapWithEnemies(1));
    RecordingEnemy* target = enemyAt(-10);
    stage.send(EventId::ATTACK);
    EXPECT_EQ(handState(), HandState::Throw);
    stage.advance(0.15f);
    ASSERT_EQ(thrownWeapons().size(), 1u);
    auto* weapon = thrownWeapons()[0]->getComponent<PlayerBulletPhysics>(PhysicsComponent::kName);
    // The weapon flies to the right, the way the hero faces, so the enemy behind is neither a
    // reason for the sword nor hit by the throw.
    EXPECT_GT(weapon->getMoveVelocity().x, 0.0f);
    EXPECT_EQ(weapon->getHitInfo().hitType, HitType::ThrownWeapon);
    EXPECT_TRUE(stage.played("sfx_suriken"));
    stage.advance(0.3f);
    EXPECT_TRUE(target->hits.empty());
}

TEST_F(HeroActionsTest, AnAttackAgainWhileTheThrowPlaysThrowsNothingMore) {
    loadAndSettle(floorMap());
    stage.send(EventId::ATTACK);
    spine::TrackEntry* throwing = handTrack();
    stage.advance(0.05f);
    stage.send(EventId::ATTACK);
    // The same track entry means that the animation was not restarted. A restart would also put
    // off or repeat the release of the weapon.
    EXPECT_EQ(handTrack(), throwing);
    stage.advance(0.4f);
    EXPECT_EQ(thrownWeapons().size(), 1u);
}

TEST_F(HeroActionsTest, FromAWallSlideTheHeroAlwaysThrowsAwayFromTheWall) {
    MapBuilder map = mapWithEnemies(1);
    map.ground(2, 600, 64, 64, 600);
    loadAndSettle(map);
    placeInAir(engine::Vec2(600 - 20.2f, 300), -300, true);
    stage.tick();
    ASSERT_EQ(state(), State::Stick);
    // The enemy's body starts 10 px from the hero's node on the wall's side, the same gap that
    // draws the sword on the floor. The slide has to win over it.
    pin(enemy(50), engine::Vec2(stage.hero()->getPositionX() + 30, stage.hero()->getPositionY()));
    stage.send(EventId::ATTACK);
    EXPECT_EQ(handState(), HandState::ThrowFromWall);
    EXPECT_EQ(handTrack()->getAnimationName(), "attack2");
    ASSERT_TRUE(stage.tickUntil([this] { return !thrownWeapons().empty(); }, 0.3f));
    auto* weapon = thrownWeapons()[0]->getComponent<PlayerBulletPhysics>(PhysicsComponent::kName);
    // The wall is on the right, so the weapon must start left of the hero and fly left; thrown the
    // other way it would go straight into the wall.
    EXPECT_LT(weapon->getMoveVelocity().x, 0.0f);
    EXPECT_LT(thrownWeapons()[0]->getPositionX(), stage.hero()->getPositionX());
}

TEST_F(HeroActionsTest, TheManjiThrowsTwoWeaponsATenthOfASecondApartAndTheFireStarTurned) {
    loadAndSettle(floorMap());
    hero()->setSkinInfo("skin_shuriken_3");
    stage.send(EventId::ATTACK);
    ASSERT_TRUE(stage.tickUntil([this] { return !thrownWeapons().empty(); }, 0.3f));
    EXPECT_EQ(thrownWeapons().size(), 1u);
    // Counted from the first weapon, 0.05 s is too early for the second and 0.12 s is late enough,
    // which brackets the tenth of a second between them.
    stage.advance(0.05f);
    EXPECT_EQ(thrownWeapons().size(), 1u);
    stage.advance(0.07f);
    EXPECT_EQ(thrownWeapons().size(), 2u);

    stage.advance(1.5f);  // both have left the screen
    ASSERT_TRUE(thrownWeapons().empty());
    hero()->setSkinInfo("skin_shuriken_4");
    stage.send(EventId::ATTACK);
    ASSERT_TRUE(stage.tickUntil([this] { return !thrownWeapons().empty(); }, 0.3f));
    EXPECT_FLOAT_EQ(thrownWeapons()[0]->getRotation(), 45.0f);
    // Twice the gap between the two weapons of the other skin, so a second one would have shown by
    // now.
    stage.advance(0.2f);
    EXPECT_EQ(thrownWeapons().size(), 1u);
}

TEST_F(HeroActionsTest, ADashCommandWhileInvisibleOnlyClearsTheDashButton) {
    loadAndSettle(floorMap());
    stage.send(EventId::INVISIBLE);
    ASSERT_EQ(state(), State::Hide);
    // Hiding sends events of its own; clearing the record makes the count below belong to the dash
    // command alone.
    stage.clearRecord();
    stage.send(EventId::DASH);
    EXPECT_FALSE(hero()->dashing);
    EXPECT_EQ(state(), State::Hide);
    EXPECT_EQ(stage.count("remove_dash_cd"), 1);
    EXPECT_FALSE(stage.played("sfx_dash"));
}

TEST_F(HeroActionsTest, EachTimeStopAddsTenSecondsToTheFreezeLeft) {
    loadAndSettle(floorMap());
    // Some freeze is left over beforehand, so that adding to it can be told from setting it: 2.5 +
    // 10 = 12.5, not 10.
    Commons::setTimeDelayEnemy(2.5f);
    stage.clearRecord();
    stage.send(EventId::TIME_STOP);
    EXPECT_EQ(state(), State::UseTimeStop);
    EXPECT_FALSE(hero()->controlEnabled);
    EXPECT_FALSE(hero()->jump(false));
    // The stage counts the freeze down by the frame.
    stage.advance(1.1f);
    EXPECT_NEAR(Commons::getTimeDelayEnemy(), 12.5f - 1.1f, 0.02f);
    EXPECT_TRUE(hero()->controlEnabled);
    EXPECT_EQ(stage.last("update_btn_use_time_stop").asInt(), 1);
    stage.send(EventId::TIME_STOP);
    stage.advance(1.1f);
    // The second use adds to what is left: 12.5 - 1.1 + 10 - 1.1 = 20.3. The tolerance is doubled
    // because the frame rounding of two stretches adds up.
    EXPECT_NEAR(Commons::getTimeDelayEnemy(), 22.5f - 2.2f, 0.04f);
    EXPECT_EQ(stage.count("update_btn_use_time_stop"), 4);  // 0 at each command, 1 at each end
}

TEST_F(HeroActionsTest, ARenewedBuffRestartsItsTimeAndShowsItsEffectOnlyWhenAsked) {
    loadAndSettle(floorMap());
    auto* animation = stage.heroComponent<PlayerAnimation>(SpineComponent::kName);
    hero()->takeBuff({PlayerBuff::Immortal, 2.0f}, true);
    EXPECT_TRUE(hero()->isImmortal());
    ASSERT_EQ(animation->getBuffEffects().size(), 1u);
    stage.advance(1.5f);
    hero()->takeBuff({PlayerBuff::Immortal, 2.0f}, false);
    ASSERT_EQ(hero()->buffs.size(), 1u);
    // Renewing sets the time back to 2 s instead of adding it to the half second left, and keeps
    // one entry per kind. A second later, 2.5 s after the first buff, the hero is still immortal,
    // which the first one alone could not give.
    EXPECT_FLOAT_EQ(hero()->buffs[0].seconds, 2.0f);
    EXPECT_EQ(animation->getBuffEffects().size(), 1u);
    stage.advance(1.0f);
    EXPECT_TRUE(hero()->isImmortal());

    // Shown again: two auras, and the end of the buff takes both.
    hero()->takeBuff({PlayerBuff::Immortal, 0.5f}, true);
    EXPECT_EQ(animation->getBuffEffects().size(), 2u);
    stage.advance(0.6f);
    EXPECT_TRUE(animation->getBuffEffects().empty());
    EXPECT_FALSE(hero()->isImmortal());
    // The nodes on the hero are counted as well as the animation's list, since an aura could leave
    // the list and still hang on the hero. The hero's own skeleton is no aura and is left out.
    int auras = 0;
    for (engine::Node* child : stage.hero()->getChildren()) {
        if (dynamic_cast<spine::SkeletonAnimation*>(child) && child != animation->getCurrentSpine()) ++auras;
    }
    EXPECT_EQ(auras, 0);
}

TEST_F(HeroActionsTest, TwoBuffsRunningOutTogetherEndInTwoFrames) {
    loadAndSettle(floorMap());
    hero()->takeBuff({PlayerBuff::Immortal, 0.1f}, true);
    hero()->takeBuff({PlayerBuff::QuickBooster, 0.1f}, true);
    EXPECT_NE(stage.hero()->getChildByName(PlayerAnimation::kBoosterIntroName), nullptr);
    // One buff is removed per frame, in the order they were taken. Code that waits for a buff's
    // end must therefore allow for the other one outliving it by a frame.
    ASSERT_TRUE(stage.tickUntil([this] { return hero()->buffs.size() < 2; }, 0.5f));
    ASSERT_EQ(hero()->buffs.size(), 1u);
    EXPECT_EQ(hero()->buffs[0].kind, PlayerBuff::QuickBooster);
    stage.tick();
    EXPECT_TRUE(hero()->buffs.empty());
    // The booster's intro stays on the hero for the next one.
    EXPECT_NE(stage.hero()->getChildByName(PlayerAnimation::kBoosterIntroName), nullptr);
}

TEST_F(HeroActionsTest, AnEnemyNearbyForTheDetectionTimeBreaksInvisibility) {
    loadAndSettle(mapWithEnemies(1));
    const float detection = hero()->config->detectionTime;
    ASSERT_GT(detection, 0.0f);
    // With this margin the first stretch, 0.3 s plus the detection time less 0.2 s, ends before
    // the invisibility could run out by itself.
    ASSERT_LT(detection + 0.3f, hero()->config->invisibleTime);
    stage.send(EventId::INVISIBLE);
    EXPECT_TRUE(hero()->invisibleActive);
    EXPECT_FALSE(hero()->controlEnabled);
    stage.advance(0.3f);  // the hide animation's event starts the effect
    auto* skeleton = stage.heroComponent<PlayerAnimation>(SpineComponent::kName)->getCurrentSpine();
    EXPECT_EQ(skeleton->getOpacity(), PlayerAnimation::kInvisibleOpacity);

    RecordingEnemy* watcher = enemyAt(100);
    stage.advance(detection - 0.2f);
    EXPECT_TRUE(hero()->invisibleActive);
    // Gone for one frame: the count starts again.
    pin(watcher, engine::Vec2(1500, 64));
    stage.tick();
    enemyAt(100);
    stage.advance(detection - 0.1f);
    EXPECT_TRUE(hero()->invisibleActive);
    // The enemy has now been near for the detection time plus 0.1 s without a break, so the effect
    // ends and the skeleton is opaque again.
    stage.advance(0.2f);
    EXPECT_FALSE(hero()->invisibleActive);
    EXPECT_EQ(skeleton->getOpacity(), 255);
}

TEST_F(HeroActionsTest, WithNoEnemyNearInvisibilityLastsItsTime) {
    loadAndSettle(floorMap());
    stage.send(EventId::INVISIBLE);
    stage.advance(0.6f);  // the hide animation has ended
    EXPECT_TRUE(hero()->controlEnabled);
    EXPECT_EQ(state(), State::Idle);
    EXPECT_FALSE(stage.last("disable_button_timestop").asBool());
    // This is 0.1 s past the invisible time when counted from the command, and the effect must
    // still be on: its time runs from the animation's event, not from the button.
    stage.advance(hero()->config->invisibleTime - 0.5f);
    EXPECT_TRUE(hero()->invisibleActive);
    stage.advance(0.3f);
    EXPECT_FALSE(hero()->invisibleActive);
}

TEST_F(HeroActionsTest, ReachingTheEndGateInTheAirEndsTheStageOnLanding) {
    loadAndSettle(floorMap());
    // The win screen would stop the stage, and the walk with it, as soon as "victory" comes.
    stage.scene()->_runEnded = true;
    stage.send(EventId::JUMP);
    stage.advance(0.1f);
    // Sent in mid-jump, the event takes the control and makes the hero immortal at once, but the
    // walk has to wait until the fall has ended on the floor.
    BroadcastEvent::getInstance()->postEvent("end_point", engine::Value(60.0f));
    EXPECT_TRUE(hero()->endingStage);
    EXPECT_TRUE(hero()->isImmortal());
    EXPECT_FALSE(hero()->controlEnabled);
    EXPECT_EQ(state(), State::Fall);
    ASSERT_TRUE(stage.tickUntil([this] { return state() == State::EndStage; }, 2.0f));
    stage.tick();
    // The body is gone once the walk begins, so from here on the position has to be read from the
    // node and not from the physics.
    EXPECT_EQ(hero()->getBody(), nullptr);
    const float landedX = stage.hero()->getPositionX();
    stage.advance(1.6f);
    EXPECT_NEAR(stage.hero()->getPositionX(), landedX + 45.0f, 0.5);
    EXPECT_TRUE(stage.saw("victory"));
    EXPECT_EQ(stage.count("victory"), 1);
    EXPECT_FALSE(stage.heroComponent<PlayerAnimation>(SpineComponent::kName)->getCurrentSpine()->isVisible());
    // More time after the walk must not announce the victory again.
    stage.advance(1.0f);
    EXPECT_EQ(stage.count("victory"), 1);
}

// ---- effects whose art cannot play

enum class EffectTrigger { Jump, Immortal, Booster };

struct MissingEffectCase {
    const char* name;
    const char* skeleton;
    const char* content;  // the skeleton file as shipped
    EffectTrigger trigger;
};

// Found by gtest through the argument's namespace. Without it a failing case would be printed as
// raw bytes.
void PrintTo(const MissingEffectCase& c, std::ostream* out) { *out << c.name; }

// A skeleton with one bone and no animation, so playing one by name has nothing to find. The bare
// "{}" in the other cases lacks even the skeleton.
constexpr const char* kNoAnimations = R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}]})";

class HeroMissingEffectTest : public HeroActionsTest, public ::testing::WithParamInterface<MissingEffectCase> {
protected:
    // Counts only direct children. The exception lets the hero's own skeleton be left out of the
    // count of effects.
    static int skeletonsOn(engine::Node* node, engine::Node* except = nullptr) {
        int count = 0;
        for (engine::Node* child : node->getChildren()) {
            if (dynamic_cast<spine::SkeletonAnimation*>(child) && child != except) ++count;
        }
        return count;
    }
};

TEST_P(HeroMissingEffectTest, AnEffectThatCannotPlayLeavesNoNodeAndPlayGoesOn) {
    const MissingEffectCase& c = GetParam();
    // The broken file must be written before the stage loads, so that the good art is not picked
    // up first. Here `engine` is the fixture's member; before `::` the same name still means the
    // namespace.
    engine.writeResource(std::string("anims/") + c.skeleton + ".json", c.content);
    loadAndSettle(floorMap());
    auto* animation = stage.heroComponent<PlayerAnimation>(SpineComponent::kName);
    engine::Node* layer = stage.hero()->getParent();
    ASSERT_NE(layer, nullptr);
    // Other skeletons may already be there, so the counts are compared with these and not with
    // zero.
    const int onLayer = skeletonsOn(layer);
    const int onHero = skeletonsOn(stage.hero(), animation->getCurrentSpine());

    switch (c.trigger) {
        case EffectTrigger::Jump:
            stage.send(EventId::JUMP);
            stage.tick();
            EXPECT_GT(hero()->getVelocity().y, 0.0f) << "the jump itself goes ahead";
            break;
        case EffectTrigger::Immortal:
            hero()->takeBuff({PlayerBuff::Immortal, 0.5f}, true);
            EXPECT_TRUE(hero()->isImmortal());
            break;
        case EffectTrigger::Booster:
            hero()->takeBuff({PlayerBuff::QuickBooster, 0.5f}, true);
            EXPECT_EQ(stage.hero()->getChildByName(PlayerAnimation::kBoosterIntroName), nullptr);
            break;
    }
    // Checked right after the trigger: a failed effect must leave nothing behind even for the
    // moment, not merely be cleaned up when the buff ends.
    EXPECT_TRUE(animation->getBuffEffects().empty());
    EXPECT_EQ(skeletonsOn(layer), onLayer);
    EXPECT_EQ(skeletonsOn(stage.hero(), animation->getCurrentSpine()), onHero);

    // Long enough for the jump to land and for the 0.5 s buffs to run out, so the end of a buff
    // whose effect never existed is covered too.
    stage.advance(1.5f);
    EXPECT_TRUE(hero()->buffs.empty());
    EXPECT_FALSE(hero()->isImmortal());
    EXPECT_EQ(skeletonsOn(layer), onLayer);
    EXPECT_EQ(skeletonsOn(stage.hero(), animation->getCurrentSpine()), onHero);
    EXPECT_TRUE(hero()->controlEnabled);
    EXPECT_FALSE(hero()->isPlayerDie());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeroMissingEffectTest,
    ::testing::Values(MissingEffectCase{"jumpSmokeWithoutAnimation", "character_smoke", kNoAnimations, EffectTrigger::Jump},
                      MissingEffectCase{"jumpSmokeUnreadable", "character_smoke", "{}", EffectTrigger::Jump},
                      MissingEffectCase{"immortalWithoutAnimation", "immortal", kNoAnimations, EffectTrigger::Immortal},
                      MissingEffectCase{"immortalUnreadable", "immortal", "{}", EffectTrigger::Immortal},
                      MissingEffectCase{"boosterWithoutAnimation", "item_booster_quickly", kNoAnimations,
                                        EffectTrigger::Booster},
                      MissingEffectCase{"boosterUnreadable", "item_booster_quickly", "{}", EffectTrigger::Booster}),
    [](const ::testing::TestParamInfo<MissingEffectCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace objects_tests
