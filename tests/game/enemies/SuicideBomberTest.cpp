/*
 * Checks whom a bomber's blast reaches and what the bomber leaves behind. Some tests call attack()
 * with the side of the blast square, which strikes at once; others stand the hero beside the
 * bomber and tick the stage until it attacks by itself. A bomber that blows itself up leaves no
 * bomb, while one killed before that leaves a bomb with a blast of its own, so a chain of bombers
 * needs time to pass between its links. Nodes whose removal is checked are held by a RefPtr, which
 * keeps them readable after they leave the map.
 */
#include <algorithm>

#include "src/enemies/BoomPhysics.h"
#include "src/enemies/EnemyLumberjack.h"
#include "src/enemies/SuicideBomber.h"
#include "src/objects/ObjectComponent.h"
#include "src/world/PhysicsCategory.h"
#include "tests/game/enemies/EnemyKindsFixture.h"

namespace enemy_tests {
namespace {

// A lumberjack that counts as a boss.
class BlastProofBoss : public EnemyLumberjack {
public:
    ENGINE_CREATE_FUNC(BlastProofBoss)
    bool isBoss() override { return true; }
};
// A map object type for these tests alone; the fixture's constructor ties it to BlastProofBoss.
constexpr int kBlastProofBoss = 297;

// For enemies that must stay where the map puts them, since the tests count the distances between
// bodies in pixels. with() adds a test's own properties.
const Properties kStill{{"vision_box", ""}, {"move_path", "[]"}};

class SuicideBomberTest : public EnemyKindTest {
protected:
    // Registered before any test loads its map, as a map can only build the types the manager
    // knows by then.
    SuicideBomberTest() { EnemyManager::addNewEnemyHandler(kBlastProofBoss, createMapObject<BlastProofBoss>); }

