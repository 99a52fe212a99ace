/*
 * Drives the two archers and their arrows on small maps built in code, and checks what can be seen
 * from outside: positions, animations, sounds and recorded events. The arrow tests call
 * createArrow directly, so a shot needs neither a target nor an attack animation, then follow the
 * arrow from its start until it is spent, parked and sent again. The later tests let the archers
 * act on their own and steer them by making the hero visible or invisible. Much of this depends on
 * timing, so the order of ticks and checks matters: a start position is read before the first
 * tick, the body and trail after it.
 */
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "src/enemies/BowmanArrow.h"
#include "src/enemies/EnemyAmbushBowman.h"
#include "src/enemies/EnemyBowman.h"
#include "src/objects/PlayerBulletPhysics.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemy_tests {
namespace {

class BowmenTest : public EnemyStageTest {
protected:
    EnemyBowman* bowman(int id) const { return enemy<EnemyBowman>(id); }
    EnemyAmbushBowman* ambusher(int id) const { return enemy<EnemyAmbushBowman>(id); }
    // Gives null for a null node. flyingArrows hands it each child of the map, so a child without
    // an arrow has to come out as null as well.
    static BowmanArrow* arrowOf(engine::Node* node) {
        return node ? node->getComponent<BowmanArrow>(PhysicsComponent::kName) : nullptr;
    }
    std::vector<BowmanArrow*> flyingArrows() const {
        std::vector<BowmanArrow*> arrows;
        for (engine::Node* child : stage.mapNode()->getChildren()) {
            // A spent arrow is hidden before it leaves the map, so being a child is not enough to
            // count as flying.
            if (BowmanArrow* arrow = arrowOf(child); arrow && child->isVisible()) arrows.push_back(arrow);
        }
        return arrows;
    }
    // Reads track 0 and gives an empty name when nothing plays there, so a comparison fails
    // cleanly instead of reading through a null entry.
    std::string currentAnimation(EnemyAI* enemy) const {
        spine::TrackEntry* entry = enemy->getAnimation()->getCurrentSpine()->getCurrent(0);
        return entry && entry->getAnimation() ? entry->getAnimation()->getName() : std::string();
    }
};

TEST_F(BowmenTest, ABowmansDeathCutsItsSecondHitCryButNotTheFirst) {
    MapBuilder map = floorMap(200);
    place(map, kBowman, 10, 900, {{"direction", "0"}, {"vision_box", ""}, {"move_path", "[]"}, {"hp", "10"}});
    loadAndSettle(map);
    EnemySound* sound = bowman(10)->getSound();
    ASSERT_NE(sound, nullptr);
    sound->playSound("sfx_archer_hit1", false);
    sound->playSound("sfx_archer_hit2", false);
    using Status = engine::RecordingAudioBackend::Status;
    // Copies the states at the moment of the call, in the order the sounds were started. It has to
    // be called again after the kill to see the change.
    auto statuses = [](const std::string& name) {
        std::vector<Status> found;
        for (const auto& playback : engine::AudioEngine::getRecordingBackend()->getPlaybacks()) {
            if (playback.fullPath.find(name) != std::string::npos) found.push_back(playback.status);
        }
        return found;
    };
    // Proves the cry was really playing beforehand; otherwise the stop found later could not be
    // put down to the death.
    ASSERT_EQ(statuses("sfx_archer_hit2"), std::vector<Status>{Status::PLAYING});

    HitInfo kill;
    kill.damage = 100;
    kill.hitType = HitType::Sword;
    bowman(10)->hit(kill, engine::Vec2::ZERO);  // its own hit cry, either of the two, comes first
    ASSERT_TRUE(bowman(10)->_deathStarted);
    const std::vector<Status> second = statuses("sfx_archer_hit2");
    ASSERT_FALSE(second.empty());
    // The hit may have started the same cry a second time, so the list can hold one entry or two,
    // and each must have been stopped.
    for (Status status : second) EXPECT_EQ(status, Status::STOPPED);
    const std::vector<Status> first = statuses("sfx_archer_hit1");
    ASSERT_FALSE(first.empty());
    // The front entry is the cry started by hand above. A later one could come from the hit itself
    // and is left unchecked.
    EXPECT_EQ(first.front(), Status::PLAYING) << "the other cry plays on";
}

TEST_F(BowmenTest, ABowmanFacingLeftShootsFromItsLeftAtItsSpeed) {
    MapBuilder map = floorMap(200);
    place(map, kBowman, 10, 900,
          {{"direction", "0"},
           {"vision_box", ""},
           {"move_path", "[]"},
           {"bullet_offset", "[40, 60]"},
           {"bullet_velocity", "[500, 0]"}});
    loadAndSettle(map);
    EnemyBowman* archer = bowman(10);
    const engine::Vec2 feet = archer->getOwner()->getPosition();
    engine::Node* node = archer->createArrow();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), stage.mapNode());
    // Facing left mirrors the x of the offset but not the y: [40, 60] becomes (-40, 60) from the
    // feet. This is read before the tick, since at 500 a second one frame would already move the
    // arrow by about 8.
    EXPECT_EQ(node->getPosition(), feet + engine::Vec2(-40, 60));
    EXPECT_EQ(node->getLocalZOrder(), archer->getOwner()->getLocalZOrder());
    stage.tick();
    BowmanArrow* arrow = arrowOf(node);
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->getVelocity().x, -500.0f);
    EXPECT_FLOAT_EQ(arrow->getVelocity().y, 0.0f);
    EXPECT_LT(node->getScaleX(), 0.0f) << "the picture points left";
    EXPECT_EQ(arrow->getHitInfo().hitType, HitType::EnemyAttack);
    EXPECT_EQ(arrow->getCategoryBits(), 0x0020);
    EXPECT_EQ(arrow->getMaskBits(), 0x0027);
    ASSERT_NE(arrow->getBody()->GetFixtureList(), nullptr);
    // A Box2D sensor reports contacts but is not pushed back by them, so where an arrow stops is
    // settled by its own code, not by the solver.
    EXPECT_TRUE(arrow->getBody()->GetFixtureList()->IsSensor());
    ASSERT_EQ(node->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<engine::Sprite*>(node->getChildren()[0]), nullptr) << "the arrow frame";
    auto* trail = dynamic_cast<engine::MotionStreak*>(arrow->getTrail());
    ASSERT_NE(trail, nullptr);
    // The trail hangs on the map and not on the arrow, so it does not go away with the arrow's
    // node by itself. That is why other tests check it separately.
    EXPECT_EQ(trail->getParent(), stage.mapNode());
    EXPECT_EQ(trail->getLocalZOrder(), -1);
    EXPECT_FLOAT_EQ(trail->getFadeTime(), 0.07f);
    // The arrow flies left, so its tail is on the right: the trail is expected 20 to the right of
    // the node, give or take 0.5.
    EXPECT_LT(trail->getPositionX(), node->getPositionX() + 20.5f) << "at the tail, behind the flight";
    EXPECT_GT(trail->getPositionX(), node->getPositionX() + 19.5f);
}

