/*
 * Checks what a blow does to an enemy: damage and criticals, slow and poison, blood and text
 * effects, a walker's charge, and death with its rewards. The tests build a HitInfo, pass it to
 * the enemy's hit and then read the enemy's fields, the nodes added to the stage, or the events
 * and sounds the stage has recorded. Most enemies have an empty vision_box, so that what changes
 * comes from the test's own blows. Effects of the blow itself can be read at once, while the end
 * of a death or an animation needs the stage to advance.
 */
#include <cmath>
#include <set>

#include "src/enemies/EnemyLumberjack.h"
#include "src/objects/ObjectComponent.h"
#include "src/progression/QuestManager.h"
#include "src/progression/SkinManager.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemy_tests {
namespace {

// A lumberjack that counts as a boss.
class TestBoss : public EnemyLumberjack {
public:
    ENGINE_CREATE_FUNC(TestBoss)
    bool isBoss() override { return true; }
};
// The map object type that the fixture's constructor ties to TestBoss, so a map can place one like
// any other enemy.
constexpr int kTestBoss = 296;

class EnemyHitTest : public EnemyStageTest {
protected:
    // The type has to be registered before a map is loaded, because loading is what creates the
    // enemies from their type numbers.
    EnemyHitTest() { EnemyManager::addNewEnemyHandler(kTestBoss, createMapObject<TestBoss>); }

    // The other fields of the hit keep their defaults; tests that need a critical, a slow or
    // poison set them on the returned copy.
    static HitInfo blow(int damage, int type = HitType::Sword) {
        HitInfo hit;
        hit.damage = damage;
        hit.hitType = type;
        return hit;
    }
    // A lumberjack near the hero that sees nothing (so nothing but the test moves it).
    void loadOne(const Properties& properties = {}, int type = kLumberjack) {
        Properties all{{"vision_box", ""}};
        // The properties are appended, not merged, so a second "vision_box" passed in would stand
        // beside the empty one instead of replacing it.
        all.insert(all.end(), properties.begin(), properties.end());
        MapBuilder map = floorMap(200);
        place(map, type, 10, 700, all);
        loadAndSettle(map);
    }
    // The hit is taken by value, so a test can pass a temporary or use one HitInfo for several
    // blows without an earlier blow changing it. A point left at zero means that the place of the
    // blow is not given.
    void strike(EnemyAI* enemy, HitInfo hit, const engine::Vec2& point = engine::Vec2::ZERO) { enemy->hit(hit, point); }
    // Returns the progress of the first chapter quest of type 3 whose target is 101, the
    // lumberjack's type, or -1 if there is none. Tests compare it before and after a kill, as its
    // starting value is not fixed here.
    static int killProgress() {
        QuestManager* quests = QuestManager::getInstance();
        if (quests->chapterQuests.empty()) quests->init();
        for (const QuestInfo& quest : quests->chapterQuests) {
            // A quest may have no target value, so its type is checked before it is read as a
            // number.
            if (quest.type == 3 && quest.target.getType() != engine::Value::Type::NONE && quest.target.asInt() == 101) {
                return quest.progress;
            }
        }
        return -1;
    }
};

// The blow is critical when the roll is below the chance. At a chance of 50, a roll of 49 is
// critical and 50 is not; a chance of 0.5 still succeeds on a roll of 0, so it is not cut down to
// a whole number.
TEST_F(EnemyHitTest, ACriticalIsAChanceAboveARollFrom0To99) {
    loadOne({{"hp", "100"}});
    EnemyAI* lumberjack = enemy(10);
    struct Case {
        float chance;
        int roll;  // -1: nothing forced
        bool critical;
    };
    for (const Case& c : {Case{0, 0, false}, Case{100, 99, true}, Case{50, 49, true}, Case{50, 50, false},
                          Case{0.5f, 0, true}, Case{100, -1, true}}) {
        SCOPED_TRACE(c.chance);
        lumberjack->setHP(100);
        // A forced roll that a case did not use up would otherwise decide the next case's blow.
        engine::RandomEngine::getInstance().clearQueued();
        if (c.roll >= 0) engine::RandomEngine::getInstance().queueInt(c.roll);
        HitInfo hit = blow(10);
        hit.criticalChance = c.chance;
        hit.criticalMultiplier = 3.0f;
        strike(lumberjack, hit);
        // A critical takes 10 * 3 = 30 of the 100 hit points, a plain blow 10.
        EXPECT_EQ(lumberjack->getHP(), c.critical ? 70 : 90);
    }
}

TEST_F(EnemyHitTest, AThrownWeaponsCriticalKillsAnyEnemyButOnlyMultipliesOnABoss) {
    MapBuilder map = floorMap(200);
    place(map, kLumberjack, 10, 700, {{"hp", "1000"}, {"vision_box", ""}});
    place(map, kTestBoss, 11, 1000, {{"hp", "1000"}, {"vision_box", ""}});
    loadAndSettle(map);
    HitInfo hit = blow(10, HitType::ThrownWeapon);
    hit.criticalChance = 100;
    hit.criticalMultiplier = 2.0f;
    const engine::Vec2 point(690, 170);
    strike(enemy(10), hit, point);
    // Damage alone would be 10 * 2 = 20 of 1000 hit points, so only the kill rule for thrown
    // criticals can bring it to 0 or below.
    EXPECT_LE(enemy(10)->getHP(), 0);
    EXPECT_TRUE(enemy(10)->_deathStarted);
    EXPECT_EQ(stage.count("enemy_die"), 1);
    const auto texts = skeletonsWith(stage.mapNode(), "critical");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->getPosition(), point);
    EXPECT_EQ(texts[0]->getLocalZOrder(), 1000);
    EXPECT_TRUE(stage.played("sfx_impact_human_shuriken"));

