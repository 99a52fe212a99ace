#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "src/core/EventManager.h"
#include "src/objects/PlayerConfig.h"
#include "src/progression/Commons.h"
#include "src/scene/GameLayer.h"
#include "src/scene/TutorialManager.h"
#include "src/ui/BaseButton.h"
#include "tests/game/objects/StageFixture.h"

namespace objects_tests {
namespace {

// A skill whose one-shot animation is cut short by another command or by the world, on the first
// stage: however it ends, the dash, the hide and the time stop end once, and the hero is the
// player's again, at its own speed and gravity, with the skill buttons back.
struct CutShortCase {
    const char* name;
    EventId skill;
    // What cuts the skill short 0.1 s after it began (the hero is given time to recover after).
    std::function<void(PlayerPhysics& hero, testing_support::StageHarness& stage)> cut;
    bool freezes;  // a time stop was spent: the enemies stand still for its time
};

void commandThen(EventId command, PlayerPhysics&, testing_support::StageHarness& stage) { stage.send(command); }

void hookThenRelease(PlayerPhysics& hero, testing_support::StageHarness& stage) {
    hero.getHooked(1, nullptr);
    EXPECT_FALSE(hero.controlEnabled);
    EXPECT_EQ(hero.state->getState(), State::Stun);
    stage.advance(0.5f);
    hero.endHooked();
}

void killedByATrap(PlayerPhysics& hero, testing_support::StageHarness& stage) {
    HitInfo trap;
    trap.hitType = HitType::Trap;
    hero.takeDamage(trap);
    ASSERT_TRUE(stage.tickUntil([&stage] { return stage.saw("show_control"); }, 4.0f)) << "revived";
}

// What the soul-hook boss's soul does first when it touches an invisible hero.
void soulBreaksTheHide(PlayerPhysics& hero, testing_support::StageHarness&) { hero.cancelInvisible(); }

class HeroSkillsCutShortTest : public StageTest, public ::testing::WithParamInterface<CutShortCase> {
protected:
    HeroSkillsCutShortTest() {
        for (int lesson : {1, 2, 17}) TutorialManager::getInstance()->setTutorial(lesson, false);
        Commons::setTimeDelayEnemy(0.0f);
    }
    ~HeroSkillsCutShortTest() override { Commons::setTimeDelayEnemy(0.0f); }
};

TEST_P(HeroSkillsCutShortTest, TheHeroIsThePlayersAgainWithItsButtons) {
    const CutShortCase& c = GetParam();
    ASSERT_TRUE(stage.loadMap(testing_support::TestEngine::sourcePath("assets/maps/1_1.tmx")));
    ASSERT_NE(hero(), nullptr);
    stage.advance(0.5f);
    ASSERT_TRUE(hero()->isOnGround());
    const PlayerConfig& config = *hero()->config;

    stage.send(c.skill);
    stage.advance(0.1f);
    c.cut(*hero(), stage);
    stage.clearRecord();
    stage.advance(config.invisibleTime + 1.0f);

    SCOPED_TRACE(c.name);
    EXPECT_TRUE(hero()->controlEnabled);
    EXPECT_FALSE(hero()->dashing);
    EXPECT_FLOAT_EQ(hero()->getGravityScale(), config.gravityScale);
    EXPECT_TRUE(state() == State::Idle || state() == State::Move) << state();
    EXPECT_FALSE(hero()->invisibleActive) << "the invisibility ran its time";
    if (c.freezes) {
        EXPECT_GT(Commons::getTimeDelayEnemy(), 0.0f);
        EXPECT_LE(Commons::getTimeDelayEnemy(), PlayerPhysics::kTimeStopSeconds) << "added once";
    } else {
        EXPECT_LE(Commons::getTimeDelayEnemy(), 0.0f);
    }
    GameLayer* scene = stage.scene();
    for (BaseButton* button : {scene->_btnJump, scene->_btnDash, scene->_btnShuriken, scene->_btnBoom,
                               scene->_btnBurrowed}) {
        EXPECT_TRUE(button->isEnabled()) << button->getName();
    }
    EXPECT_FALSE(scene->_timeStopButtonBlocked);

    // Running at the hero's own speed, falling with its own gravity.
    stage.send(EventId::MOVE_RIGHT);
    stage.advance(0.3f);
    EXPECT_NEAR(hero()->getVelocity().x, config.moveSpeed, 1.0f);
    stage.send(EventId::JUMP);
    stage.advance(0.3f);
    EXPECT_LT(hero()->getVelocity().y, config.jumpSpeed - 1.0f) << "pulled down again";
}

using std::placeholders::_1;
using std::placeholders::_2;

INSTANTIATE_TEST_SUITE_P(
    Cases, HeroSkillsCutShortTest,
    ::testing::Values(
        CutShortCase{"dash, then invisibility", EventId::DASH, std::bind(commandThen, EventId::INVISIBLE, _1, _2), false},
        CutShortCase{"dash, then time stop", EventId::DASH, std::bind(commandThen, EventId::TIME_STOP, _1, _2), true},
        CutShortCase{"dash, then a hook", EventId::DASH, hookThenRelease, false},
        CutShortCase{"dash, then a trap", EventId::DASH, killedByATrap, false},
        CutShortCase{"hide, then the soul", EventId::INVISIBLE, soulBreaksTheHide, false},
        CutShortCase{"hide, then time stop", EventId::INVISIBLE, std::bind(commandThen, EventId::TIME_STOP, _1, _2),
                     true},
        CutShortCase{"hide, then a hook", EventId::INVISIBLE, hookThenRelease, false},
        CutShortCase{"hide, then a trap", EventId::INVISIBLE, killedByATrap, false},
        CutShortCase{"time stop, then a hook", EventId::TIME_STOP, hookThenRelease, true},
        // The stage ends any freeze while the hero lies dead.
        CutShortCase{"time stop, then a trap", EventId::TIME_STOP, killedByATrap, false}),
    [](const ::testing::TestParamInfo<CutShortCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p) {
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        }
        return name;
    });

// The normal ends say their news once: a dash, a hide and a time stop that play out post their
// button news once each and add the freeze once.
TEST_F(StageTest, SkillsThatPlayOutEndOnce) {
    Commons::setTimeDelayEnemy(0.0f);
    loadAndSettle(floorMap());
    stage.clearRecord();
    stage.send(EventId::TIME_STOP);
    stage.advance(3.0f);
    EXPECT_EQ(stage.events("update_btn_use_time_stop").size(), 2u) << "0 at the command, 1 at its end";
    EXPECT_GT(Commons::getTimeDelayEnemy(), PlayerPhysics::kTimeStopSeconds - 3.0f);
    EXPECT_LE(Commons::getTimeDelayEnemy(), PlayerPhysics::kTimeStopSeconds) << "added once";
    EXPECT_TRUE(hero()->controlEnabled);

    auto timeStopReleases = [this] {
        int released = 0;
        for (const auto& event : stage.events("disable_button_timestop")) released += event.payload.asBool() ? 0 : 1;
        return released;
    };
    for (EventId skill : {EventId::DASH, EventId::INVISIBLE}) {
        stage.advance(1.0f);
        stage.send(EventId::STOP_MOVE);
        // Standing on the floor the frames post their own release every frame; these count the
        // skill's alone.
        hero()->setEnabled(false);
        stage.clearRecord();
        stage.send(skill);
        stage.advance(1.0f);
        EXPECT_EQ(timeStopReleases(), 1) << static_cast<int>(skill);
        hero()->setEnabled(true);
        EXPECT_TRUE(hero()->controlEnabled);
        EXPECT_FALSE(hero()->dashing);
    }
    Commons::setTimeDelayEnemy(0.0f);
}

}  // namespace
}  // namespace objects_tests