TEST_F(BowmenTest, AnArrowWithoutAShapeTouchesNothingAndLeavesWithTheScreen) {
    MapBuilder map = floorMap(200);
    place(map, kBowman, 10, 900, {{"direction", "0"}, {"vision_box", ""}, {"move_path", "[]"}, {"bullet_shape", "[]"}});
    loadAndSettle(map);
    // The reference keeps the node alive after it has left the map, so that its last position can
    // still be read.
    engine::RefPtr<engine::Node> node(bowman(10)->createArrow());
    stage.tick();
    BowmanArrow* arrow = arrowOf(node.get());
    EXPECT_EQ(arrow->getBody()->GetFixtureList(), nullptr);
    engine::RefPtr<engine::Node> trail(arrow->getTrail());
    EXPECT_TRUE(stage.tickUntil([&] { return offStage(node.get()); }, 3.0f));
    EXPECT_LT(node->getPositionX(), 0.0f) << "it flew through the hero and off the screen";
    EXPECT_TRUE(trailOffStage(trail.get()));
    EXPECT_EQ(stage.count("player_die"), 0);
}

TEST_F(BowmenTest, ArrowsPassEnemiesAndEachOtherAndStopOnGroundAndOnTheHero) {
    MapBuilder map = floorMap(100);
    // The archers at 1150 and 450 shoot towards each other with the lumberjack halfway, at 800.
    // The walls at 300 and 1240 stand behind the opposite archer, and the hero at 100 is behind
    // the left wall, out of both flights.
    map.ground(2, 300, kFloorTop, 40, 300).ground(3, 1240, kFloorTop, 40, 300);
    place(map, kBowman, 10, 1150, {{"direction", "0"}, {"vision_box", ""}, {"move_path", "[]"}});
    place(map, kBowman, 11, 450, {{"vision_box", ""}, {"move_path", "[]"}});
    place(map, kLumberjack, 12, 800, {{"vision_box", ""}, {"move_path", "[]"}});
    loadAndSettle(map);
    engine::RefPtr<engine::Node> leftwards(bowman(10)->createArrow());
    engine::RefPtr<engine::Node> rightwards(bowman(11)->createArrow());
    stage.tick();
    engine::RefPtr<engine::Node> trail(arrowOf(leftwards.get())->getTrail());
    const int lumberjackHp = enemy(12)->getHP();
    // They cross each other, and the lumberjack, near the middle.
    stage.advance(0.9f);
    EXPECT_FALSE(arrowOf(leftwards.get())->isSpent());
    EXPECT_FALSE(arrowOf(rightwards.get())->isSpent());
    // At least 30 beyond the lumberjack on the far side means that each arrow has gone through it
    // and past the other arrow.
    EXPECT_LT(leftwards->getPositionX(), 800.0f - 30.0f);
    EXPECT_GT(rightwards->getPositionX(), 800.0f + 30.0f);
    EXPECT_EQ(enemy(12)->getHP(), lumberjackHp);
    // Then each reaches a wall.
    EXPECT_TRUE(stage.tickUntil([&] { return offStage(leftwards.get()) && offStage(rightwards.get()); }, 1.0f));
    EXPECT_GT(leftwards->getPositionX(), 300.0f) << "stopped on the wall";
    EXPECT_LT(rightwards->getPositionX(), 1280.0f);
    EXPECT_TRUE(trailOffStage(trail.get())) << "the trail goes with its arrow";

    // An arrow at the hero hurts it as an enemy attack.
    placeHero(engine::Vec2(650, kFloorTop));
    engine::RefPtr<engine::Node> atHero(bowman(10)->createArrow());
    EXPECT_TRUE(stage.tickUntil([&] { return heroDead(); }, 1.5f));
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("attack_by_enemy", false));
    // The hit spends the arrow, but it leaves the map a step later, hence one more tick before the
    // check.
    stage.tick();
    EXPECT_TRUE(offStage(atHero.get()));
}

