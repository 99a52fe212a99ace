#pragma once

#include <functional>
#include <string>

#include "engine/nodes/Creation.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "src/core/JSONParser.h"
#include "src/core/LanguageManager.h"
#include "src/core/SoundUtils.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/ui/BaseLayer.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"
#include "tests/game/services/ServicesFixture.h"

// The screen-side fixtures keep to their own namespace: other suites of the same test program have
// fixtures of their own with the same plain names.
namespace ui_tests {

// A screen whose answers a test chooses, counting what happens to it.
class TestScreen : public BaseLayer {
public:
    struct Options {
        std::string name = "Test";
        bool popup = false;
        bool disableSwallowTouch = false;
        bool confirmAds = false;
        bool banner = true;
        bool waitingLayer = false;
    };

    static TestScreen* create(const Options& options, float opacity = 200.0f) {
        return engine::createAutoreleasedWith<TestScreen>([&](TestScreen* screen) {
            screen->options = options;
            return screen->init(opacity);
        });
    }
    static TestScreen* create(const std::string& name) {
        Options options;
        options.name = name;
        return create(options);
    }
    static TestScreen* popup(const std::string& name) {
        Options options;
        options.name = name;
        options.popup = true;
        return create(options);
    }

    std::string getSceneName() const override { return options.name; }
    bool isPopup() const override { return options.popup; }
    bool isDisableSwallTouch() const override { return options.disableSwallowTouch; }
    bool isPopupConfirmAds() const override { return options.confirmAds; }
    bool isBannerEnabled() const override { return options.banner; }
    bool isUseWaitingLayer() const override { return options.waitingLayer; }
    BaseLayer* getBackLayer() override { return backLayer ? backLayer() : nullptr; }
    bool onBackPressed() override {
        const bool consumed = BaseLayer::onBackPressed();
        if (afterBack) afterBack();
        ++backPresses;  // after the handler: the screen must still be alive here
        return consumed;
    }
    void onEnter() override {
        BaseLayer::onEnter();
        ++enters;
    }
    void onExit() override {
        BaseLayer::onExit();
        ++exits;
    }
    void update(float dt) override {
        BaseLayer::update(dt);
        ++updates;
    }
    ~TestScreen() override {
        if (destroyed) *destroyed = true;
    }

    Options options;
    std::function<BaseLayer*()> backLayer;
    std::function<void()> afterBack;
    bool* destroyed = nullptr;
    int backPresses = 0;
    int enters = 0;
    int exits = 0;
    int updates = 0;
};

// The services fixture with the screen side on top: the stack bound to the test's scene, the
// screen descriptions and the wallet (with its click lock) back at their start, a recording audio
// backend, fresh localisation and an empty quest book.
class ScreenTest : public ServicesTest {
protected:
    ScreenTest() {
        resetScreens();
        stack->setScene(engine.scene());
    }
    ~ScreenTest() override { resetScreens(); }

    static void resetScreens() {
        LayerManager::getInstance()->resetForTesting();
        UIManager::getInstance()->unload();
        Commons::resetForTesting();
        engine::AudioEngine::reset();
        SoundUtils::reset();
        LanguageManager::destroyInstance();
        QuestManager::destroyInstance();
        JSONParser::clearFileCache();
    }

    // Replaces the screen descriptions with the given file content.
    void loadScenes(const std::string& json) {
        engine.writeResource(UIManager::kScenesFile, json);
        UIManager::getInstance()->unload();
        UIManager::getInstance()->load();
    }
    // An image file the builder can find by its base name.
    void writeImage(const std::string& baseName, int width = 40, int height = 30) {
        engine.writePng(baseName + ".png", width, height);
    }
    static engine::RecordingAudioBackend& audio() { return *engine::AudioEngine::getRecordingBackend(); }
    // How many times a sound file was started.
    static int playCount(const std::string& fileName) {
        int count = 0;
        for (const auto& playback : audio().getPlaybacks()) {
            if (playback.fullPath.size() >= fileName.size() &&
                playback.fullPath.compare(playback.fullPath.size() - fileName.size(), fileName.size(),
                                          fileName) == 0) {
                ++count;
            }
        }
        return count;
    }

    LayerManager* stack = LayerManager::getInstance();
};

}  // namespace ui_tests
