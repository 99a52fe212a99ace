#include "src/screens/MainLayer.h"

#include "engine/nodes/Creation.h"
#include "src/app/GlobalInitFunction.h"
#include "src/progression/Commons.h"
#include "src/screens/LoadingLayer.h"
#include "src/ui/WidgetText.h"

MainLayer* MainLayer::_instance = nullptr;

namespace {
const GlobalInitFunction driveMenuScreens([] { MainLayer::installMenuScreens(); });

std::string withCommas(int count) {
    std::string digits = std::to_string(count);
    return Commons::convertString(digits);
}
}  // namespace

MainLayer::MainLayer() {
    _instance = this;
}

MainLayer::~MainLayer() {
    if (_instance == this) _instance = nullptr;
}

void MainLayer::installMenuScreens() {
    Commons::MenuScreens& screens = Commons::menuScreens();
    screens.updateCoins = [] { MainLayer::updateCoins(); };
    screens.createLoadingToMenu = [](std::function<void()> completion) -> BaseLayer* {
        return LoadingLayer::create(LoadingType::MENU, std::move(completion));
    };
    screens.createMainLayer = []() -> BaseLayer* { return MainLayer::create(); };
}

MainLayer* MainLayer::create() {
    return engine::createAutoreleased<MainLayer>();
}

bool MainLayer::init() {
    if (!BaseLayer::init(200.0f)) return false;
    updateCoinTexts();
    return true;
}

void MainLayer::updateCoins() {
    if (_instance) _instance->updateCoinTexts();
}

void MainLayer::updateCoinTexts() {
    WidgetText::setString(findChildByName("txtGold"), withCommas(Commons::getCurrentGold()));
    WidgetText::setString(findChildByName("txtGem"), withCommas(Commons::getCurrentGem()));
}
