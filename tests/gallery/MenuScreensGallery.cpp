// The gallery's rows of the screens around the main menu: the launch screens, the overlays and the
// shared popups, and the popups the main menu opens.

#include "tests/gallery/Gallery.h"

#include "engine/nodes/Creation.h"
#include "engine/platform/Application.h"
#include "src/core/Loading.h"
#include "src/progression/ShopManager.h"
#include "src/screens/LoadingLayer.h"
#include "src/screens/SplashLayer.h"
#include "src/screens/StartLayer.h"
#include "src/screens/WaitingLayer.h"
#include "src/ui/ComingSoonLayer.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/InfoLayer.h"
#include "src/core/LanguageManager.h"
#include "src/screens/LanguageLayer.h"
#include "src/screens/RateLayer.h"
#include "src/screens/SettingLayer.h"
#include "src/screens/UpgradeLayer.h"
#include "src/ui/LayerManager.h"

namespace gallery {

TEST_F(Gallery, Splash) {
    showOnly(engine::createAutoreleased<SplashLayer>());
    capture("Splash");
}

TEST_F(Gallery, StartWhileLoadingAndReady) {
    StartLayer* start = StartLayer::create();
    showOnly(start);
    capture("Start-loading");
    // The menu's resources, then the wait for the native ad.
    advance(StartLayer::kNativeAdWait + 1.0f);
    ASSERT_GE(start->getLoading()->percent, 1.0f);
    capture("Start-ready");
}

TEST_F(Gallery, Loading) {
    showOnly(LoadingLayer::create(LoadingType::MENU, {}));
    capture("Loading");
}

TEST_F(Gallery, WaitingPlainAndRetry) {
    showOverMainMenu(WaitingLayer::create(5.0f, false, {}));
    capture("Waiting-plain");
    // The retry spinner stays only while the device is offline (the game asks it, its remote
    // switch being on for the gallery).
    engine::Application::setNetworkConnected(false);
    showOverMainMenu(WaitingLayer::create(5.0f, true, {}));
    capture("Waiting-retry");
    engine::Application::setNetworkConnected(true);
}

TEST_F(Gallery, Dialog) {
    showOverMainMenu(DialogLayer::create(LanguageManager::getInstance()->getString("no_reward_ad"), {}, {}, false));
    capture("Dialog");
}

TEST_F(Gallery, ComingSoon) {
    showOverMainMenu(ComingSoonLayer::create());
    capture("ComingSoon");
}

TEST_F(Gallery, Info) {
    const std::vector<PackInfo> packs = ShopManager::getInstance()->getPacksOfShopTab(ShopTab::PACK);
    ASSERT_FALSE(packs.empty());
    showOverMainMenu(InfoLayer::create(packs.front()));
    capture("Info");
}

TEST_F(Gallery, Settings) {
    showOverMainMenu(SettingLayer::create());
    capture("Settings");
}

TEST_F(Gallery, LanguageWithEveryLanguageAndWithNone) {
    showOverMainMenu(SettingLayer::create());
    LanguageLayer* language = LanguageLayer::create();
    ASSERT_NE(language, nullptr);
    LayerManager::getInstance()->pushLayer(language, true);
    ASSERT_EQ(language->getListView()->getItemCount(), LanguageManager::getInstance()->getListLanguage().size());
    capture("Language");
    // Typed text that no language name begins with.
    language->getSearchField()->attachWithIME();
    language->getSearchField()->insertText("qz");
    capture("Language-notfound");
}

TEST_F(Gallery, Rate) {
    showOverMainMenu(RateLayer::create({}));
    capture("Rate");
}

TEST_F(Gallery, Upgrade) {
    showOverMainMenu(UpgradeLayer::create());
    capture("Upgrade");
}

}  // namespace gallery