TEST_F(BowmenTest, AFinishedArrowIsSentAgainAsANewOneWouldBe) {
    MapBuilder map = floorMap(100);
    map.ground(2, 300, kFloorTop, 40, 300);
    place(map, kBowman, 10, 900, {{"direction", "0"}, {"vision_box", ""}, {"move_path", "[]"},
                                  {"bullet_offset", "[40, 60]"}, {"bullet_velocity", "[500, 0]"}});
    loadAndSettle(map);
    EnemyBowman* archer = bowman(10);
    // Holding this reference matters for the comparison below: were the node freed, a new one
    // could be given the same address and look like a reused arrow.
    engine::RefPtr<engine::Node> first(archer->createArrow());
    stage.tick();
    engine::RefPtr<engine::Node> trail(arrowOf(first.get())->getTrail());
    // The arrow starts at 900 - 40 = 860 and the wall stands at 300, so at 500 a second the flight
    // takes little more than a second.
    ASSERT_TRUE(stage.tickUntil([&] { return offStage(first.get()); }, 2.0f)) << "stopped on the wall";
    ASSERT_TRUE(trailOffStage(trail.get()));

    // The next shot takes the parked arrow, its trail and picture, and sets it up afresh.
    const engine::Vec2 feet = archer->getOwner()->getPosition();
    engine::RefPtr<engine::Node> second(archer->createArrow());
    ASSERT_EQ(second.get(), first.get());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->getPosition(), feet + engine::Vec2(-40, 60));
    stage.tick();
    BowmanArrow* arrow = arrowOf(second.get());
    EXPECT_FALSE(arrow->isSpent());
    EXPECT_FLOAT_EQ(arrow->getVelocity().x, -500.0f);
    ASSERT_NE(arrow->getBody()->GetFixtureList(), nullptr);
    // The trail is reused together with its arrow. A fresh one for each shot would leave the old
    // one behind, just as a second picture would pile up on the node.
    EXPECT_EQ(arrow->getTrail(), trail.get());
    EXPECT_TRUE(trail->isVisible());
    ASSERT_EQ(second->getChildrenCount(), 1u) << "one picture, not a second one";
    stage.advance(0.2f);
    // At 500 a second the arrow covers about 100 in this time; asking for 50 leaves a margin and
    // still rules out an arrow that stands still.
    EXPECT_LT(second->getPositionX(), feet.x - 40.0f - 50.0f) << "it flies";
    EXPECT_FALSE(dynamic_cast<engine::MotionStreak*>(trail.get())->getPoints().empty());
    // Two arrows in flight at once: the second is a new one.
    engine::RefPtr<engine::Node> third(archer->createArrow());
    // Parked arrows alone may be reused. Taking one still in flight would snatch it out of the
    // air.
    EXPECT_NE(third.get(), second.get());
    EXPECT_TRUE(stage.tickUntil([&] { return offStage(second.get()) && offStage(third.get()); }, 2.0f));
}

