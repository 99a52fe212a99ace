/*
 * Puts a ghost on a small map and checks which kind it becomes, when it is shown, how it takes the
 * hero's death and what a tap on it brings. loadGhost builds the floor, places the ghost and lets
 * the stage settle; the tests then change a setting, the hero or the video, let frames pass and
 * look at the ghost again. The token count is a stored setting that decides whether a checkpoint
 * ghost shows, so it has to be set back between tests and between the rounds of one test.
 */
#include "src/enemies/EnemyGhost.h"

#include <gtest/gtest.h>

#include "spine/SkeletonAnimation.h"
#include "src/enemies/EnemyAnimation.h"
#include "src/enemies/EnemyState.h"
#include "src/scene/GameLayer.h"
#include "tests/game/enemies/SupporterFixture.h"

namespace supporter_tests {
namespace {

constexpr int kGhost = 112;
constexpr int kGhostId = 60;
constexpr float kGhostX = 600.0f;
constexpr float kGhostY = 200.0f;
constexpr float kBodyWidth = 70.0f;

class GhostTest : public SupporterTest {
protected:
    GhostTest() { settings().setIntegerForKey("amount_token", 0); }
    // Both settings are put back even when a test leaves early on a failed ASSERT, so its values
    // do not decide whether the next ghost shows.
    ~GhostTest() override {
        settings().setIntegerForKey("amount_token", 0);
        settings().setBoolForKey("disable_enemy", false);
    }

