// The gallery's rows of a run's end, over the first stage: the last-chance offer, the lose screen
// and the win screen, each with its animation played out.

#include "tests/gallery/Gallery.h"

#include <functional>

#include "src/progression/StageManager.h"
#include "src/scene/GameLayer.h"
#include "src/scene/LastChanceLayerNew.h"
#include "src/scene/LoseLayer.h"
#include "src/scene/TutorialManager.h"
#include "src/scene/WinLayer.h"
#include "src/screens/LoadingLayer.h"
#include "src/ui/LayerManager.h"

namespace gallery {
namespace {

class RunEndGallery : public Gallery {
protected:
    // The first stage, as a player who has closed its tutorials reaches it.
    static GameLayer* loadFirstStage() {
        for (int lesson : {1, 2, 17}) TutorialManager::getInstance()->setTutorial(lesson, false);
        StageManager::getInstance()->_zone = 0;
        StageManager::getInstance()->_stage = 0;
        LayerManager* stack = LayerManager::getInstance();
        stack->setLayer(LoadingLayer::create(LoadingType::STAGE, [stack] { stack->setLayer(GameLayer::create()); }));
        for (int frame = 0; frame < 600 && stack->getTopLayer()->getName() != GameLayer::kSceneName; ++frame) {
            advance(1.0f / 60.0f);
        }
        return dynamic_cast<GameLayer*>(stack->getTopLayer());
    }
    // Made once the stage runs: a screen made before the loading's frames would be released by them.
    static void showOverStage(const std::function<BaseLayer*()>& make) {
        ASSERT_NE(loadFirstStage(), nullptr) << "the stage did not load";
        BaseLayer* popup = make();
        ASSERT_NE(popup, nullptr);
        LayerManager::getInstance()->pushLayer(popup, true);
        advance(2.0f);
    }
};

TEST_F(RunEndGallery, LastChance) {
    showOverStage([] { return LastChanceLayerNew::create(5, 0); });
    capture("LastChanceNew");
}

TEST_F(RunEndGallery, Lose) {
    showOverStage([] { return LoseLayer::create(4, 350, 3, 2); });
    capture("Lose");
}

TEST_F(RunEndGallery, Win) {
    showOverStage([] { return WinLayer::create(2, 5, 420, 1, 3, 0, 1, false); });
    capture("Win");
}

}  // namespace
}  // namespace gallery
