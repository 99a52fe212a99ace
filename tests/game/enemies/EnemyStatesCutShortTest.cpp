/*
 * Runs one scenario over several kinds of enemy: wait until the enemy is in the middle of a
 * one-shot state, stop time for enemies, and check that nothing the state switched on is left
 * behind. Each case brings its own test for the right moment and its own check for afterwards; the
 * attack flag and the attack box are checked for all. Then the freeze is lifted and the enemy has
 * to attack again, which it could not do if the cut had left it stuck.
 */
#include <functional>

#include "src/enemies/EnemyShieldPhysics.h"
#include "src/enemies/EnemyShieldman.h"
#include "src/enemies/EnemySound.h"
#include "src/enemies/MonsterLurk.h"
#include "src/progression/Commons.h"
#include "tests/game/enemies/EnemyKindsFixture.h"

namespace enemy_tests {
namespace {

// A one-shot state of an enemy cut short by a time stop: what the state began ends with it, and
// once the freeze is over the enemy fights again.
struct CutShortCase {
    const char* name;
    int kind;
    float x;
    Properties properties;
    // The moment to stop time, well inside the state.
    std::function<bool(EnemyAI*)> midway;
    // What must hold once the freeze has cut the state short.
    std::function<void(EnemyAI*)> ended;
};

class EnemyStatesCutShortTest : public EnemyKindTest, public ::testing::WithParamInterface<CutShortCase> {
protected:
    // The delay is global and outlives the test. A failed ASSERT returns before the test lifts the
    // freeze itself, and the next test would then begin with frozen enemies.
    ~EnemyStatesCutShortTest() override { Commons::setTimeDelayEnemy(0.0f); }
};

// GoogleTest finds this by the type's namespace and uses it to name the case in failures;
// otherwise it would print the struct's raw bytes.
void PrintTo(const CutShortCase& c, std::ostream* out) { *out << c.name; }

TEST_P(EnemyStatesCutShortTest, WhatTheStateBeganEndsWithItAndTheEnemyFightsOn) {
    const CutShortCase& c = GetParam();
    MapBuilder map = floorMap(200);
    place(map, c.kind, 10, c.x, c.properties);
    loadAndSettle(map);
    heroImmune();
    EnemyAI* fighter = enemy<EnemyAI>(10);
    ASSERT_NE(fighter, nullptr);
    ASSERT_TRUE(stage.tickUntil([&] { return c.midway(fighter); }, 3.0f)) << "it never got there";
    // Remembered because it differs from case to case: Attack for a blow, Active for the lurker.
    const int cut = stateOf(fighter);

    // One second is longer than the tick and the 0.5 s that follow, so the checks below are made
    // while time is still stopped.
    Commons::setTimeDelayEnemy(1.0f);
    stage.tick();
    ASSERT_NE(stateOf(fighter), cut) << "the time stop stands it still";
    stage.advance(0.5f);
    EXPECT_FALSE(fighter->_attacking);
    EXPECT_FALSE(fighter->getAttackBox()->isActive());
    c.ended(fighter);

    Commons::setTimeDelayEnemy(0.0f);
    // Both parts are needed: a lurker bursting out also has _attacking set, but in the Active
    // state.
    EXPECT_TRUE(stage.tickUntil([&] { return fighter->_attacking && stateOf(fighter) == State::Attack; }, 4.0f))
        << "it attacks again";
}

// Keeps an enemy at its place, facing left with the hero in its sight, so the attack starts
// without any walking.
const Properties kStill{{"vision_box", "0,0,400,260"}, {"move_path", "[]"}, {"direction", "0"}};

// The cases differ in what could be left behind: an active box, a lowered shield, a looping sound,
// or a burst that is not finished.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyStatesCutShortTest,
    ::testing::Values(
        CutShortCase{"a lumberjack's blow with its box on", kLumberjack, 300, kStill,
                     [](EnemyAI* e) { return e->_attacking && e->getAttackBox()->isActive(); }, [](EnemyAI*) {}},
        CutShortCase{"a shieldman's blow with its shield down", kShieldman, 500,
                     with(kStill, {{"attack_box", "0,0,400,200"}}),
                     [](EnemyAI* e) {
                         // The cast is unchecked and holds only because this case places a
                         // kShieldman.
                         auto* guard = static_cast<EnemyShieldman*>(e);
                         return guard->_attacking && !guard->getShield()->isActive();
                     },
                     [](EnemyAI* e) {
                         EXPECT_TRUE(static_cast<EnemyShieldman*>(e)->getShield()->isActive()) << "raised again";
                     }},
        CutShortCase{"a dagger rolling its rope", kDagger, 350,
                     {{"dagger_offset", "[20, 50]"},
                      {"attack_radius", "200"},
                      {"dagger_speed", "400"},
                      {"weapon_shape", "[[-12, -4], [12, -4], [12, 4], [-12, 4]]"},
                      {"direction", "0"},
                      {"move_path", "[]"}},
                     [](EnemyAI* e) { return e->_attacking && e->getSound()->isPlayingLoop("sfx_dagger_whip_roll"); },
                     [](EnemyAI* e) { EXPECT_FALSE(e->getSound()->isPlayingLoop("sfx_dagger_whip_roll")) << "its roll stopped"; }},
        CutShortCase{"a lurker bursting out", kMonsterLurk, 300,
                     with(kStill, {{"attack_box", "0,0,150,120"}}),
                     [](EnemyAI* e) { return e->_attacking && e->getState()->getState() == State::Active; },
                     [](EnemyAI* e) { EXPECT_TRUE(static_cast<MonsterLurk*>(e)->hasAppeared()); }}));

}  // namespace
}  // namespace enemy_tests