    strike(enemy(11), hit, engine::Vec2(990, 170));
    // The boss loses just the multiplied damage, 1000 - 20 = 980, which it reports as the fraction
    // 0.98.
    EXPECT_EQ(enemy(11)->getHP(), 980);
    EXPECT_EQ(skeletonsWith(stage.mapNode(), "critical").size(), 1u) << "no critical text over a boss";
    EXPECT_FLOAT_EQ(stage.last("update_boss_hp").asFloat(), 0.98f);

    stage.advance(1.0f);
    EXPECT_TRUE(skeletonsWith(stage.mapNode(), "critical").empty()) << "the text goes when it has played";
}

TEST_F(EnemyHitTest, ASlowHoldsForOneSecondAndIsNotRenewed) {
    // A walker struck from behind charges, and the charge's own speed would hide the slow. With a
    // charge_speed of 0, the velocities read below are those of the walk.
    loadOne({{"move_speed", "100"}, {"charge_speed", "0"}});
    EnemyAI* lumberjack = enemy(10);
    ASSERT_EQ(stateOf(lumberjack), State::Move);
    stage.tick();
    EXPECT_FLOAT_EQ(std::fabs(lumberjack->getVelocity().x), 100.0f);
    HitInfo hit = blow(1);
    hit.slowChance = 100;
    hit.slowAmount = 40;
    strike(lumberjack, hit);
    // One second is 60 frames, so frame 58 lies just inside the first slow and frame 64 just past
    // it. If the blow at frame 30 renewed the slow, it would last until about frame 90 and the
    // check after the loop would fail.
    for (int frame = 1; frame <= 64; ++frame) {
        stage.tick();
        if (frame == 30) {
            HitInfo harder = hit;
            harder.slowAmount = 80;
            strike(lumberjack, harder);
        }
        if (frame == 58) {
            // A slow of 40 leaves 60 percent of the speed of 100; the harder one would have left
            // 20.
            EXPECT_FLOAT_EQ(std::fabs(lumberjack->getVelocity().x), 60.0f) << "still the first slow";
        }
    }
    EXPECT_FLOAT_EQ(std::fabs(lumberjack->getVelocity().x), 100.0f) << "over after one second from the first";

    HitInfo never = hit;
    never.slowChance = 0;
    strike(lumberjack, never);
    stage.tick();
    EXPECT_FLOAT_EQ(std::fabs(lumberjack->getVelocity().x), 100.0f);
}

