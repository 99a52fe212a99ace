/*
 * Checks how the hero's commands, states, animations and settings act on each other, and that its
 * one-shots come to an end when their animation or its events are absent. Tests that need other
 * art or settings write the resource files first and load the map afterwards, since the hero reads
 * them as the map loads. Commands then go through the stage or states are set directly, and the
 * results are read from the hero and from the stage's record of events and sounds. The skin and
 * freeze managers are shared, so tests set them before relying on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "spine/SkeletonAnimation.h"
#include "src/core/EventManager.h"
#include "src/core/JSONParser.h"
#include "src/objects/PlayerAnimation.h"
#include "src/objects/PlayerConfig.h"
#include "src/objects/PlayerControl.h"
#include "src/objects/PlayerAttackBoxPhysics.h"
#include "src/progression/Commons.h"
#include "src/progression/SkillManager.h"
#include "src/world/SoundComponent.h"
#include "tests/game/objects/StageFixture.h"

namespace objects_tests {
namespace {

using engine::Value;
using engine::ValueMap;

class HeroStateTest : public StageTest {
protected:
    // The sample hero skeleton, changed by `edit` (given its animations), put where it is found first.
    void writeHeroSkeleton(const std::function<void(ValueMap& animations)>& edit) {
        Value skeleton = JSONParser::valueFromFile(testing_support::TestEngine::sourcePath("assets/anims/character.json"));
        // A reference into skeleton, so that the edit changes the value written out below; an edit
        // to a copy would be lost. The whole helper has to run before the map is loaded.
        ValueMap& animations = skeleton.asValueMap()["animations"].asValueMap();
        edit(animations);
        engine.writeResource("anims/character.json", JSONParser::toString(skeleton));
    }
    PlayerAnimation* animation() const { return stage.heroComponent<PlayerAnimation>(SpineComponent::kName); }
    // Null while no slide effect is shown, even though the dust's node may still hang on the hero.
    spine::SkeletonAnimation* slideDust() const { return animation()->getSlideEffect(); }
    bool slideSoundLoops() const {
        auto* sound = stage.heroComponent<SoundComponent>(SoundComponent::kName);
        return sound && sound->isPlayingLoop("sfx_slide");
    }
};

// ---- controls

TEST_F(HeroStateTest, EachCommandReachesItsActionAndTheButtonsHearFirst) {
    loadAndSettle(floorMap());
    stage.send(EventId::MOVE_RIGHT);
    EXPECT_EQ(hero()->moveDirection, 1);
    stage.send(EventId::MOVE_LEFT);
    EXPECT_EQ(hero()->moveDirection, -1);
    stage.send(EventId::STOP_MOVE);
    EXPECT_EQ(hero()->moveDirection, 0);
    stage.send(EventId::THROW_BOMB);
    EXPECT_EQ(heroState()->getHandState(), HandState::Bomb);
    stage.advance(0.5f);

    stage.clearRecord();
    // The record was just cleared, so index 0 is the first news of the time stop: the button's
    // update with 0 has to come ahead of disable_button_timestop.
    stage.send(EventId::TIME_STOP);
    ASSERT_GE(stage.events().size(), 2u);
    EXPECT_EQ(stage.events()[0].name, "update_btn_use_time_stop");
    EXPECT_EQ(stage.events()[0].payload.asInt(), 0);
    EXPECT_EQ(stage.events()[1].name, "disable_button_timestop");
    EXPECT_EQ(state(), State::UseTimeStop);
}

TEST_F(HeroStateTest, ADeadHeroTakesNoCommandAndTellsNoButton) {
    loadAndSettle(floorMap());
    HitInfo trap;
    trap.hitType = HitType::Trap;
    hero()->takeDamage(trap);
    hero()->setEnabled(true);  // even when the scene would not have disabled it
    stage.clearRecord();
    for (int id = 0; id <= 8; ++id) stage.send(static_cast<EventId>(id));
    EXPECT_FALSE(hero()->dashing);
    EXPECT_FALSE(hero()->invisibleActive);
    EXPECT_FALSE(stage.saw("disable_button_timestop"));
    EXPECT_FALSE(stage.saw("update_btn_use_time_stop"));
    EXPECT_EQ(state(), State::Die);
}

TEST_F(HeroStateTest, ADisabledControlOrADestroyedHeroHearsNothing) {
    loadAndSettle(floorMap());
    auto* control = stage.heroComponent<PlayerControl>(PlayerControl::kName);
    control->setEnabled(false);
    stage.send(EventId::JUMP);
    EXPECT_EQ(hero()->jumpCount, 0);
    control->setEnabled(true);

    // Looks for the handler among the listeners of the events with ids 0 to 8, passing over an id
    // that has no event. The pointer is compared and not followed, so the search also works once
    // the hero is gone.
    auto listens = [](EventHandler* handler) {
        for (int id = 0; id <= 8; ++id) {
            crv::Event* event = EventManager::getInstance()->getEvent(static_cast<EventId>(id));
            if (!event) continue;
            const auto& listeners = event->getListeners();
            if (std::find(listeners.begin(), listeners.end(), handler) != listeners.end()) return true;
        }
        return false;
    };
    // Converted while the component still lives: the search compares EventHandler pointers, and
    // the base part may lie at another address than the component itself.
    EventHandler* handler = control;
    EXPECT_TRUE(listens(handler));
    stage.hero()->removeFromParent();
    stage.tick();
    stage.tick();
    EXPECT_FALSE(listens(handler));
    // A listener left behind would be called here on a destroyed component.
    for (int id = 0; id <= 8; ++id) stage.send(static_cast<EventId>(id));
}

// ---- the slide dust and the hand track

TEST_F(HeroStateTest, TheSlideDustAndItsSoundFollowTheSlidingStates) {
    loadAndSettle(floorMap());
    // Stick and FallLoop are the sliding states. They are set by hand with no tick between, so
    // what shows comes from the state changes and not from a wall.
    heroState()->setState(State::Fall);
    heroState()->setState(State::Stick);
    ASSERT_NE(slideDust(), nullptr);
    EXPECT_EQ(slideDust()->getParent(), stage.hero());
    EXPECT_TRUE(slideSoundLoops());
    animation()->showEffectSliding();  // a second call keeps the one dust
    int dusts = 0;
    for (engine::Node* child : stage.hero()->getChildren()) {
        if (dynamic_cast<spine::SkeletonAnimation*>(child) && child != animation()->getCurrentSpine()) ++dusts;
    }
    EXPECT_EQ(dusts, 1);
    heroState()->setState(State::Fall);
    EXPECT_EQ(slideDust(), nullptr);
    EXPECT_FALSE(slideSoundLoops());

    // From one sliding state to the other the effect is shown, then taken with the state left.
    heroState()->setState(State::FallLoop);
    EXPECT_NE(slideDust(), nullptr);
    heroState()->setState(State::Stick);
    EXPECT_EQ(slideDust(), nullptr);
    EXPECT_FALSE(slideSoundLoops());
}

TEST_F(HeroStateTest, TheNextSlidePlaysTheSameDustAgainFromItsStart) {
    loadAndSettle(floorMap());
    heroState()->setState(State::Fall);
    heroState()->setState(State::Stick);
    // Kept here because getSlideEffect() gives null once the slide has ended.
    spine::SkeletonAnimation* dust = slideDust();
    ASSERT_NE(dust, nullptr);
    // Gives the first slide time to play, so that the track time of 0 below shows a restart.
    stage.advance(0.3f);
    heroState()->setState(State::Fall);
    EXPECT_EQ(slideDust(), nullptr);
    EXPECT_FALSE(dust->isVisible());  // out of sight, kept on the hero for the next slide

    heroState()->setState(State::Stick);
    EXPECT_EQ(slideDust(), dust);
    EXPECT_TRUE(dust->isVisible());
    const spine::TrackEntry* entry = dust->getCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getAnimationName(), "stick_smoke");
    EXPECT_TRUE(entry->getLoop());
    EXPECT_FLOAT_EQ(entry->getTrackTime(), 0.0f);
    EXPECT_EQ(entry->getMixingFrom(), nullptr);  // nothing of the last slide shows through
}

TEST_F(HeroStateTest, AHandAnimationTheSkeletonLacksFreesTheHandAndSwitchesTheSwordBoxOff) {
    // The throw plays "attack", so without it setNewHandState has nothing to play for Throw. It
    // must answer false, switch the box off and leave the hand at None.
    writeHeroSkeleton([](ValueMap& animations) { animations.erase("attack"); });
    loadAndSettle(floorMap());
    hero()->enableAttackBox();
    stage.tick();
    ASSERT_TRUE(hero()->attackBox->isActive());
    EXPECT_FALSE(heroState()->setNewHandState(HandState::Throw));
    EXPECT_FALSE(hero()->attackBox->isActive());
    EXPECT_EQ(heroState()->getHandState(), HandState::None);
    // The hand is not stuck: the sword still swings.
    heroState()->setHandState(HandState::Sword);
    EXPECT_EQ(heroState()->getHandState(), HandState::Sword);
}

TEST_F(HeroStateTest, AThrowAnimationWithTwoEventsThrowsTwoWeapons) {
    writeHeroSkeleton([](ValueMap& animations) {
        ValueMap& attack = animations["attack"].asValueMap();
        // With events at 0.05 s and 0.2 s, one weapon is out after 0.1 s and both after 0.25 s,
        // each with its own sound.
        attack["events"] = Value(engine::ValueVector{Value(ValueMap{{"time", Value(0.05f)}, {"name", Value("throw")}}),
                                                     Value(ValueMap{{"time", Value(0.2f)}, {"name", Value("throw")}})});
    });
    loadAndSettle(floorMap());
    stage.send(EventId::ATTACK);
    stage.advance(0.1f);
    EXPECT_EQ(thrownWeapons().size(), 1u);
    stage.advance(0.15f);
    EXPECT_EQ(thrownWeapons().size(), 2u);
    const std::vector<std::string> sounds = stage.sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sfx_suriken"), 2);
}

// ---- one-shots whose art is missing end as if played

TEST_F(HeroStateTest, WithoutItsAnimationsEveryOneShotOfTheHeroStillEnds) {
    // No tick runs between the dash, hide and time stop commands and their first checks, so each
    // one-shot has to end inside the call that started it.
    writeHeroSkeleton([](ValueMap& animations) {
        for (const char* name : {"die", "dash", "hide", "end", "use_time_stop"}) animations.erase(name);
    });
    loadAndSettle(floorMap());
    Commons::setTimeDelayEnemy(0.0f);

    stage.send(EventId::DASH);
    EXPECT_FALSE(hero()->dashing);
    EXPECT_EQ(state(), State::Idle);
    stage.send(EventId::INVISIBLE);
    EXPECT_TRUE(hero()->controlEnabled);
    // The hiding animation counts as over, but the invisibility itself still runs for
    // invisibleTime.
    EXPECT_TRUE(hero()->invisibleActive);
    EXPECT_EQ(state(), State::Idle);
    stage.advance(hero()->config->invisibleTime + 0.1f);
    EXPECT_FALSE(hero()->invisibleActive);
    stage.send(EventId::TIME_STOP);
    EXPECT_TRUE(hero()->controlEnabled);
    // No frame has run since the command, so the freeze still has its full 10 s. Adding it twice
    // would have made 20.
    EXPECT_FLOAT_EQ(Commons::getTimeDelayEnemy(), 10.0f);

    HitInfo trap;
    trap.hitType = HitType::Trap;
    hero()->takeDamage(trap);
    stage.advance(0.5f);
    EXPECT_EQ(stage.count("player_end_anim_die"), 1);
    stage.advance(1.5f);  // revived, control back
    ASSERT_TRUE(hero()->controlEnabled);
    hero()->hitEndGame(60);
    EXPECT_EQ(stage.count("victory"), 1);
    stage.advance(2.0f);
    // Still 1 two seconds later: the victory is not reported a second time.
    EXPECT_EQ(stage.count("victory"), 1);
}

TEST_F(HeroStateTest, ADeathOrADashOrAnEndWithoutTheirEventsStillLeadOn) {
    writeHeroSkeleton([](ValueMap& animations) {
        // The animations stay and lose their events, so here the end of each animation has to lead
        // on. That takes its playing time, unlike a missing animation, which ends at once.
        for (const char* name : {"die", "dash", "end"}) animations[name].asValueMap().erase("events");
    });
    loadAndSettle(floorMap());
    stage.send(EventId::DASH);
    stage.advance(0.4f);
    EXPECT_FALSE(hero()->dashing);
    EXPECT_EQ(state(), State::Idle);
    EXPECT_FLOAT_EQ(hero()->getGravityScale(), hero()->config->gravityScale);

    HitInfo trap;
    trap.hitType = HitType::Trap;
    hero()->takeDamage(trap);
    // The death news is absent at 1.1 s and there once at 1.4 s, so it waits for the animation and
    // does not come with the hit. The victory below is held between 1.4 s and 1.6 s in the same
    // way.
    stage.advance(1.1f);
    EXPECT_FALSE(stage.saw("player_end_anim_die"));
    stage.advance(0.3f);
    EXPECT_EQ(stage.count("player_end_anim_die"), 1);
    stage.advance(1.5f);
    ASSERT_TRUE(hero()->controlEnabled);
    hero()->hitEndGame(60);
    stage.advance(1.4f);
    EXPECT_FALSE(stage.saw("victory"));
    stage.advance(0.2f);
    EXPECT_EQ(stage.count("victory"), 1);
}

TEST_F(HeroStateTest, WithoutTheRevivalEffectTheControlComesBackAtOnce) {
    // This skeleton has a root bone and no animations, so the revival effect has nothing to play.
    // No tick separates the death news from the checks, so control must be back by the end of that
    // frame.
    engine.writeResource("anims/effect_load.json", R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}]})");
    loadAndSettle(floorMap());
    HitInfo trap;
    trap.hitType = HitType::Trap;
    hero()->takeDamage(trap);
    ASSERT_TRUE(stage.tickUntil([this] { return stage.saw("player_end_anim_die"); }, 2.0f));
    EXPECT_TRUE(hero()->controlEnabled);
    EXPECT_TRUE(stage.saw("show_control"));
    EXPECT_TRUE(hero()->isEnabled());
}

// ---- configuration, skeleton, sounds

TEST_F(HeroStateTest, TheConfigurationComesFromTheCharacterFile) {
    loadAndSettle(floorMap());
    const PlayerConfig* config = hero()->config;
    EXPECT_EQ(config->bodySize, engine::Size(40, 90));
    EXPECT_EQ(config->animation, "character");
    EXPECT_EQ(config->bulletOffset, engine::Vec2(40, 50));
    EXPECT_EQ(config->bulletVelocity, engine::Vec2(900, 0));
    EXPECT_FLOAT_EQ(config->meleeAttackRange, 80.0f);
    EXPECT_FLOAT_EQ(config->bulletRadius, 10.0f);
    // The body size of 40 by 90 becomes a box centred on x, from -20 to 20, with its bottom at 0.
    EXPECT_EQ(hero()->bodyRect, engine::Rect(-20, 0, 40, 90));
    EXPECT_EQ(hero()->lives, 3);
    EXPECT_EQ(hero()->capsuleFixtures.size(), 3u);
}

TEST_F(HeroStateTest, ACharacterFileWithoutDefaultsLeavesEveryValueAtZero) {
    // The file does give a move_speed, but without the defaults that 300 does not reach the
    // config. Among the values checked, bulletRadius is the exception to zero: it stays at -1.
    engine.writeResource("configs/character.json", R"({"hero": {"move_speed": 300}})");
    ASSERT_TRUE(load(floorMap()));
    const PlayerConfig* config = hero()->config;
    EXPECT_FLOAT_EQ(config->moveSpeed, 0.0f);
    EXPECT_EQ(config->bodySize, engine::Size::ZERO);
    EXPECT_TRUE(config->animation.empty());
    EXPECT_FLOAT_EQ(config->bulletRadius, -1.0f);
    stage.send(EventId::MOVE_RIGHT);
    stage.advance(0.2f);  // no skeleton, no body to speak of: nothing breaks
    EXPECT_EQ(animation()->getCurrentSpine(), nullptr);
}

// A thrown weapon's own numbers and the damage a hit with it should do. A damage of 0 leaves the
// skill's damage in force, while the two rates are added to the skill's and so change nothing at
// 0.
struct WeaponCase {
    const char* name;
    int damage;
    int critRate;
    int slowRate;
    int expectedDamage;  // -1: the skill's
};

class HeroWeaponTest : public HeroStateTest, public ::testing::WithParamInterface<WeaponCase> {};

TEST_P(HeroWeaponTest, AWeaponsDamageReplacesTheSkillsAndItsRatesAdd) {
    const WeaponCase& c = GetParam();
    engine.writeResource("configs/shurikens.json",
                         R"({"default_shuriken": {"image": "default_shuriken", "radius": 10, "damage": 0},
                             "trial": {"image": "skin_shuriken_2", "radius": 8, "damage": )" + std::to_string(c.damage) +
                             R"(, "crit_rate": )" + std::to_string(c.critRate) + R"(, "slow_rate": )" +
                             std::to_string(c.slowRate) + R"(, "poison": 2.5}})");
    // The file cache and the skin manager may still hold the shurikens as read earlier. Both are
    // renewed after the file is written and before the map loads, the cache first so that init()
    // reads the new file.
    JSONParser::clearFileCache();
    SkinManager::destroyInstance();
    SkinManager::getInstance()->init();
    loadAndSettle(floorMap());
    const SkillShurikenInfo skill = SkillManager::getInstance()->getCurrentSkillShurikenInfo();
    const HitInfo before = hero()->weaponHit;
    EXPECT_EQ(before.damage, skill.damage);
    EXPECT_EQ(before.hitType, HitType::ThrownWeapon);
    // With damage 7, crit rate 10 and slow rate 3, the hit now does 7 and its chances are the
    // skill's plus 10 and plus 3. Poison comes from the weapon; the slow amount and the critical
    // multiplier stay the skill's.
    hero()->setSkinInfo("trial");
    const HitInfo& hit = hero()->weaponHit;
    EXPECT_EQ(hit.damage, c.expectedDamage < 0 ? skill.damage : c.expectedDamage);
    EXPECT_FLOAT_EQ(hit.criticalChance, skill.critRate + c.critRate);
    EXPECT_FLOAT_EQ(hit.slowChance, skill.slowRate + c.slowRate);
    EXPECT_FLOAT_EQ(hit.poison, 2.5f);
    EXPECT_FLOAT_EQ(hit.slowAmount, skill.slowPercent);
    EXPECT_FLOAT_EQ(hit.criticalMultiplier, skill.critDamageRatio);

    stage.send(EventId::ATTACK);
    // The weapon leaves the hand at an event of the throw animation and not at the command, hence
    // the wait.
    ASSERT_TRUE(stage.tickUntil([this] { return !thrownWeapons().empty(); }, 0.3f));
    auto* weapon = thrownWeapons()[0]->getComponent<PlayerBulletPhysics>(PhysicsComponent::kName);
    EXPECT_EQ(weapon->getImage(), "skin_shuriken_2");
    EXPECT_EQ(weapon->getHitInfo().damage, hit.damage);
    EXPECT_FLOAT_EQ(weapon->getRadius(), 8.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroWeaponTest,
                         ::testing::Values(WeaponCase{"noDamageKeepsTheSkills", 0, 0, 0, -1},
                                           WeaponCase{"damageReplaces", 7, 10, 3, 7}),
                         [](const ::testing::TestParamInfo<WeaponCase>& info) { return std::string(info.param.name); });

TEST_F(HeroStateTest, TheSkinAndTheMaskDressTheSkeleton) {
    SkinManager::getInstance()->setCurrentSkin(SkinType::CHARACTER, "skin_character_1");
    SkinManager::getInstance()->setCurrentSkin(SkinType::MASK, "ransu_mask");
    loadAndSettle(floorMap());
    spine::SkeletonAnimation* skeleton = animation()->getCurrentSpine();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(skeleton->getSkeleton()->getSkin(), nullptr);
    EXPECT_EQ(skeleton->getSkeleton()->getSkin()->getName(), "skin_02");
    // The mask is an animation of the same name on a track of its own, so it can play beside the
    // body's animation and be worn with any skin the skeleton has.
    ASSERT_NE(skeleton->getCurrent(PlayerAnimation::kMaskTrack), nullptr);
    EXPECT_EQ(skeleton->getCurrent(PlayerAnimation::kMaskTrack)->getAnimationName(), "ransu_mask");
    EXPECT_NE(animation()->getSlotAttackBox(), nullptr);
}

TEST_F(HeroStateTest, TheDefaultMaskOrOneTheSkeletonLacksPlaysNothing) {
    for (const char* mask : {"default_mask", "no_such_mask"}) {
        SCOPED_TRACE(mask);
        testing_support::TestEngine freshEngine;
        testing_support::StageHarness fresh(freshEngine);
        // Adds an entry if the manager has none, so that the mask can be chosen although the
        // skeleton has no animation for it. The mask track then stays empty.
        SkinManager::getInstance()->_masks[mask].name = mask;
        SkinManager::getInstance()->setCurrentSkin(SkinType::MASK, mask);
        ASSERT_TRUE(fresh.loadMapXml(floorMap().xml()));
        auto* skeleton = fresh.heroComponent<PlayerAnimation>(SpineComponent::kName)->getCurrentSpine();
        EXPECT_EQ(skeleton->getCurrent(PlayerAnimation::kMaskTrack), nullptr);
    }
}

struct VoiceCase {
    const char* skin;
    const char* dash;
    const char* death;
};

TEST_F(HeroStateTest, TheFemaleSkinHasItsOwnVoices) {
    // "skin_character_1" wears the skeleton skin "skin_02", "skin_character_2" wears "skin_01".
    for (const VoiceCase& c : {VoiceCase{"", "sfx_dash", "sfx_die_fire"},
                               VoiceCase{"skin_character_2", "sfx_dash", "sfx_die_fire"},
                               VoiceCase{"skin_character_1", "sfx_dash_female", "sfx_die_fire_female"}}) {
        SCOPED_TRACE(c.skin);
        testing_support::TestEngine freshEngine;
        testing_support::StageHarness fresh(freshEngine);
        SkinManager::getInstance()->_currentCharacter = c.skin;
        ASSERT_TRUE(fresh.loadMapXml(floorMap().xml()));
        fresh.advance(0.2f);
        fresh.send(EventId::DASH);
        // Half a second lets the dash pass before the hit. The Fire effect is what picks the fire
        // version of the death sound.
        fresh.advance(0.5f);
        HitInfo fire;
        fire.hitType = HitType::Trap;
        fire.effect = HitEffect::Fire;
        fresh.heroPhysics()->takeDamage(fire);
        EXPECT_TRUE(fresh.played(c.dash));
        EXPECT_TRUE(fresh.played(c.death));
    }
}

TEST_F(HeroStateTest, OnlyTheFootstepEventsOfTheRunSound) {
    writeHeroSkeleton([](ValueMap& animations) {
        ValueMap& move = animations["move"].asValueMap();
        // This is a copy, so the longer list has to be put back into move below.
        engine::ValueVector events = move["events"].asValueVector();
        events.push_back(Value(ValueMap{{"time", Value(0.3f)}, {"name", Value("throw")}}));
        move["events"] = Value(events);
    });
    loadAndSettle(floorMap());
    stage.clearRecord();
    stage.send(EventId::MOVE_RIGHT);
    stage.advance(0.62f);
    // The whole list is compared: in 0.62 s the run passes two footsteps and the added event at
    // 0.3 s, which must make no sound.
    EXPECT_EQ(stage.sounds(), (std::vector<std::string>{"sfx_footstep1", "sfx_footstep2"}));
}

}  // namespace
}  // namespace objects_tests