    // The function has to stay void because ASSERT_NE returns without a value; a failure ends this
    // helper, not the test that called it.
    void loadGhost(const Properties& properties = {}) {
        MapBuilder map = floorMap();
        place(map, kGhost, kGhostId, kGhostX, kBodyWidth, properties, kGhostY);
        loadAndSettle(map);
        ASSERT_NE(ghost(), nullptr);
    }
    // Looked up by id at each call, so after freshStage it finds the new ghost instead of keeping
    // a pointer to the old one.
    EnemyGhost* ghost() const { return supporter<EnemyGhost>(kGhostId); }
    engine::Node* node() const { return stage().object(kGhostId); }
    // A missing skeleton or an empty track 0 gives an empty string, so a comparison with a name
    // fails instead of crashing.
    static std::string animationOf(spine::SkeletonAnimation* skeleton) {
        spine::TrackEntry* entry = skeleton ? skeleton->getCurrent(0) : nullptr;
        return entry ? entry->getAnimationName() : std::string();
    }
    void tapGhost() { tapNode(ghost()->getTapButton()); }
    // The frame after the change gives the ghost its chance to act on the new count before the
    // test looks.
    void setTokens(int tokens) {
        settings().setIntegerForKey("amount_token", tokens);
        stage().tick();
    }
};

TEST_F(GhostTest, WhatItHoldsComesFromItsPropertiesOrItsName) {
    struct Case {
        const char* what;
        Properties properties;
        bool checkpoint, immortal;
        const char* idle;
        const char* item;
        bool shown;
    };
    // With no tokens a checkpoint ghost starts hidden unless a trigger made it. With both flags
    // set, isImmortalKind stays true but the checkpoint look wins. The mark in the name is matched
    // by case: ghost_CP_1 makes a checkpoint ghost, ghost_cp a life ghost.
    const Case cases[] = {
        {"a _CP name alone", {{"name", "ghost_CP_1"}}, true, false, "idle_checkpoint", "item_checkpoint", false},
        {"check_point", {{"check_point", "true"}}, true, false, "idle_checkpoint", "item_checkpoint", false},
        {"made by a trigger", {{"check_point", "true"}, {"create_by_trigger", "true"}}, true, false,
         "idle_checkpoint", "item_checkpoint", true},
        {"both", {{"check_point", "true"}, {"immortal", "true"}}, true, true, "idle_checkpoint", "item_checkpoint", false},
        {"immortal", {{"immortal", "true"}}, false, true, "idle_shield", "item_immortal", true},
        {"a name without the mark", {{"name", "ghost_cp"}}, false, false, "idle_life", "item_life", true},
        {"life", {}, false, false, "idle_life", "item_life", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshStage();
        loadGhost(c.properties);
        EXPECT_EQ(ghost()->isCheckpointKind(), c.checkpoint);
        EXPECT_EQ(ghost()->isImmortalKind(), c.immortal);
        EXPECT_EQ(ghost()->getState()->getState(), State::Idle);
        EXPECT_EQ(animationOf(ghost()->getAnimation()->getCurrentSpine()), c.idle);
        EXPECT_EQ(animationOf(ghost()->getItems()), c.item);
        EXPECT_EQ(node()->isVisible(), c.shown);
        // Two truth values are compared, so the name is required of a checkpoint ghost and refused
        // to the other kinds.
        EXPECT_EQ(node()->getName() == "ghost_ads_check_point", c.checkpoint);
        EXPECT_EQ(ghost()->isActive(), c.shown) << "awake exactly while shown";
        EXPECT_FLOAT_EQ(ghost()->getGravityScale(), 0.0f) << "it floats";
        EXPECT_FLOAT_EQ(node()->getPositionY(), kGhostY);
    }
}

TEST_F(GhostTest, ACheckpointGhostShowsWithTwoTokensAndGoesForGoodWithTheThird) {
    for (bool byTrigger : {false, true}) {
        SCOPED_TRACE(byTrigger ? "made by a trigger" : "on the map");
        // The round before ended with three tokens, a count that keeps the ghost away, so it is
        // cleared before the new stage loads.
        settings().setIntegerForKey("amount_token", 0);
        freshStage();
        Properties properties{{"name", "ghost_CP_1"}};
        if (byTrigger) properties.push_back({"create_by_trigger", "true"});
        loadGhost(properties);
        EXPECT_EQ(node()->isVisible(), byTrigger);
        setTokens(1);
        EXPECT_EQ(node()->isVisible(), byTrigger);
        setTokens(2);
        EXPECT_TRUE(node()->isVisible());
        EXPECT_TRUE(ghost()->isEnabled());
        EXPECT_TRUE(ghost()->isActive());
        setTokens(3);
        EXPECT_FALSE(node()->isVisible());
        EXPECT_FALSE(ghost()->isActive());
        stage().advance(1.0f);
        EXPECT_FALSE(node()->isVisible()) << "the third token keeps it away";
    }
}

TEST_F(GhostTest, StagesWithoutSupportersKeepEvenACheckpointGhostAway) {
    playStage(1, 7);  // the second boss
    loadGhost({{"check_point", "true"}});
    // Two tokens bring out a checkpoint ghost in the test above, so here it is the stage that
    // keeps it hidden.
    setTokens(2);
    EXPECT_FALSE(node()->isVisible());
    EXPECT_FALSE(ghost()->isActive());
}

TEST_F(GhostTest, LifeAndImmortalGhostsVanishWithTheHeroACheckpointGhostStays) {
    struct Case {
        Properties properties;
        bool stays;
    };
    const Case cases[] = {
        {{}, false},
        {{{"immortal", "true"}}, false},
        {{{"check_point", "true"}, {"create_by_trigger", "true"}}, true},
    };
    for (const Case& c : cases) {
        freshStage();
        loadGhost(c.properties);
        // The label is read from the ghost itself, so it can only be made after loading.
        SCOPED_TRACE(ghost()->isCheckpointKind() ? "checkpoint" : ghost()->isImmortalKind() ? "immortal" : "life");
        killHero();
        stage().tick();
        stage().tick();
        // Presence on the map is checked, not visibility: a ghost that was merely hidden would
        // still have its node.
        EXPECT_EQ(node() != nullptr, c.stays) << "gone as the frame after the death begins";
        stage().advance(0.5f);
        EXPECT_EQ(node() != nullptr, c.stays);
    }
}

TEST_F(GhostTest, AWatchedVideoPostsTheRewardOnceAnUnwatchedOneGivesTheTapBack) {
    struct Case {
        const char* what;
        Properties properties;
        bool checkpoint, immortal;
    };
    const Case cases[] = {
        {"life", {}, false, false},
        {"both flags", {{"check_point", "true"}, {"immortal", "true"}, {"create_by_trigger", "true"}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshStage();
        loadGhost(c.properties);
        startVideos(false);
        tapGhost();
        EXPECT_TRUE(ghost()->getTapButton()->isEnabled()) << "closed early: the tap is back";
        EXPECT_EQ(stage().count("show_popup_immortal"), 0);

        startVideos(true);
        // The hero stands by the map's last checkpoint: the stage places no other, and the ghost stays.
        stage().scene()->_lastCheckPointPoint = stage().hero()->getPosition();
        tapGhost();
        ASSERT_EQ(stage().count("show_popup_immortal"), 1);
        // The two flags travel separately: with both set, the reward says checkpoint and immortal
        // alike. Its place is the ghost's own position.
        const engine::ValueMap reward = stage().last("show_popup_immortal").asValueMap();
        EXPECT_FLOAT_EQ(reward.at("x").asFloat(), node()->getPositionX());
        EXPECT_FLOAT_EQ(reward.at("y").asFloat(), kGhostY);
        EXPECT_EQ(reward.at("is_checkpoint").asBool(), c.checkpoint);
        EXPECT_EQ(reward.at("is_immortal").asBool(), c.immortal);
        EXPECT_FALSE(ghost()->getTapButton()->isEnabled()) << "watched: the tap stays off";
        // Another video is made ready, so the second tap does not fail for want of one; the count
        // stays at 1 because the tap is off.
        loadVideo();
        tapGhost();
        EXPECT_EQ(stage().count("show_popup_immortal"), 1);
    }
}

TEST_F(GhostTest, NoVideoForADeadHeroNorForAGhostThatLeftDuringIt) {
    loadGhost({{"check_point", "true"}, {"create_by_trigger", "true"}});
    startVideos(true, false);
    killHero();
    stage().tick();
    tapGhost();
    EXPECT_TRUE(ghost()->getTapButton()->isEnabled()) << "a tap while the hero is dead is ignored";

    freshStage();
    loadGhost();
    startVideos(true, false);
    tapGhost();
    EXPECT_FALSE(ghost()->getTapButton()->isEnabled());
    node()->removeFromParent();  // the stage takes it away while the video plays
    stage().tick();
    // The ghost has left before the video closes, so closing it must post no reward.
    closeVideo();
    EXPECT_EQ(stage().count("show_popup_immortal"), 0);
}

TEST_F(GhostTest, AWeakDeviceHidesAndFreezesIt) {
    useWeakDevice();
    loadGhost();
    EXPECT_FALSE(node()->isVisible());
    const float scale = node()->getScaleX();
    // The hero goes from x 900 to x 300, one side to the other. A ghost that mirrors itself to
    // face him would change its horizontal scale.
    placeHero({kGhostX + 300.0f, kFloorTop});
    placeHero({kGhostX - 300.0f, kFloorTop});
    EXPECT_EQ(node()->getScaleX(), scale);
    killHero();
    stage().advance(0.2f);
    EXPECT_NE(node(), nullptr) << "frozen: not even the hero's death moves it";
}

}  // namespace
}  // namespace supporter_tests