TEST_F(EnemyHitTest, PoisonTintsOnceAndOnlyHeavyHitsShowAPoisonedSplash) {
    loadOne({{"hp", "1000"}});
    EnemyAI* lumberjack = enemy(10);
    engine::Node* node = lumberjack->getOwner();
    HitInfo poison = blow(10);
    poison.poison = 1.0f;
    strike(lumberjack, poison);
    EXPECT_TRUE(lumberjack->_poisoned);
    EXPECT_TRUE(skeletonsWith(node, "effect").empty()) << "the first poisoned hit shows no blood";
    spine::SkeletonAnimation* body = lumberjack->getAnimation()->getCurrentSpine();
    ASSERT_NE(body, nullptr);
    // The tint is sampled at 0.25, 0.75 and 1.25 s and comes out green, white and green, so it has
    // to return after it has faded once.
    stage.advance(0.25f);
    EXPECT_EQ(body->getColor(), engine::Color3B(87, 226, 45));
    stage.advance(0.5f);
    EXPECT_EQ(body->getColor(), engine::Color3B::WHITE);
    stage.advance(0.5f);
    EXPECT_EQ(body->getColor(), engine::Color3B(87, 226, 45)) << "it blinks for good";

    // 39 is the strongest blow still counted as light, and the poisoned one of 10 is light too;
    // the 40 below is the first that splashes.
    strike(lumberjack, blow(39));
    strike(lumberjack, poison);
    EXPECT_TRUE(skeletonsWith(node, "effect").empty()) << "light hits on a poisoned enemy show nothing";
    strike(lumberjack, blow(40), node->getPosition() + engine::Vec2(0, 100));
    const auto splashes = skeletonsWith(node, "effect");
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_EQ(splashes[0]->getColor(), engine::Color3B(39, 150, 1));
    // The splash is a child of the enemy, so a blow 100 px above the enemy's position gives a
    // local height of 100.
    EXPECT_FLOAT_EQ(splashes[0]->getPositionY(), 100.0f);
    lumberjack->getAnimation()->disableAnimToxic();
    EXPECT_EQ(body->getColor(), engine::Color3B::WHITE);
    // White alone could be a moment of the blink, so this also checks that no action is left to
    // tint the body again.
    EXPECT_EQ(body->getNumberOfRunningActions(), 0u);
}

TEST_F(EnemyHitTest, APlainHitSplashesBloodAtTheHeightItLanded) {
    loadOne({{"hp", "100"}});
    engine::Node* node = enemy(10)->getOwner();
    strike(enemy(10), blow(1));
    strike(enemy(10), blow(1), node->getPosition() + engine::Vec2(5, 30));
    const auto splashes = skeletonsWith(node, "effect");
    ASSERT_EQ(splashes.size(), 2u);
    // The placed body is 140 px high, and half of that is 70.
    EXPECT_FLOAT_EQ(splashes[0]->getPositionY(), 70.0f) << "half the body without a point";
    EXPECT_FLOAT_EQ(splashes[1]->getPositionY(), 30.0f);
    EXPECT_EQ(splashes[0]->getColor(), engine::Color3B::WHITE);
    // The splashes remove themselves once their animation has played.
    stage.advance(0.6f);
    EXPECT_TRUE(skeletonsWith(node, "effect").empty());
}

// One damaged effect skeleton: the name of the case, the file it replaces and what is put in that
// file.
struct MissingHitArtCase {
    const char* name;
    const char* skeleton;
    const char* content;  // the skeleton file as shipped
};

// GoogleTest finds this overload by its name and prints the case's name in messages instead of the
// raw bytes of the struct.
void PrintTo(const MissingHitArtCase& c, std::ostream* out) { *out << c.name; }

class MissingHitArtTest : public EnemyHitTest, public ::testing::WithParamInterface<MissingHitArtCase> {
protected:
    // Counts skeletons whatever animations they have. skeletonsWith would pass over the damaged
    // ones, which lack the animation it looks for, so one left on the node would go unnoticed.
    static int skeletonsOn(engine::Node* node) {
        int count = 0;
        for (engine::Node* child : node->getChildren()) {
            if (dynamic_cast<spine::SkeletonAnimation*>(child)) ++count;
        }
        return count;
    }
};

