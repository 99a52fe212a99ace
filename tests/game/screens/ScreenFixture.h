#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/Widget.h"
#include "src/core/JSONParser.h"
#include "src/core/LanguageManager.h"
#include "src/core/Loading.h"
#include "src/core/SpineManager.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/scene/TutorialManager.h"
#include "src/screens/MainLayer.h"
#include "src/ui/DayRollover.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/WidgetText.h"
#include "tests/game/ui/ScreenFixture.h"
#include "tools/content-pack/SpriteSheet.h"

namespace screen_tests {

using ui_tests::TestScreen;

// Screens on the sample content pack: the committed assets/ of the source tree through the search
// paths the launch sets, with a placeholder picture for every image the pack's manifest lists and
// every sprite sheet it lists made as the content-pack tool makes it (the sheets of the menu's
// resource group loaded, as the menu's loading leaves them), and every service the screens use as
// the launch leaves it, for the window of this moment. A test overrides a file by writing it under
// the resource root, which is searched first, and then calls resetScreenServices.
class ContentPackTest : public ui_tests::ScreenTest {
protected:
    ContentPackTest() {
        useContentPack();
        resetScreenServices();
    }
    ~ContentPackTest() override {
        LayerManager::getInstance()->resetForTesting();
        Commons::resetForTesting();
    }

    void useContentPack() {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        std::vector<std::string> paths;
        for (const char* folder :
             {"", "maps/", "anims/", "images/", "background/", "fonts/", "sounds/menu/"}) {
            paths.push_back(folder);
            paths.push_back(testing_support::TestEngine::sourcePath(std::string("assets/") + folder));
        }
        files.setSearchPaths(paths);
        std::ifstream file(testing_support::TestEngine::sourcePath("assets/images/manifest.txt"));
        std::stringstream text;
        text << file.rdbuf();
        content_pack::ImageManifest manifest;
        std::string error;
        ASSERT_TRUE(content_pack::parseImageManifest(text.str(), manifest, error)) << error;
        // Only the sizes of pictures are read headless: a PNG header is enough.
        for (const content_pack::ImageEntry& image : manifest.images) {
            engine.writePng("images/" + image.name, image.width, image.height);
        }
        for (const content_pack::SheetEntry& sheet : manifest.sheets) {
            content_pack::SheetLayout layout;
            ASSERT_TRUE(content_pack::packSheet(sheet, layout, error)) << error;
            engine.writeResource("images/" + sheet.plistName(), content_pack::sheetPropertyList(layout));
            engine.writePng("images/" + sheet.pageName(), layout.width, layout.height);
        }
        loadMenuSheets();
    }

    // The sheets that configs/resources.json lists for the menu, with the common ones.
    static void loadMenuSheets() {
        const engine::Value lists = JSONParser::valueFromFile("configs/resources.json");
        if (lists.getType() != engine::Value::Type::MAP) return;
        for (const char* group : {"common", "menu"}) {
            auto found = lists.asValueMap().find(group);
            if (found == lists.asValueMap().end() || found->second.getType() != engine::Value::Type::MAP) continue;
            auto plists = found->second.asValueMap().find("plists");
            if (plists == found->second.asValueMap().end()) continue;
            for (const engine::Value& sheet : plists->second.asValueVector()) {
                engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet.asString() + ".plist");
            }
        }
    }

    void resetScreenServices() {
        JSONParser::clearFileCache();
        Loading::forgetResourceListsForTesting();
        SpineManager::getInstance()->purgeCache();
        TutorialManager::getInstance()->forgetPendingForTesting();
        Commons::resetForTesting();
        MainLayer::installMenuScreens();
        LanguageManager::destroyInstance();
        LanguageManager::getInstance()->init();
        UIManager::getInstance()->unload();
        UIManager::getInstance()->load();
        LayerManager::getInstance()->resetForTesting();
        stack->setScene(engine.scene());
        DialogLayer::installNoRewardNotice();
        // The launch has met today already, so no screen sees a new day.
        DayRollover::storeNewDay(Utils::getDayPlay(), Utils::getYearPlay());
    }

    // The device offline, with the remote switch on that makes the game ask it.
    void goOffline() {
        cloud::resetForTesting();
        FireUtils::resetForTesting();
        writeRemoteConfig(R"({"enable_network_dialog": true})");
        FireUtils::init();
        engine::Application::setNetworkConnected(false);
    }

    // A plain screen as the only one, as the screen a popup is shown over.
    TestScreen* showBaseScreen(const std::string& name = "Base") {
        TestScreen* screen = TestScreen::create(name);
        stack->setLayer(screen);
        return screen;
    }
    BaseLayer* top() const { return stack->getTopLayer(); }
    std::string topName() const { return top() ? top()->getName() : std::string(); }

    // Taps the middle of a node as the player would, through the touch dispatch.
    void tapNode(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size& size = node->getContentSize();
        engine.tap(node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f)));
    }
    // Lets the game button's click lock run out.
    void waitOutClickLock() { engine.advance(0.3f); }

    static std::string textOf(const engine::Node* node) { return WidgetText::getString(node); }
};

}  // namespace screen_tests
