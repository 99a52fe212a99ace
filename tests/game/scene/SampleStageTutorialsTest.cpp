#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/scene/GameButtonTutorial.h"
#include "src/scene/SpotLightTutorial.h"
#include "tests/game/scene/TutorialFixture.h"

namespace scene_tests {
namespace {

// The sample stages as a new player meets their lessons: each one closed as the player closes it,
// by a touch on the copy of its button (which also does what the button does) or anywhere for a
// spotlight, after which the player goes on running right.
class SampleStageTutorialsTest : public TutorialTest {
protected:
    bool loadStage(const std::string& name) {
        if (!stage.loadMap(testing_support::TestEngine::sourcePath("assets/maps/" + name + ".tmx"))) return false;
        stage.advance(0.5f);
        return hero() != nullptr;
    }
    float heroX() const { return hero() ? hero()->getPosition().x : -1.0f; }
    // Closes the lesson on the stage, if any, and runs on.
    void closeLesson() {
        TutorialNode* lesson = shown();
        if (!lesson) return;
        met.push_back(lesson->getTutorialId());
        if (auto* button = dynamic_cast<GameButtonTutorial*>(lesson)) {
            engine.tap(button->convertToWorldSpace(button->getCopy()->getPosition()));
        } else {
            engine.tap(engine::Vec2(640, 360));
        }
        stage.send(EventId::MOVE_RIGHT);
    }
    // Runs right until the hero passes x, closing the lessons met on the way, throwing every half
    // second from `throwFrom` on; false when it takes longer than that.
    bool runTo(float x, float throwFrom = 1e9f, float maxSeconds = 10.0f) {
        stage.send(EventId::MOVE_RIGHT);
        float sinceThrow = 1.0f;
        for (float t = 0.0f; t < maxSeconds; t += 1.0f / 60.0f) {
            closeLesson();
            if (heroX() >= x) return true;
            if (heroX() >= throwFrom && sinceThrow >= 0.5f) {
                stage.send(EventId::ATTACK);
                sinceThrow = 0.0f;
            }
            stage.tick();
            sinceThrow += 1.0f / 60.0f;
        }
        return heroX() >= x;
    }

    std::vector<int> met;
};

TEST_F(SampleStageTutorialsTest, TheFirstStageTeachesRunningJumpingOverThePitAndAttackingTheLumberjack) {
    ASSERT_TRUE(loadStage("1_1"));
    // The first lesson waits on the spawn; closing it does not move the hero.
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getTutorialId(), 1);
    const float spawnX = heroX();
    auto* first = static_cast<GameButtonTutorial*>(shown());
    engine.tap(first->convertToWorldSpace(first->getCopy()->getPosition()));
    stage.advance(0.3f);
    EXPECT_NEAR(heroX(), spawnX, 15.0f);

    // The jump lesson stops the hero before the pit; its closing touch jumps, and a second jump in
    // the air carries the running hero over.
    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([this] { return shown() != nullptr; }, 5.0f));
    ASSERT_EQ(shown()->getTutorialId(), 2);
    EXPECT_LT(heroX(), 960.0f);
    closeLesson();
    stage.advance(0.3f);
    stage.send(EventId::JUMP);
    ASSERT_TRUE(runTo(1300)) << heroX();
    EXPECT_EQ(stage.count("player_die"), 0);

    // The attack lesson before the lumberjack, closed by a throw.
    ASSERT_TRUE(stage.tickUntil([this] { return shown() != nullptr; }, 5.0f)) << heroX();
    ASSERT_EQ(shown()->getTutorialId(), 17);
    EXPECT_LT(heroX(), 2040.0f);
    ASSERT_TRUE(runTo(2600, 1900)) << heroX();
    EXPECT_EQ(met, (std::vector<int>{2, 17}));
    for (int lesson : {1, 2, 17}) EXPECT_FALSE(pending(lesson)) << lesson;
    EXPECT_EQ(stage.count("player_die"), 0);
}

TEST_F(SampleStageTutorialsTest, TheLevelObjectStageTeachesItsLeverPlankPlatformAndTheSkills) {
    // A player who has played the first stage.
    for (int lesson : {1, 2, 17}) TutorialManager::getInstance()->setTutorial(lesson, false);
    ASSERT_TRUE(loadStage("1_2"));
    EXPECT_EQ(shown(), nullptr) << "nothing on the spawn";
    ASSERT_TRUE(runTo(780)) << heroX();
    // The lever opens the bridge.
    stage.send(EventId::STOP_MOVE);
    stage.send(EventId::ATTACK);
    stage.advance(1.5f);
    ASSERT_TRUE(runTo(1700)) << heroX();
    ASSERT_TRUE(runTo(3300, 3250, 20.0f)) << heroX();
    ASSERT_TRUE(runTo(4000, 3250, 10.0f)) << heroX();
    EXPECT_EQ(met, (std::vector<int>{12, 14, 15, 13, 16, 18}));
    EXPECT_EQ(stage.count("player_die"), 0);
    EXPECT_FALSE(TutorialManager::getInstance()->hasTutorial());
}

}  // namespace
}  // namespace scene_tests