TEST_P(MissingHitArtTest, HitsAndCriticalKillsGoOnWithoutTheSplashOrTheText) {
    // The damaged file has to be in place before the map loads and the effects are asked for.
    engine.writeResource(std::string("anims/") + GetParam().skeleton + ".json", GetParam().content);
    MapBuilder map = floorMap(200);
    place(map, kLumberjack, 10, 700, {{"hp", "100"}, {"vision_box", ""}});
    loadAndSettle(map);
    engine::Node* node = enemy(10)->getOwner();
    // The enemy's own body and anything already on the map are skeletons too, so the counts are
    // taken first and only the increase is compared.
    const int onEnemy = skeletonsOn(node);
    const int onMap = skeletonsOn(stage.mapNode());

    strike(enemy(10), blow(10), node->getPosition() + engine::Vec2(0, 30));
    EXPECT_EQ(enemy(10)->getHP(), 90);
    HitInfo critical = blow(10, HitType::ThrownWeapon);
    critical.criticalChance = 100;
    critical.criticalMultiplier = 2.0f;
    strike(enemy(10), critical, engine::Vec2(690, 170));
    EXPECT_TRUE(enemy(10)->_deathStarted) << "a thrown critical still kills";
    EXPECT_EQ(stage.count("enemy_die"), 1);
    const bool blood = std::string(GetParam().skeleton) == "effect_blood";
    // Both blows splash when the blood can play, which makes 2; the critical text comes from the
    // second blow alone, which makes 1.
    EXPECT_EQ(skeletonsOn(node) - onEnemy, blood ? 0 : 2) << "only the splashes that can play";
    EXPECT_EQ(skeletonsOn(stage.mapNode()) - onMap, blood ? 1 : 0) << "only the text that can play";
    stage.advance(1.0f);  // the death plays out
    EXPECT_EQ(stage.count("enemy_die"), 1);
}

// Each of the two effects is damaged in two ways: a skeleton that has a root bone but no
// animations, and an empty object. The function at the end turns the case names into test names,
// which GoogleTest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingHitArtTest,
    ::testing::Values(
        MissingHitArtCase{"bloodWithoutAnimation", "effect_blood",
                          R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}]})"},
        MissingHitArtCase{"bloodUnreadable", "effect_blood", "{}"},
        MissingHitArtCase{"criticalWithoutAnimation", "text_critical",
                          R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}]})"},
        MissingHitArtCase{"criticalUnreadable", "text_critical", "{}"}),
    [](const ::testing::TestParamInfo<MissingHitArtCase>& info) { return std::string(info.param.name); });

TEST_F(EnemyHitTest, AWalkerHitFromBehindTurnsAndCharges) {
    MapBuilder map = floorMap(200);
    place(map, kLumberjack, 10, 500, {{"vision_box", ""}});
    // With an empty move_path this one stands still, which makes it the guard that the last part
    // compares with the walker.
    place(map, kLumberjack, 11, 800, {{"vision_box", ""}, {"move_path", "[]"}});
    loadAndSettle(map);
    EnemyAI* walker = enemy(10);
    // The hero is at 200 and the walker near 500, so facing right puts the hero behind it.
    walker->setFaceDirection(true);
    ASSERT_EQ(stateOf(walker), State::Move);
    // Drops the sounds recorded while the map settled, so the run sound checked below must come
    // from the blow.
    stage.clearRecord();
    strike(walker, blow(1));
    EXPECT_FALSE(walker->getFaceDirection()) << "facing the hero behind it";
    EXPECT_TRUE(walker->_charging);
    // No tick has run since the blow, so the timer still holds its full 2 s.
    EXPECT_FLOAT_EQ(walker->_chargeTimer, 2.0f);
    EXPECT_EQ(stateOf(walker), State::Run);
    EXPECT_TRUE(stage.played("sfx_soldier_run1") || stage.played("sfx_soldier_run2"));
    stage.tick();
    EXPECT_FLOAT_EQ(walker->getVelocity().x, -220.0f);

    EnemyAI* guard = enemy(11);
    ASSERT_EQ(stateOf(guard), State::Idle);
    strike(guard, blow(1));
    EXPECT_FALSE(guard->_charging) << "only a walker charges";
}