TEST_F(BowmenTest, AnArrowSpentOnTheGroundStillHurtsAHeroItTouchesInTheSameStep) {
    MapBuilder map = floorMap(600);
    // The offset of 300 to the left of 900 puts the arrow at 600, where the hero stands, and 2
    // above the floor. With no speed it stays there and meets both at once.
    place(map, kBowman, 10, 900, {{"direction", "0"}, {"vision_box", ""}, {"move_path", "[]"},
                                  {"bullet_offset", "[300, 2]"}, {"bullet_velocity", "[0, 0]"}});
    loadAndSettle(map);
    // Facing left, the arrow appears on the floor under the hero's feet.
    engine::RefPtr<engine::Node> node(bowman(10)->createArrow());
    EXPECT_NEAR(node->getPositionX(), hero()->getPosition().x, 10.0f);
    ASSERT_TRUE(stage.tickUntil([&] { return arrowOf(node.get())->isSpent(); }, 0.1f));
    EXPECT_FALSE(node->isVisible());
    // The floor may be reported before the hero, and an arrow spent by the first contact must
    // still count for the second. One death, not two, shows that the hit is dealt once.
    EXPECT_EQ(stage.count("player_die"), 1);
    stage.tick();
    EXPECT_TRUE(offStage(node.get()));
}

TEST_F(BowmenTest, ABowmanWhoseAttackEndsWithTheHeroGoneIdlesAndCanShootAtOnce) {
    MapBuilder map = floorMap(200);
    place(map, kBowman, 10, 900, {{"direction", "0"}, {"delay_attack", "5"}, {"move_path", "[]"}});
    loadAndSettle(map);
    // The hero has to outlive the arrows, since the second half of the test needs it as a target
    // again.
    hero()->takeBuff({PlayerBuff::Immortal, 30.0f}, false);
    EnemyBowman* archer = bowman(10);
    ASSERT_TRUE(stage.tickUntil([&] { return archer->_attacking; }, 0.5f));
    ASSERT_TRUE(stage.tickUntil([&] { return !flyingArrows().empty(); }, 1.0f)) << "the arrow leaves at the event";
    // Hidden after the arrow has left but before the attack is over, so the attack ends with
    // nobody in sight.
    heroInvisible(true);
    ASSERT_TRUE(stage.tickUntil([&] { return !archer->_attacking; }, 1.0f));
    EXPECT_EQ(stateOf(archer), State::Idle);
    // The configured pause is 5 seconds, so a value at or below zero shows that it was not
    // started.
    EXPECT_LE(archer->_attackCooldown, 0.0f) << "no pause after an attack at nobody";
    heroInvisible(false);
    stage.advance(0.1f);
    EXPECT_TRUE(archer->_attacking);

    // An attack that ends with the hero still there waits the configured pause.
    ASSERT_TRUE(stage.tickUntil([&] { return !archer->_attacking; }, 1.5f));
    // tickUntil stops on the first tick after the attack, when almost the whole 5 seconds should
    // remain; 4.5 allows for some that have run off.
    EXPECT_GT(archer->_attackCooldown, 4.5f);
}

