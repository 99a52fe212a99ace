// The gallery's rows of the in-stage tutorials, as a new player meets them: the first stage's
// first lesson on the spawn, and the level-object stage's lever in a spotlight (drawn here without
// its circle of light: the renderer does not run the shader).

#include "tests/gallery/Gallery.h"

#include "src/core/EventManager.h"
#include "src/progression/StageManager.h"
#include "src/scene/GameLayer.h"
#include "src/scene/TutorialManager.h"
#include "src/scene/TutorialNode.h"
#include "src/screens/LoadingLayer.h"
#include "src/ui/LayerManager.h"

namespace gallery {
namespace {

constexpr int kLessons[] = {1, 2, 12, 13, 14, 15, 16, 17, 18};

class TutorialGallery : public Gallery {
protected:
    // The stage reached through its loading screen (which loads the tutorials' sheet while a lesson
    // is pending), its scene then the only screen.
    static GameLayer* loadStage(int zone, int stage) {
        StageManager::getInstance()->_zone = zone;
        StageManager::getInstance()->_stage = stage;
        LayerManager* stack = LayerManager::getInstance();
        stack->setLayer(LoadingLayer::create(LoadingType::STAGE, [stack] { stack->setLayer(GameLayer::create()); }));
        for (int frame = 0; frame < 600 && stack->getTopLayer()->getName() != GameLayer::kSceneName; ++frame) {
            advance(1.0f / 60.0f);
        }
        return dynamic_cast<GameLayer*>(stack->getTopLayer());
    }

    void SetUp() override {
        Gallery::SetUp();
        for (int lesson : kLessons) TutorialManager::getInstance()->setTutorial(lesson, true);
    }
    void TearDown() override {
        // The rows after these play as a player who has closed them.
        for (int lesson : kLessons) TutorialManager::getInstance()->setTutorial(lesson, false);
        StageManager::getInstance()->_zone = 0;
        StageManager::getInstance()->_stage = 0;
        Gallery::TearDown();
    }
};

TEST_F(TutorialGallery, Tutorials) {
    GameLayer* first = loadStage(0, 0);
    ASSERT_NE(first, nullptr) << "the stage did not load";
    advance(0.1f);
    ASSERT_NE(TutorialNode::findOn(first), nullptr) << "the first lesson lies on the spawn";
    capture("Game-Tutorial1");

    GameLayer* showcase = loadStage(0, 1);
    ASSERT_NE(showcase, nullptr) << "the stage did not load";
    EventManager::getInstance()->sendEvent(EventId::MOVE_RIGHT, nullptr);
    for (int frame = 0; frame < 600 && !TutorialNode::findOn(showcase); ++frame) advance(1.0f / 60.0f);
    ASSERT_NE(TutorialNode::findOn(showcase), nullptr) << "the hero did not reach the lever's lesson";
    EXPECT_EQ(TutorialNode::findOn(showcase)->getTutorialId(), 12);
    capture("Game-Tutorial12");
}

}  // namespace
}  // namespace gallery
