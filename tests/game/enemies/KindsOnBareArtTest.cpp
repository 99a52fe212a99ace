#include "src/enemies/EnemyDagger.h"
#include "src/enemies/EnemyLongNeck.h"
#include "src/enemies/MonsterLurk.h"
#include "tests/game/enemies/EnemyKindsFixture.h"

namespace enemy_tests {
namespace {

// Art with the state animations only: no neck overlay, no arm pose, no dust.
constexpr const char* kBareSkeleton = R"(
skeleton bare_kind 60 140
  box attack_box 0 10 110 120 root hidden
  animation idle 1.0 loop
  animation move 0.8 loop
  animation run 0.6 loop
  animation attack 0.8 once
    event start_attack 0.3
    event end_attack 0.55
    show attack_box 0.3 0.55
  animation active 1.0 loop
    event throw 0.5
  animation appear 0.8 once
  animation inactive 0.6 once
  animation die 0.8 once
)";

class KindsOnBareArtTest : public EnemyKindTest {};

TEST_F(KindsOnBareArtTest, MovesWhoseOverlayOrPoseTheArtLacksStillRunTheirCourse) {
    writeSkeletons(kBareSkeleton);
    MapBuilder map = floorMap(300);
    map.ground(2, 450, kFloorTop + 168, 300, 32);
    const Properties bare{{"animation", "bare_kind"}, {"vision_box", ""}, {"move_path", "[]"}};
    place(map, kLongNeck, 10, 600, bare);
    place(map, kDagger, 11, 900, with(bare, {{"dagger_offset", "[20, 50]"}, {"attack_radius", "200"}, {"dagger_speed", "400"}}));
    place(map, kMonsterLurk, 12, 1100, with(bare, {{"direction", "0"}, {"vision_box", "0,0,300,260"}}));
    loadAndSettle(map);
    heroImmune();

    // The long neck: no "up" to hold and no "down" to wait for.
    auto* reacher = enemy<EnemyLongNeck>(10);
    placeHero(engine::Vec2(660, kFloorTop + 200));
    reacher->attackTarget();
    ASSERT_TRUE(reacher->isNeckRaised());
    EXPECT_EQ(trackOf(reacher, 1), nullptr);
    ASSERT_TRUE(stage.tickUntil([&] { return stateOf(reacher) == State::Attack; }, 0.7f)) << "it strikes after the rise";
    ASSERT_TRUE(stage.tickUntil([&] { return !reacher->_attacking; }, 1.0f));
    EXPECT_FALSE(reacher->isNeckRaised()) << "with nothing to lower, the neck counts as down";

    // The dagger: no arm pose, the throw still goes out and back.
    auto* thrower = enemy<EnemyDagger>(11);
    placeHero(engine::Vec2(1000, kFloorTop));
    thrower->checkWallAhead(true);
    thrower->throwDaggerToTarget();
    ASSERT_TRUE(thrower->isDaggerOut());
    EXPECT_TRUE(stage.tickUntil([&] { return !thrower->isDaggerOut(); }, 1.0f));

    // The monster: no dust over its emergence.
    auto* monster = enemy<MonsterLurk>(12);
    placeHero(engine::Vec2(900, kFloorTop));
    ASSERT_TRUE(stage.tickUntil([&] { return stateOf(monster) == State::Active; }, 0.3f));
    EXPECT_EQ(trackOf(monster, 1), nullptr);
    EXPECT_TRUE(stage.tickUntil([&] { return monster->hasAppeared(); }, 1.0f));
}

}  // namespace
}  // namespace enemy_tests