TEST_F(BowmenTest, TheAmbushBowmanSitsHiddenStandsUpToShootAndHidesAgainLater) {
    MapBuilder map = floorMap(200);
    place(map, kAmbushBowman, 10, 900, {{"direction", "0"}, {"delay_to_active", "1"}, {"delay_to_deactive", "0.5"}});
    ASSERT_TRUE(load(map));
    // The hero is made invisible before time advances, so the archer's first look finds nobody and
    // it stays down.
    heroInvisible(true);
    hero()->takeBuff({PlayerBuff::Immortal, 60.0f}, false);
    stage.advance(0.2f);
    EnemyAmbushBowman* archer = ambusher(10);
    // Hidden behind its cover.
    engine::Sprite* cover = archer->getCoverSprite();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getParent(), stage.mapNode());
    // The cover is placed by its bottom centre, 25 below the archer's position, and belongs to the
    // map, not to the archer's node.
    EXPECT_EQ(cover->getPosition(), archer->getOwner()->getPosition() - engine::Vec2(0, 25));
    EXPECT_EQ(cover->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(cover->getScaleY(), 1.5f);
    EXPECT_EQ(cover->getColor(), engine::Color3B(0, 7, 9));
    EXPECT_TRUE(archer->isHiding());
    EXPECT_FALSE(archer->isActive());
    // Idle covers both sitting behind the cover and standing in sight. The animation and isHiding
    // tell them apart, which is why they are checked together here and again below.
    EXPECT_EQ(stateOf(archer), State::Idle);
    EXPECT_EQ(currentAnimation(archer), "sit");

    // The hero in range: it stands up and shoots, again and again while the hero stays.
    heroInvisible(false);
    stage.tick();
    EXPECT_TRUE(archer->isActive());
    EXPECT_TRUE(archer->_attacking);
    bool satDown = false;
    // Checked on each tick, so that even a single frame of sitting down is caught. Three seconds
    // are far longer than the half second after which it would go down without a target.
    for (float t = 0; t < 3.0f; t += 1.0f / 60.0f) {
        stage.tick();
        satDown = satDown || stateOf(archer) == State::Inactive || !archer->isActive();
    }
    EXPECT_FALSE(satDown) << "never hiding with the hero in range";
    EXPECT_TRUE(stage.played("sfx_archer_atk"));

    // The hero gone: idle in sight when the attack ends, down after the first delay...
    ASSERT_TRUE(stage.tickUntil([&] { return archer->_attacking; }, 1.5f));
    heroInvisible(true);
    ASSERT_TRUE(stage.tickUntil([&] { return !archer->_attacking; }, 1.0f));
    EXPECT_EQ(stateOf(archer), State::Idle);
    EXPECT_EQ(currentAnimation(archer), "idle");
    EXPECT_FALSE(archer->isHiding());
    EXPECT_TRUE(archer->isActive());
    EXPECT_FALSE(archer->isOutOfSightActive());
    // Empties the record so that the sitting sound checked below must come from this retreat.
    stage.clearRecord();
    // The first delay is delay_to_deactive, 0.5 seconds: at 0.45 the archer still stands, and at
    // 0.55 it has begun to sit down.
    stage.advance(0.45f);
    EXPECT_EQ(stateOf(archer), State::Idle);
    stage.advance(0.1f);
    EXPECT_EQ(stateOf(archer), State::Inactive);
    // ...hidden again when it has sat down, and free to look around after the second.
    ASSERT_TRUE(stage.tickUntil([&] { return archer->isHiding(); }, 1.0f));
    EXPECT_FALSE(archer->isActive());
    EXPECT_TRUE(stage.played("sfx_archer_sit"));
    EXPECT_FALSE(archer->isOutOfSightActive());
    // The second delay is delay_to_active, 1 second, counted from the moment it is hidden: not yet
    // over at 0.9, over at 1.1.
    stage.advance(0.9f);
    EXPECT_FALSE(archer->isOutOfSightActive());
    stage.advance(0.2f);
    EXPECT_TRUE(archer->isOutOfSightActive());
    stage.tick();
    EXPECT_EQ(stateOf(archer), State::Idle);
    EXPECT_EQ(currentAnimation(archer), "sit");
}

TEST_F(BowmenTest, AHiddenAmbushBowmanCannotBeHit) {
    MapBuilder map = floorMap(200);
    place(map, kAmbushBowman, 10, 700, {{"direction", "0"}, {"attack_box", "0,0,50,50"}});
    loadAndSettle(map);
    EnemyAmbushBowman* archer = ambusher(10);
    ASSERT_TRUE(archer->isHiding());
    const int hp = archer->getHP();
    hero()->setFaceDirection(true);
    stage.send(EventId::ATTACK);
    stage.advance(1.0f);
    EXPECT_EQ(archer->getHP(), hp) << "the weapon flew through";
    EXPECT_FALSE(archer->isActive());

    // Standing, it is there to be hit.
    archer->setHidingOrIdle(false);
    stage.send(EventId::ATTACK);
    stage.advance(1.0f);
    EXPECT_LT(archer->getHP(), hp);
}

}  // namespace
}  // namespace enemy_tests