    SuicideBomber* bomber(int id) const { return enemy<SuicideBomber>(id); }
    std::vector<BoomPhysics*> bombs() const { return onMap<BoomPhysics>(); }
    // A blast is known by its "explode" animation. Only direct children of the map node are
    // searched, so a skeleton deeper inside another object is not counted.
    std::vector<spine::SkeletonAnimation*> blasts() const {
        std::vector<spine::SkeletonAnimation*> found;
        for (engine::Node* child : stage.mapNode()->getChildren()) {
            auto* skeleton = dynamic_cast<spine::SkeletonAnimation*>(child);
            if (skeleton && skeleton->findAnimation("explode")) found.push_back(skeleton);
        }
        return found;
    }
    // Covers a death that has begun as well as one that is complete. The enemy must still exist:
    // once its node may have gone, check enemy() for null first.
    static bool dying(EnemyAI* enemy) { return enemy->_deathStarted || enemy->isDead(); }
};

// The 160 passed to attack() is the whole side of the square, so it reaches 80 px to either side
// of the feet at 995, from 915 to 1075. Enemy 11 starts at 1065 and is caught; enemy 12 ends at
// 900 and is not, though it would be if 160 were the reach to each side.
TEST_F(SuicideBomberTest, ItsBlastKillsEveryEnemyWhoseBodyIsInTheSquareWhateverItsHitPoints) {
    MapBuilder map = floorMap(200);
    map.ground(2, 1000, 300, 200, 32);  // a shelf above the square
    // (Its 50 px body puts its feet at 995.)
    place(map, kSuicideBomber, 10, 1000, with(kStill, {{"explosive_radius", "160"}}));
    // Its body reaches into the square (its centre 100 px away, its 60 px body 70 px away)...
    place(map, kLumberjack, 11, 1095, with(kStill, {{"hp", "100000"}}));
    // ...and this one's does not (125 px away: its body starts 95 px away).
    place(map, kLumberjack, 12, 870, kStill);
    // Above the square.
    place(map, kLumberjack, 13, 1095, kStill, 332);
    place(map, kBlastProofBoss, 14, 960, kStill);
    place(map, kLumberjack, 15, 1040, kStill);
    loadAndSettle(map);
    // A body of the hero's category that is not the hero is nobody to hurt.
    engine::Node* impostor = engine::Node::create();
    auto* body = attachComponent<PhysicsComponent>(impostor, PhysicsComponent::kName);
    body->setCategoryBits(PhysicsCategory::Player);
    stage.mapNode()->addChild(impostor);
    body->initComponent();
    // Placed 40 px above the bomber's feet, inside the square, so the blast does meet a body with
    // the hero's category whose component is not the hero's.
    body->setBodyTransform(feetOf(bomber(10)) + engine::Vec2(0, 40), 0.0f);
    body->addBoxShape(20, 20);
    HitInfo kill = blow(1000);
    enemy(15)->hit(kill, engine::Vec2::ZERO);  // already dying
    ASSERT_TRUE(dying(enemy(15)));
    // Drops the death of enemy 15 from the record. The two deaths counted below are then the
    // bomber's and that of enemy 11; a third would mean that the blast killed enemy 15 again.
    stage.clearRecord();
    bomber(10)->attack(160.0f);
    EXPECT_TRUE(dying(bomber(10))) << "it was in its own square";
    EXPECT_TRUE(dying(enemy(11)));
    EXPECT_FALSE(dying(enemy(12)));
    EXPECT_FALSE(dying(enemy(13)));
    EXPECT_FALSE(dying(enemy(14))) << "a boss's own rules decide its hits";
    EXPECT_EQ(stage.count("enemy_die"), 2) << "the one already dying died once";
    EXPECT_FALSE(heroDead());
}

TEST_F(SuicideBomberTest, ItsAttackBlowsItUpHurtingTheHeroThereAndLeavingNoBomb) {
    MapBuilder map = floorMap(200);
    // The hero stands 65 px to its left, near enough for the attack to start without a call from
    // the test.
    place(map, kSuicideBomber, 10, 265,
          {{"direction", "0"}, {"move_path", "[]"}, {"explosive_radius", "160"}, {"bomb_offset", "[20, 60]"}});
    place(map, kLumberjack, 11, 330, kStill);
    loadAndSettle(map);
    SuicideBomber* boom = bomber(10);
    engine::RefPtr<engine::Node> node(boom->getOwner());
    const engine::Vec2 feet = feetOf(boom);
    ASSERT_TRUE(stage.tickUntil([&] { return boom->_attacking; }, 0.5f));
    EXPECT_TRUE(stage.played("sfx_suicidebomber_atk"));
    ASSERT_TRUE(stage.tickUntil([&] { return boom->hasSelfDestructed(); }, 1.0f));
    EXPECT_FALSE(node->isVisible());
    // Shows that the blast came out of the attack and not out of being killed.
    EXPECT_EQ(boom->getState()->getPreviousState(), State::Attack);
    EXPECT_TRUE(stage.played("sfx_suicidebomber_explosion"));
    // The hurting circle: the explosive radius around the offset, mirrored to its left.
    auto* circle = boom->getAttackBox()->getBody()->GetFixtureList();
    ASSERT_NE(circle, nullptr);
    ASSERT_EQ(circle->GetType(), b2Shape::e_circle);
    // Box2D holds lengths in metres, at 32 px each here: 160 px is a radius of 5. In this circle
    // 160 is the radius, where attack() takes it as a full side.
    EXPECT_FLOAT_EQ(circle->GetShape()->m_radius * 32.0f, 160.0f);
    // The offset of 20 px turned to the left. The cast is sound only because the shape was
    // asserted to be a circle above.
    EXPECT_FLOAT_EQ(static_cast<b2CircleShape*>(circle->GetShape())->m_p.x * 32.0f, -20.0f);
    ASSERT_EQ(blasts().size(), 1u);
    EXPECT_NEAR(blasts()[0]->getPosition().x, feet.x, 0.5f);
    EXPECT_NEAR(blasts()[0]->getPosition().y, feet.y, 0.5f);
    EXPECT_TRUE(dying(enemy(11)));
    EXPECT_TRUE(stage.tickUntil([&] { return heroDead(); }, 0.1f));
    EXPECT_TRUE(stage.tickUntil([&] { return node->getParent() == nullptr; }, 0.25f)) << "gone 0.2 s later";
    stage.advance(1.5f);
    EXPECT_TRUE(bombs().empty()) << "its own death in its blast leaves no bomb";
    EXPECT_TRUE(blasts().empty()) << "the blast went when it had played";
}

TEST_F(SuicideBomberTest, TheBlastHitsTheHeroInTheSquareAsAnEnemyAttack) {
    struct Case {
        bool invisible;
        bool hurt;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.invisible);
        // Every case gets its own engine and stage, which hide the fixture's, because a hero
        // killed in the first case could not serve the second.
        testing_support::TestEngine engine;
        testing_support::StageHarness run{engine};
        MapBuilder map = floorMap(300);
        place(map, kSuicideBomber, 10, 340, with(kStill, {{"explosive_radius", "160"}}));
        ASSERT_TRUE(run.loadMapXml(map.xml()));
        run.advance(0.2f);
        PlayerPhysics* target = run.heroPhysics();
        target->invisibleActive = c.invisible;
        target->invisibleDetectTimer = c.invisible ? 1e6f : 0.0f;
        auto* boom = run.object(10)->getComponent<SuicideBomber>(PhysicsComponent::kName);
        EXPECT_EQ(boom->getBlastHitInfo().hitType, HitType::EnemyAttack);
        EXPECT_EQ(boom->getBlastHitInfo().damage, 1);
        boom->attack(160.0f);
        // Read without a tick in between: attack() strikes the hero before it returns.
        EXPECT_EQ(target->isPlayerDie(), c.hurt);
    }
}

TEST_F(SuicideBomberTest, WithoutABlastSquareItSurvivesItsAttackAndKilledLeavesABombOfSideZero) {
    MapBuilder map = floorMap(200);
    place(map, kSuicideBomber, 10, 265,
          {{"direction", "0"}, {"move_path", "[]"}, {"explosive_radius", "0"}, {"bomb_radius", "12"}});
    loadAndSettle(map);
    // The hero has to live through the attack, which is played in full beside him before the
    // bomber is killed.
    heroImmune();
    SuicideBomber* boom = bomber(10);
    engine::RefPtr<engine::Node> node(boom->getOwner());
    ASSERT_TRUE(stage.tickUntil([&] { return boom->_attacking; }, 0.5f));
    ASSERT_TRUE(stage.tickUntil([&] { return !boom->_attacking; }, 1.5f)) << "its attack played out";
    // With a square of side zero the attack ends like any other: the bomber stays alive, visible
    // and able to be killed, which is what the second half needs.
    EXPECT_FALSE(boom->hasSelfDestructed());
    EXPECT_FALSE(dying(boom));
    EXPECT_TRUE(boom->getOwner()->isVisible());
    // Killed, its death's "die" leaves a bomb where it lay, 0.2 s later.
    HitInfo kill = blow(1000);
    boom->hit(kill, engine::Vec2::ZERO);
    ASSERT_TRUE(stage.tickUntil([&] { return !bombs().empty(); }, 1.0f));
    BoomPhysics* bomb = bombs()[0];
    // The bomb takes its blast from "explosive_radius" and its body from "bomb_radius": 0 and 12
    // here.
    EXPECT_FLOAT_EQ(bomb->getBlastSize(), 0.0f);
    EXPECT_FLOAT_EQ(bomb->getRadius(), 12.0f);
    EXPECT_EQ(node->getParent(), nullptr) << "the bomb takes its place";
}

// The bombers' 50 px bodies are centred on 795, 885 and 975. The first square ends at 875, which
// catches the second body, starting at 860, but not the third, starting at 950. The second bomb's
// square ends at 965 and catches the third, and the third's ends at 1055 and catches the
// lumberjack, whose 60 px body starts at 1030.
TEST_F(SuicideBomberTest, BombersCaughtInABlastLeaveBombsWhoseBlastsCatchTheNext) {
    MapBuilder map = floorMap(200);
    const Properties bomberProperties = with(kStill, {{"explosive_radius", "160"}, {"bomb_radius", "12"}});
    place(map, kSuicideBomber, 10, 800, bomberProperties);
    place(map, kSuicideBomber, 11, 890, bomberProperties);
    place(map, kSuicideBomber, 12, 980, bomberProperties);
    place(map, kLumberjack, 13, 1060, kStill);
    loadAndSettle(map);
    heroImmune();
    bomber(10)->attack(160.0f);
    EXPECT_TRUE(dying(bomber(11)));
    EXPECT_FALSE(dying(bomber(12))) << "beyond the first square";
    ASSERT_TRUE(stage.tickUntil([&] { return dying(bomber(12)); }, 1.5f)) << "caught by the second bomber's bomb";
    EXPECT_FALSE(dying(enemy(13)));
    // The lumberjack may be dead and removed between two looks, so a missing enemy counts as
    // caught.
    ASSERT_TRUE(stage.tickUntil([&] { return enemy(13) == nullptr || dying(enemy(13)); }, 1.5f)) << "and the third's";
    stage.advance(1.0f);
    // Three bombers and the lumberjack, each dying once although several blasts went off around
    // them.
    EXPECT_EQ(stage.count("enemy_die"), 4);
    EXPECT_TRUE(bombs().empty());
}

TEST_F(SuicideBomberTest, AMapBombExplodesWhereTheMapPutItAndOneOutOfViewGoesWithoutExploding) {
    MapBuilder map = floorMap(200, 200);
    map.object(kBomb, 20, 784, 200, 32, 32);
    map.object(kBomb, 21, 4000, 200, 32, 32);
    place(map, kLumberjack, 11, 850, kStill);
    place(map, kLumberjack, 12, 960, kStill);
    place(map, kLumberjack, 13, 4050, kStill);
    ASSERT_TRUE(load(map));
    // The test does the ticking itself from the load on, as one bomb is gone after the first tick
    // and the other's fuse ends within 0.2 s.
    engine::RefPtr<engine::Node> inView(stage.object(20));
    engine::RefPtr<engine::Node> away(stage.object(21));
    auto* bomb = inView->getComponent<BoomPhysics>(PhysicsComponent::kName);
    ASSERT_NE(bomb, nullptr);
    stage.tick();
    EXPECT_EQ(away->getParent(), nullptr) << "off screen: gone";
    // 784 plus half of the 32 px width; the height works the same way, 200 plus 16.
    EXPECT_NEAR(inView->getPositionX(), 800.0f, 0.5f) << "the middle of its map rectangle";
    EXPECT_NEAR(inView->getPositionY(), 216.0f, 1.0f);
    EXPECT_EQ(bomb->getCategoryBits(), PhysicsCategory::Bomb);
    EXPECT_EQ(bomb->getMaskBits(), PhysicsCategory::Ground);
    EXPECT_FALSE(bomb->getBody()->GetFixtureList()->IsSensor());
    EXPECT_EQ(bomb->getHitInfo().damage, 0) << "a map bomb keeps the projectile's first hit";
    ASSERT_NE(bomb->getSkeleton(), nullptr);
    EXPECT_EQ(bomb->getSkeleton()->getCurrent(0)->getAnimationName(), "bomb");
    ASSERT_TRUE(stage.tickUntil([&] { return bomb->getFuseTime() <= 0.0f; }, 0.2f));
    // The animation changes in the very update in which the fuse runs out, and the enemies in
    // reach are dying by then as well.
    EXPECT_EQ(bomb->getSkeleton()->getCurrent(0)->getAnimationName(), "explode");
    EXPECT_LT(inView->getPositionY(), 216.0f) << "it fell meanwhile";
    EXPECT_GT(inView->getPositionY(), 200.0f);
    EXPECT_TRUE(dying(enemy(11)));
    EXPECT_FALSE(dying(enemy(12)));
    EXPECT_FALSE(dying(enemy(13))) << "the bomb out of view never went off";
    EXPECT_TRUE(stage.tickUntil([&] { return inView->getParent() == nullptr; }, 1.0f));
}

}  // namespace
}  // namespace enemy_tests