TEST_F(EnemyHitTest, ABossReportsItsHitPointsAsAFractionFromZero) {
    MapBuilder map = floorMap(200);
    place(map, kTestBoss, 10, 700, {{"hp", "10"}, {"vision_box", ""}});
    place(map, kTestBoss, 11, 1000, {{"hp", "0"}, {"vision_box", ""}});
    loadAndSettle(map);
    strike(enemy(10), blow(4));
    // 10 - 4 leaves 6 of 10 hit points. The next blow takes them to -5, but the reported fraction
    // stops at 0.
    EXPECT_FLOAT_EQ(stage.last("update_boss_hp").asFloat(), 0.6f);
    strike(enemy(10), blow(11));
    EXPECT_EQ(enemy(10)->getHP(), -5);
    EXPECT_FLOAT_EQ(stage.last("update_boss_hp").asFloat(), 0.0f);
    EXPECT_EQ(stage.count("diable_btn_pause"), 1);
    EXPECT_EQ(stage.count("enemy_die"), 0) << "a boss pays out when its death has played";

    // With a maximum of 0 the fraction cannot be a plain division, since 0 / 0 is not a number; it
    // has to come out as 0.
    EXPECT_FLOAT_EQ(enemy(11)->getHPPercent(), 0.0f) << "no hit points configured";
    strike(enemy(11), blow(1));
    // Two reports came from the first boss and one from the second.
    EXPECT_EQ(stage.events("update_boss_hp").size(), 3u);
    EXPECT_FLOAT_EQ(stage.last("update_boss_hp").asFloat(), 0.0f);

    stage.advance(1.0f);
    // Both bosses were killed above, and each pays out once its death has played.
    EXPECT_EQ(stage.count("enemy_die"), 2);
    ASSERT_EQ(stage.events("show_boss_hp").size(), 2u);
    EXPECT_FALSE(stage.last("show_boss_hp").asBool());
}

TEST_F(EnemyHitTest, ABossWhoseSkeletonLacksADeathStillPaysOut) {
    loadOne({{"hp", "3"}, {"animation", ""}}, kTestBoss);
    strike(enemy(10), blow(5));
    // A single tick is enough for the payout here, as there is no death animation to wait for; the
    // next tick takes the enemy off the stage.
    stage.tick();
    EXPECT_EQ(stage.count("show_boss_hp"), 1);
    EXPECT_EQ(stage.count("enemy_die"), 1);
    stage.tick();
    EXPECT_EQ(stage.object(10), nullptr);
}

TEST_F(EnemyHitTest, AKillWithoutGoldStillCounts) {
    loadOne({{"gold_drop", "[0, 0]"}});
    const int before = killProgress();
    // A -1 would mean that no quest counts lumberjacks, and the comparison after the kill would
    // prove nothing.
    ASSERT_GE(before, 0);
    strike(enemy(10), blow(100));
    EXPECT_EQ(stage.count("enemy_die"), 1);
    EXPECT_EQ(killProgress(), before + 1);
    // Type 9 is the dropped gold and type 10 the dropped gem, so neither may appear when the gold
    // range is [0, 0].
    EXPECT_TRUE(objectsOfType(9).empty());
    EXPECT_TRUE(objectsOfType(10).empty());
}

TEST_F(EnemyHitTest, AnEnemyDiesOncePerLifeHoweverManyBlowsLandInTheStep) {
    loadOne({{"hp", "10"}, {"gold_drop", "[4, 4]"}});
    EnemyAI* lumberjack = enemy(10);
    const int before = killProgress();
    stage.clearRecord();
    // Two contacts of one step: the first kills at exactly 0 hit points.
    strike(lumberjack, blow(10));
    strike(lumberjack, blow(10));
    lumberjack->onEnemyDie();  // a dropping ground lands on it too
    // The second blow is ignored altogether; had it counted, the hit points would be -10.
    EXPECT_EQ(lumberjack->getHP(), 0);
    EXPECT_EQ(stage.count("enemy_die"), 1);
    EXPECT_EQ(objectsOfType(9).size(), 1u);
    EXPECT_EQ(killProgress(), before + 1);
    const auto sounds = stage.sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sfx_soldier_die"), 1);

    stage.tick();
    // Box2D does not allow a body to be destroyed while the world is stepping, and blows can
    // arrive from contacts in that step, so the body is still there until the tick.
    EXPECT_EQ(lumberjack->getBody(), nullptr) << "the body goes after the step";
    EXPECT_TRUE(lumberjack->isDead());
    EXPECT_FALSE(lumberjack->getAttackBox()->isActive());
    EXPECT_TRUE(stage.tickUntil([&] { return stage.object(10) == nullptr; }, 1.5f)) << "the death plays, then it goes";
}

