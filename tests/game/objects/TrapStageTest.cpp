/*
 * Loads the map assets/maps/1_3.tmx and examines it twice: once as data, once as play. The data
 * test groups the trap components by type and looks for the properties and activation states that
 * each kind should show. The play test drives the hero with input events in one chain, where each
 * wait sets up the next step: checkpoint, lever, fire, death, revival, gate. Both tests depend on
 * the map's own layout, so moving an object or changing an id there can break them.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "src/objects/FlameFountain.h"
#include "src/objects/PlayerAnimation.h"
#include "src/objects/TrapComponent.h"
#include "src/world/ConfigComponent.h"
#include "tests/game/objects/TrapFixture.h"

namespace objects_tests {
namespace {

constexpr ObjectType kCheckpoint = 2;
constexpr ObjectType kEndGate = 3;
constexpr ObjectType kLever = 12;
constexpr ObjectType kActivationBox = 13;

class TrapStageTest : public TrapTest {
protected:
    bool loadTrapStage() { return stage.loadMap(testing_support::TestEngine::sourcePath("assets/maps/1_3.tmx")); }
    // Every trap of the map by its type.
    std::map<int, std::vector<TrapComponent*>> trapsByType() const {
        std::map<int, std::vector<TrapComponent*>> traps;
        for (engine::Node* child : stage.mapNode()->getChildren()) {
            auto* trap = child->getComponent<TrapComponent>(PhysicsComponent::kName);
            // Nodes without a trap or without a config are left out, so has() and the conditions
            // below can use getConfig() without a null check.
            if (trap && trap->getConfig()) traps[trap->getConfig()->getType()].push_back(trap);
        }
        return traps;
    }
    static bool has(const TrapComponent* trap, const char* property) {
        return ConfigComponent::keyExist(property, trap->getConfig()->getProperties());
    }
    // Reads track 0 of the hero's current skeleton. A missing component, skeleton or track entry
    // gives an empty string, so a comparison fails instead of the test crashing.
    std::string bodyAnimation() const {
        auto* animation = stage.heroComponent<PlayerAnimation>(SpineComponent::kName);
        spine::SkeletonAnimation* skeleton = animation ? animation->getCurrentSpine() : nullptr;
        spine::TrackEntry* body = skeleton ? skeleton->getCurrent(0) : nullptr;
        return body ? body->getAnimationName() : std::string();
    }
    // Frame of the first recorded event with this name, or -1 when none was recorded.
    int firstFrameOf(const std::string& event) const {
        const auto found = stage.events(event);
        return found.empty() ? -1 : found.front().frame;
    }
};

TEST_F(TrapStageTest, TheTrapStageHoldsEveryTrapWithWhatItsClassReads) {
    ASSERT_TRUE(loadTrapStage());
    const auto traps = trapsByType();
    for (int type = 50; type <= 67; ++type) {
        if (type == 52) continue;
        EXPECT_FALSE(traps.count(type) == 0) << "no trap of type " << type;
    }
    // Tells whether at least one trap of a type meets a condition. A type absent from the map
    // gives false, so the expectation fails without an exception.
    auto any = [&](int type, auto condition) {
        auto found = traps.find(type);
        if (found == traps.end()) return false;
        return std::any_of(found->second.begin(), found->second.end(), condition);
    };
    // Spikes in their four forms: along the floor, up a wall, flipped, turned.
    EXPECT_TRUE(any(50, [](TrapComponent* t) { return !has(t, "direction") && !has(t, "rotate") && !has(t, "rotation"); }));
    EXPECT_TRUE(any(50, [](TrapComponent* t) { return t->getConfig()->getSize().height > t->getConfig()->getSize().width; }));
    // The default of 1 keeps a spike with no direction property from counting as flipped.
    EXPECT_TRUE(any(50, [](TrapComponent* t) { return t->getConfig()->getInt("direction", 1) < 0; }));
    EXPECT_TRUE(any(50, [](TrapComponent* t) { return has(t, "rotate"); }));
    EXPECT_TRUE(any(50, [](TrapComponent* t) { return has(t, "rotation"); }));
    EXPECT_TRUE(any(56, [](TrapComponent* t) { return !t->getConfig()->getVectorPoint("points").empty(); }));
    // Paths going round and back and forth, with pauses; a saw on its orbit.
    for (int type : {62, 64, 66}) EXPECT_TRUE(any(type, [](TrapComponent* t) { return has(t, "path"); })) << type;
    // A missing direction reads as 0 here and on the next line, so a trap of type 64 may leave it
    // out while one of type 66 has to state 1.
    EXPECT_TRUE(any(64, [](TrapComponent* t) { return t->getConfig()->getInt("direction", 0) == 0 && has(t, "delay"); }));
    EXPECT_TRUE(any(66, [](TrapComponent* t) { return t->getConfig()->getInt("direction", 0) == 1 && has(t, "delay"); }));
    EXPECT_TRUE(any(62, [](TrapComponent* t) { return t->getConfig()->getFloat("radius_path", 0) > 0; }));
    for (int type : {61, 65}) EXPECT_TRUE(any(type, [](TrapComponent* t) { return has(t, "start_at"); })) << type;
    // The boulder and the first fountain wait for their box and lever.
    EXPECT_TRUE(any(58, [](TrapComponent* t) { return !t->isActivated(); }));
    EXPECT_TRUE(any(51, [](TrapComponent* t) { return !t->isActivated(); }));
    EXPECT_TRUE(any(51, [](TrapComponent* t) { return t->getConfig()->getBool("change_color", false); }));
    // Torches facing both ways.
    EXPECT_TRUE(any(54, [](TrapComponent* t) { return t->getConfig()->getInt("direction", 1) == -1; }));
    // A torch without a direction counts as 1, so only the torch facing the other way must carry
    // the property.
    EXPECT_TRUE(any(54, [](TrapComponent* t) { return t->getConfig()->getInt("direction", 1) == 1; }));
    EXPECT_GE(traps.at(55).size(), 2u);
}

// The stage played: the hero walks past the first checkpoint, a thrown weapon turns the lever that
// wakes the fountain, and the hero walks into its fire; revived at the checkpoint with an immortal
// item, it runs the rest of the stage to the gate.
TEST_F(TrapStageTest, ALeverWakesTheFountainWhoseFireKillsThenTheHeroRevivesAndWins) {
    // Without a handler for these types the chain below could not run, so the test is skipped
    // before the map is loaded.
    for (ObjectType type : {kCheckpoint, kEndGate, kLever, kActivationBox}) {
        if (!ObjectManager::getInstance()->hasHandler(type)) GTEST_SKIP() << "the stage needs map objects of type " << type;
    }
    ASSERT_TRUE(loadTrapStage());
    ASSERT_NE(hero(), nullptr);
    // 7 is the fountain's object id in this map.
    engine::Node* fountainNode = stage.object(7);
    ASSERT_NE(fountainNode, nullptr);
    auto* fountain = fountainNode->getComponent<FlameFountain>(PhysicsComponent::kName);
    ASSERT_NE(fountain, nullptr);

    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([&] { return hero()->getPosition().x >= 560; }, 5.0f));
    stage.send(EventId::STOP_MOVE);
    ASSERT_TRUE(stage.saw("check_point"));
    // Kept now because the record is cleared before the hero dies, and the place of revival is
    // compared with this point.
    const engine::Vec2 checkpoint = ConfigComponent::pointFromValue(stage.last("check_point"));
    stage.advance(0.3f);
    // The fountain must still be asleep here, or its activation below would prove nothing about
    // the lever.
    ASSERT_FALSE(fountain->isActivated());

    // With no enemy in front of the hero, an attack throws the weapon instead of swinging the
    // sword.
    stage.send(EventId::ATTACK);
    ASSERT_TRUE(stage.tickUntil([&] { return fountain->isActivated(); }, 2.0f)) << "the thrown weapon turned the lever";
    // Being activated and burning are separate states. The hero waits for the flames, since
    // walking on earlier could take it past the fountain unhurt.
    ASSERT_TRUE(stage.tickUntil([&] { return fountain->isBurning(); }, 2.0f));
    // Starts a new record, so that the sounds and events checked next belong to the death and the
    // revival and not to the start of the stage.
    stage.clearRecord();
    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([&] { return hero()->isPlayerDie(); }, 3.0f)) << "the hero walked into the fire";
    EXPECT_EQ(bodyAnimation(), "die_fire");
    EXPECT_TRUE(stage.played("sfx_die_fire"));
    EXPECT_EQ(stage.count("player_die"), 1);

    ASSERT_TRUE(stage.tickUntil([&] { return stage.saw("show_control"); }, 8.0f)) << "revived";
    EXPECT_NEAR(hero()->getPosition().x, checkpoint.x, 2);
    EXPECT_GT(firstFrameOf("show_control"), firstFrameOf("player_end_anim_die"));
    EXPECT_EQ(stage.deaths, 1);

    // The buff's 90 outlasts the limits of 60 for the run and 5 for the win, so it does not run
    // out on the way.
    hero()->takeBuff({PlayerBuff::Immortal, 90.0f}, true);
    stage.send(EventId::MOVE_RIGHT);
    // Running right, jumping where something holds the hero back, until the gate takes over.
    float lastX = stage.hero()->getPositionX();
    int stuckFrames = 0;
    // Progress is measured from frame to frame: a gain of half a pixel or less, or a step back,
    // counts as stuck. The hero jumps at the 10th and 30th stuck frame. At the 61st the count
    // returns to 0, so the next jump comes 10 frames later, at the 71st, and the attempts repeat
    // until the gate is reached or the limit ends the wait.
    ASSERT_TRUE(stage.tickUntil(
        [&] {
            if (stage.saw("end_point")) return true;
            const float x = stage.hero()->getPositionX();
            stuckFrames = x > lastX + 0.5f ? 0 : stuckFrames + 1;
            lastX = x;
            if (stuckFrames == 10 || stuckFrames == 30) stage.send(EventId::JUMP);
            if (stuckFrames > 60) stuckFrames = 0;
            return false;
        },
        60.0f))
        << "stopped at x " << stage.hero()->getPositionX();
    // The end_point event only marks that the gate was reached; the win follows later, so it has a
    // wait of its own.
    ASSERT_TRUE(stage.tickUntil([&] { return stage.won; }, 5.0f));
    EXPECT_EQ(stage.count("end_point"), 1);
    EXPECT_LT(firstFrameOf("end_point"), firstFrameOf("victory"));
    // Still the one death by fire: the run to the gate added none.
    EXPECT_EQ(stage.deaths, 1);
}

}  // namespace
}  // namespace objects_tests
