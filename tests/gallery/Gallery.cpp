#include "tests/gallery/Gallery.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "SdlRenderer.h"
#include "sdk/cloud/RemoteConfig.h"
#include "sdk/java/JavaSimulation.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "src/app/GameApplication.h"
#include "src/core/Loading.h"
#include "src/core/Utils.h"
#include "src/screens/MainLayer.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"
#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;

namespace gallery {

namespace {

// The game on the sample pack for the whole test program: one engine, one launch, the menu loaded.
class GameOnSamplePack : public ::testing::Environment {
public:
    void SetUp() override {
        engine = std::make_unique<testing_support::TestEngine>();
        sdk::java::JavaSimulation::getInstance().reset();  // the app's Java side, as on the desktop
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(SORVATH_GALLERY_PACK);
        files.setSearchPaths({});
        // The game asks the device whether it is online, so a row can show the offline screens.
        ASSERT_TRUE(files.writeStringToFile(R"({"enable_network_dialog": true})",
                                            engine->writablePath() + cloud::remote_config::RemoteConfig::kFetchFileName));
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        TTF_Init();
        application = std::make_unique<GameApplication>();
        ASSERT_TRUE(application->run());
        fs::create_directories(SORVATH_GALLERY_OUTPUT);
    }
    void TearDown() override {
        LayerManager::getInstance()->resetForTesting();
        application.reset();
        sdk::java::JavaSimulation::getInstance().reset();
        engine.reset();
        TTF_Quit();
        IMG_Quit();
    }

    // As the start screen does it: the menu's resource group, loaded by the preloader. Every row
    // starts from it, as a row may leave a load half done (which empties the caches first).
    void loadMenu() {
        bool done = false;
        Loading* loading = Loading::create(LoadingType::MENU, [&done] { done = true; });
        ASSERT_NE(loading, nullptr);
        engine->scene()->addChild(loading);
        for (int frame = 0; frame < 600 && !done; ++frame) engine->runBackgroundTasks();
        loading->removeFromParent();
        ASSERT_TRUE(done) << "the menu's resources did not load";
    }

    std::unique_ptr<testing_support::TestEngine> engine;

private:
    std::unique_ptr<GameApplication> application;
};

GameOnSamplePack* const game =
    static_cast<GameOnSamplePack*>(::testing::AddGlobalTestEnvironment(new GameOnSamplePack));

// What the engine says of an image, a frame, a sheet or an atlas page it cannot find since the row
// began: a screen may show nothing where the image should be, silently.
std::vector<std::string> missingImages;

void collectMissingImages(engine::log::Level level, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    if (level < engine::log::Level::Warning) return;
    for (const char* says : {"' not found", "could not be loaded", "is missing", "no atlas region"}) {
        if (message.find(says) != std::string::npos) {
            missingImages.push_back(message);
            return;
        }
    }
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// An image name of a screen description is a file of the pack or a frame of a loaded sheet.
bool isInPack(std::string name) {
    if (name.empty() || engine::SpriteFrameCache::getInstance().hasSpriteFrame(name)) return true;
    Utils::getFileName(name);
    return !name.empty();
}

// Images made in code: a view whose image is missing shows nothing, silently.
void expectShownImagesInPack(const engine::Node* node, const std::string& screen) {
    if (auto* view = dynamic_cast<const engine::ui::ImageView*>(node)) {
        EXPECT_TRUE(view->getImageFileName().empty() || view->isImageLoaded())
            << screen << ": \"" << view->getName() << "\" shows \"" << view->getImageFileName()
            << "\", which the pack lacks";
    }
    for (const engine::Node* child : node->getChildren()) expectShownImagesInPack(child, screen);
}

// Every image the descriptions of the stacked screens name.
void expectDescribedImagesInPack() {
    for (const auto& screen : LayerManager::getInstance()->getLayers()) {
        const UIScene* scene = UIManager::getInstance()->findScene(screen->getSceneName());
        if (!scene) continue;
        for (const auto& element : scene->elements) {
            std::vector<std::string> names;
            if (auto* image = dynamic_cast<const UIEImage*>(element.get())) names = {image->fileName};
            if (auto* button = dynamic_cast<const UIEButton*>(element.get()))
                names = {button->fileName, button->iconName};
            for (const std::string& name : names) {
                EXPECT_TRUE(isInPack(name)) << scene->name << ": \"" << element->name << "\" shows \"" << name
                                            << "\", which the pack lacks";
            }
        }
    }
}

}  // namespace

void Gallery::showOnly(BaseLayer* screen) {
    ASSERT_NE(screen, nullptr);
    LayerManager::getInstance()->setLayer(screen);
}

void Gallery::showOverMainMenu(BaseLayer* popup) {
    ASSERT_NE(popup, nullptr);
    popup->retain();  // across the menu's build, which drains nothing but may run frames later
    showOnly(MainLayer::create());
    LayerManager::getInstance()->pushLayer(popup, true);
    popup->release();
}

void Gallery::advance(float seconds) {
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) game->engine->runBackgroundTasks();
}

void Gallery::capture(const std::string& name) {
    advance(kSettleSeconds);
    const std::string path = std::string(SORVATH_GALLERY_OUTPUT) + "/" + name + ".png";

    // 1. The frame, drawn by the host's renderer over a surface of the window's size.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(software, nullptr);
    std::vector<std::string> placeholders;
    {
        SdlRenderer renderer(software, SdlRenderer::findFallbackFont());
        engine::Director::getInstance()->drawScene(&renderer);
        placeholders = renderer.getPlaceholderImages();
    }
    SDL_RenderPresent(software);
    const bool written = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
    ASSERT_TRUE(written) << path;

    // 2. The picture as written.
    SDL_Surface* picture = IMG_Load(path.c_str());
    ASSERT_NE(picture, nullptr) << path;
    EXPECT_EQ(picture->w, kWidth);
    EXPECT_EQ(picture->h, kHeight);
    SDL_FreeSurface(picture);

    // 3. Nothing drawn in place of a missing image, nothing named that the pack lacks.
    for (const std::string& image : placeholders) {
        if (!endsWith(image, ".pvr.ccz")) ADD_FAILURE() << name << ": a placeholder for \"" << image << "\"";
    }
    expectDescribedImagesInPack();
    for (const auto& screen : LayerManager::getInstance()->getLayers()) expectShownImagesInPack(screen.get(), name);
    for (const std::string& message : missingImages) ADD_FAILURE() << name << ": " << message;
    missingImages.clear();
}

void Gallery::SetUp() {
    missingImages.clear();
    engine::log::setSink(collectMissingImages);
    game->loadMenu();
}

void Gallery::TearDown() {
    engine::log::setSink({});
}

}  // namespace gallery