TEST_F(EnemyHitTest, GemsDropByTheEquippedWeaponsRateAndRange) {
    struct Case {
        float rate;
        std::vector<int> range;
        bool gem;
    };
    // The range works in either order and with two equal ends, but it needs exactly two numbers:
    // three or none give no gem even at a rate of 100, and a rate of 0 gives none with a good
    // range.
    for (const Case& c : {Case{100, {3, 1}, true}, Case{100, {2, 2}, true}, Case{0, {1, 3}, false},
                          Case{100, {1, 2, 3}, false}, Case{100, {}, false}}) {
        SCOPED_TRACE(c.range.size());
        // Each case gets its own stage, so gold and gems from an earlier case cannot be counted
        // again.
        testing_support::StageHarness fresh(engine);
        fresh.cameraFollows = false;
        // This is a reference to the equipped weapon's own data, so the two assignments change
        // what the kill below reads.
        ShurikenInfo& weapon = SkinManager::getInstance()->getCurrentSkinShuriken();
        weapon.gemRate = c.rate;
        weapon.gemDrop = c.range;
        MapBuilder map = floorMap(200);
        place(map, kLumberjack, 10, 700, {{"vision_box", ""}, {"hp", "1"}, {"gold_drop", "[6, 6]"}});
        ASSERT_TRUE(fresh.loadMapXml(map.xml()));
        fresh.advance(0.2f);
        auto* lumberjack = fresh.object(10)->getComponent<EnemyAI>(PhysicsComponent::kName);
        HitInfo hit = blow(5);
        lumberjack->hit(hit, engine::Vec2::ZERO);
        const engine::Vec2 death = lumberjack->_deathPosition;
        // No tick has run since the blow, so the dead enemy and its node are still there to be
        // read.
        const int z = lumberjack->getOwner()->getLocalZOrder();
        std::vector<engine::Node*> golds, gems;
        for (engine::Node* child : fresh.mapNode()->getChildren()) {
            auto* config = child->getComponent<ConfigComponent>(ConfigComponent::kName);
            if (config && config->getType() == 9) golds.push_back(child);
            if (config && config->getType() == 10) gems.push_back(child);
        }
        ASSERT_EQ(golds.size(), 1u);
        auto* gold = golds[0]->getComponent<ConfigComponent>(ConfigComponent::kName);
        EXPECT_EQ(gold->getInt("gold_drop", 0), 6);
        // The gold is 32 px wide and starts 16 px left of the death position, which centres it
        // there; the gem starts at +16, directly to its right.
        EXPECT_EQ(gold->getPosition(), death + engine::Vec2(-16, 0));
        EXPECT_EQ(gold->getSize(), engine::Size(32, 32));
        EXPECT_EQ(golds[0]->getLocalZOrder(), z + 1);
        ASSERT_EQ(gems.size(), c.gem ? 1u : 0u);
        // Cases without a gem stop here, since gems is empty and the range may have no elements to
        // index.
        if (!c.gem) continue;
        auto* gem = gems[0]->getComponent<ConfigComponent>(ConfigComponent::kName);
        const int amount = gem->getInt("gem_drop", 0);
        // The smaller and larger ends are picked out because {3, 1} is a valid range too and must
        // give 1 to 3.
        EXPECT_GE(amount, std::min(c.range[0], c.range[1]));
        EXPECT_LE(amount, std::max(c.range[0], c.range[1]));
        EXPECT_EQ(gem->getPosition(), death + engine::Vec2(16, 0));
        EXPECT_EQ(gems[0]->getLocalZOrder(), z + 2);
    }
}

}  // namespace
}  // namespace enemy_tests
