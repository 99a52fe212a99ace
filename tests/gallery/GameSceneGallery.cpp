// The gallery's rows of a running stage: the first stage reached through its loading screen, with
// the hero running, and the pause popup over it.

#include "tests/gallery/Gallery.h"

#include <SDL.h>
#include <SDL_image.h>

#include <set>
#include <string>

#include "src/core/EventManager.h"
#include "src/progression/StageManager.h"
#include "src/scene/GameLayer.h"
#include "src/scene/PauseLayer.h"
#include "src/scene/TutorialManager.h"
#include "src/screens/LoadingLayer.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"
#include "src/world/TiledLayer.h"

namespace gallery {
namespace {

// The distinct colours of a picture, counted up to a limit.
std::size_t coloursOf(const std::string& path, std::size_t enough) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return 0;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!picture) return 0;
    std::set<Uint32> colours;
    const auto* pixels = static_cast<const Uint32*>(picture->pixels);
    const int stride = picture->pitch / 4;
    for (int y = 0; y < picture->h && colours.size() < enough; y += 3) {
        for (int x = 0; x < picture->w && colours.size() < enough; x += 3) colours.insert(pixels[y * stride + x]);
    }
    SDL_FreeSurface(picture);
    return colours.size();
}

}  // namespace

class StageGallery : public Gallery {
protected:
    // The stage reached as a start reaches it: its loading screen, then its scene as the only screen.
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

    void TearDown() override {
        StageManager::getInstance()->_zone = 0;
        StageManager::getInstance()->_stage = 0;
        Gallery::TearDown();
    }
};

TEST_F(StageGallery, Game) {
    // A player who has closed the tutorials: none stops the hero under the camera.
    for (int lesson : {1, 2, 12, 13, 14, 15, 16, 17, 18}) TutorialManager::getInstance()->setTutorial(lesson, false);
    GameLayer* scene = loadStage(0, 0);
    ASSERT_NE(scene, nullptr) << "the stage did not load";
    // The map's tiles, the hero and the HUD are what the picture shows.
    ASSERT_FALSE(scene->_tileLayers.empty());
    std::size_t tiles = 0;
    for (TiledLayer* layer : scene->_tileLayers) tiles += layer->getChildrenCount();
    EXPECT_GT(tiles, 0u);
    ASSERT_NE(scene->getHero(), nullptr);
    EXPECT_TRUE(scene->_btnMove && scene->_btnMove->isVisible() && scene->_btnJump->isVisible());
    EventManager::getInstance()->sendEvent(EventId::MOVE_RIGHT, nullptr);
    advance(1.0f);
    EXPECT_GT(scene->getHero()->getPositionX(), scene->_spawnPoint.x);
    capture("Game");
    EXPECT_GE(coloursOf(std::string(SORVATH_GALLERY_OUTPUT) + "/Game.png", 16), 16u) << "a picture of one colour";

    LayerManager::getInstance()->pushLayer(PauseLayer::create(), true);
    capture("Game-Pause");
}

}  // namespace gallery
