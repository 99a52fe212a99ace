/*
 * Plays a lurking monster from hiding through its emergence to its charge, and checks what leaving
 * the screen does in each phase. loadLurk sets it on a floor with a hero it cannot hurt; the tests
 * then move the hero or the camera and wait on the monster's state and flags. For as long as the
 * monster is to stay hidden, the hero must be outside its vision box or invisible, since a visible
 * hero in the box brings it out within 0.2 s.
 */
#include "src/enemies/MonsterLurk.h"
#include "tests/game/enemies/EnemyKindsFixture.h"

namespace enemy_tests {
namespace {

class MonsterLurkTest : public EnemyKindTest {
protected:
    MonsterLurk* lurk(int id) const { return enemy<MonsterLurk>(id); }
    // A monster facing the hero, 300 px away, that sees 250 px ahead.
    void loadLurk(const Properties& more = {}) {
        MapBuilder map = floorMap(200);
        Properties properties{{"direction", "0"}, {"vision_box", "0,0,250,260"}, {"attack_box", "0,0,100,120"}};
        // The extra properties go after the defaults, so a key given again stands in the list
        // twice and the later entry has to win. The charge test depends on it: its hero stands 500
        // px off, inside its own 600 px box but outside the default 250.
        properties.insert(properties.end(), more.begin(), more.end());
        place(map, kMonsterLurk, 10, 800, properties);
        loadAndSettle(map);
        heroImmune();
    }
    void expectHidden(MonsterLurk* monster) {
        EXPECT_FALSE(monster->hasAppeared());
        EXPECT_EQ(stateOf(monster), State::Inactive);
        EXPECT_EQ(animationOn(monster), "inactive");
        EXPECT_FALSE(monster->isActive()) << "nothing touches or hits it";
        EXPECT_EQ(monster->getOwner()->getLocalZOrder(), MonsterLurk::kHiddenZOrder);
    }
};

TEST_F(MonsterLurkTest, ItLiesHiddenAndUntouchableUntilTheHeroComesIntoSightThenBurstsOut) {
    loadLurk();
    MonsterLurk* monster = lurk(10);
    expectHidden(monster);
    // The hero's weapons pass through it.
    const int hp = monster->getHP();
    // The reference keeps the node readable even if the weapon leaves the map in flight. At 900
    // px/s for 0.4 s it goes from 150 px before the feet to about 210 px beyond them, well past
    // the 40 asked for.
    engine::RefPtr<engine::Node> weapon(throwWeapon(feetOf(monster) + engine::Vec2(-150, 60), engine::Vec2(900, 0))->getOwner());
    stage.advance(0.4f);
    EXPECT_EQ(monster->getHP(), hp);
    EXPECT_GT(weapon->getPositionX(), feetOf(monster).x + 40) << "it flew on past";

    // An invisible hero in its box is not seen either.
    heroInvisible(true);
    placeHero(feetOf(monster) + engine::Vec2(-200, 0));
    stage.advance(0.3f);
    expectHidden(monster);

    heroInvisible(false);
    stage.clearRecord();
    ASSERT_TRUE(stage.tickUntil([&] { return stateOf(monster) == State::Active; }, 0.2f));
    EXPECT_EQ(animationOn(monster), "appear");
    EXPECT_EQ(animationOn(monster, 1), "dust");
    EXPECT_TRUE(monster->isActive());
    EXPECT_EQ(monster->getOwner()->getLocalZOrder(), MonsterLurk::kEmergedZOrder);
    EXPECT_TRUE(stage.played("sfx_monsterlurk_appear"));
    // Its emergence strikes from "start_attack" on.
    ASSERT_TRUE(stage.tickUntil([&] { return monster->_attacking; }, 0.5f));
    EXPECT_TRUE(monster->getAttackBox()->isActive());
    ASSERT_TRUE(stage.tickUntil([&] { return monster->hasAppeared(); }, 1.0f));
    EXPECT_FALSE(monster->_attacking);
    // hasAppeared turns true first; the state is read a tick later, when the monster has moved on
    // to what it does once out.
    stage.tick();
    EXPECT_NE(stateOf(monster), State::Inactive);
    EXPECT_NE(stateOf(monster), State::Active);
}

TEST_F(MonsterLurkTest, OutItHurtsWhileChargingButNotStandingWithTheChargeSet) {
    loadLurk({{"vision_box", "0,0,600,260"}, {"charge_speed", "100"}});
    MonsterLurk* monster = lurk(10);
    placeHero(feetOf(monster) + engine::Vec2(-500, 0));
    ASSERT_TRUE(stage.tickUntil([&] { return monster->hasAppeared(); }, 1.5f));
    ASSERT_TRUE(stage.tickUntil([&] { return monster->_charging && stateOf(monster) == State::Run; }, 0.5f));
    stage.tick();
    EXPECT_EQ(animationOn(monster), "runattack");
    EXPECT_TRUE(monster->getAttackBox()->isActive());
    EXPECT_NE(monster->getAttackBox()->getBody()->GetFixtureList(), nullptr) << "shaped by its jaws";

    // Held still, the charge still set: no box.
    monster->_holdTimer = 1.0f;
    stage.tick();
    ASSERT_TRUE(monster->_charging);
    ASSERT_EQ(stateOf(monster), State::Idle);
    EXPECT_FALSE(monster->getAttackBox()->isActive());

    // Charging into a hero that can be hurt.
    monster->_holdTimer = 0.0f;
    hero()->removeAllBuffs();
    EXPECT_TRUE(stage.tickUntil([&] { return heroDead(); }, 5.0f));
}

TEST_F(MonsterLurkTest, LeavingTheScreenBeforeItIsOutSendsItBackIntoHiding) {
    loadLurk();
    MonsterLurk* monster = lurk(10);
    placeHero(feetOf(monster) + engine::Vec2(-200, 0));
    ASSERT_TRUE(stage.tickUntil([&] { return stateOf(monster) == State::Active; }, 0.2f));
    // The camera is the map node's parent, so shifting it takes the monster off screen without
    // moving the monster or the hero.
    engine::Node* camera = stage.mapNode()->getParent();
    camera->setPosition(-5000, 0);
    stage.tick();
    ASSERT_FALSE(monster->isEnabled()) << "asleep off screen";
    camera->setPosition(0, 0);
    // The hero still stands 200 px ahead, inside the box. Left visible, it would bring the monster
    // out again on waking, and the hidden state could not be seen.
    heroInvisible(true);
    stage.tick();
    expectHidden(monster);

    // Once out, it stays out.
    heroInvisible(false);
    ASSERT_TRUE(stage.tickUntil([&] { return monster->hasAppeared(); }, 1.5f));
    camera->setPosition(-5000, 0);
    stage.tick();
    camera->setPosition(0, 0);
    stage.tick();
    EXPECT_TRUE(monster->isActive());
    EXPECT_NE(stateOf(monster), State::Inactive);
}

}  // namespace
}  // namespace enemy_tests
