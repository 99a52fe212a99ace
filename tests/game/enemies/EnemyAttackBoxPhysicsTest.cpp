/*
 * Runs the same tests over two attack box classes, which must treat the hero alike. boxOverTheHero
 * puts a box on a new node at the hero's position, so the stage has to be loaded first, and the
 * frames run afterwards turn the overlap into a hit. The tests then read the touch flag, the
 * hero's death and the count of death events.
 */
#include <gtest/gtest.h>

#include "src/enemies/EnemyAttackBoxPhysics.h"
#include "tests/game/objects/StageFixture.h"

namespace objects_tests {
namespace {

template <class Box>
class EnemyAttackBoxTest : public StageTest {
protected:
    // A box of 60 x 60 around the hero's feet, dealing an enemy attack.
    Box* boxOverTheHero() {
        engine::Node* node = engine::Node::create();
        node->setPosition(hero()->getPosition());
        stage.mapNode()->addChild(node);
        Box* box = attachComponent<Box>(node, Box::kName);
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        box->initComponent();
        HitInfo hit;
        hit.damage = 1;
        hit.hitType = HitType::EnemyAttack;
        hit.effect = HitEffect::Fire;
        box->setHitInfo(hit);
        // The points are relative to the node: the box starts 10 px under the hero's feet and
        // reaches 50 px above them.
        box->updateAttackBox({{-30, -10}, {30, -10}, {30, 50}, {-30, 50}}, engine::Vec2::ZERO);
        return box;
    }
};

using BoxTypes = ::testing::Types<EnemyAttackBoxPhysics, EnemyAttackBoxPhysics2>;
TYPED_TEST_SUITE(EnemyAttackBoxTest, BoxTypes);

TYPED_TEST(EnemyAttackBoxTest, TouchingTheHeroHitsAtOnceWithTheEnemysRecord) {
    this->loadAndSettle(this->floorMap());
    TypeParam* box = this->boxOverTheHero();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getCategoryBits(), 0x0020);
    EXPECT_EQ(box->getMaskBits(), 0x0005);
    this->stage.tick();
    EXPECT_TRUE(box->isTouchingTarget());
    EXPECT_TRUE(this->hero()->isPlayerDie());
    EXPECT_EQ(this->stage.count("player_die"), 1);
    EXPECT_TRUE(this->stage.played("sfx_die_fire"));
}

TYPED_TEST(EnemyAttackBoxTest, TheOverlapHitsAgainOnceTheHeroIsNoLongerImmune) {
    this->loadAndSettle(this->floorMap());
    // Five seconds outlast the 0.2 s below, so the immunity ends when the test removes it and not
    // by itself.
    this->hero()->takeBuff({PlayerBuff::Immortal, 5.0f}, false);
    TypeParam* box = this->boxOverTheHero();
    ASSERT_NE(box, nullptr);
    this->stage.advance(0.2f);
    EXPECT_TRUE(box->isTouchingTarget());
    EXPECT_FALSE(this->hero()->isPlayerDie());
    // The hero has stayed inside the box, so no new contact begins now. The hit has to come from
    // the box acting again on a touch it still holds.
    this->hero()->removeAllBuffs();
    this->stage.tick();
    EXPECT_TRUE(this->hero()->isPlayerDie());
    this->stage.advance(0.2f);
    EXPECT_EQ(this->stage.count("player_die"), 1) << "a dead hero is not hit again";
}

TYPED_TEST(EnemyAttackBoxTest, ABoxSwitchedOffLetsGoOfTheHero) {
    this->loadAndSettle(this->floorMap());
    this->hero()->takeBuff({PlayerBuff::Immortal, 5.0f}, false);
    TypeParam* box = this->boxOverTheHero();
    ASSERT_NE(box, nullptr);
    this->stage.tick();
    ASSERT_TRUE(box->isTouchingTarget());
    box->setActive(false);
    // No frame runs in between: switching off must clear the touch itself and not wait for the
    // next physics step.
    EXPECT_FALSE(box->isTouchingTarget());
    // With the immunity gone a touch still held would kill him, as in the test above, so his
    // survival shows that the box let go.
    this->hero()->removeAllBuffs();
    this->stage.advance(0.2f);
    EXPECT_FALSE(this->hero()->isPlayerDie());
}

}  // namespace
}  // namespace objects_tests
