#include "src/screens/MainLayer.h"

#include "engine/nodes/Creation.h"
#include "engine/ui/Button.h"
#include "spine/SkeletonAnimation.h"
#include "src/app/GlobalInitFunction.h"
#include "src/core/LanguageManager.h"
#include "src/core/SpineManager.h"
#include "src/progression/Commons.h"
#include "src/screens/CampaignLayer.h"
#include "src/screens/LoadingLayer.h"
#include "src/ui/LayerManager.h"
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
    initCampaignButton();
    return true;
}

void MainLayer::initCampaignButton() {
    engine::Node* footer = getChildByName(kFooterName);
    auto* button = dynamic_cast<engine::ui::Button*>(footer ? footer->getChildByName(kCampaignButtonName) : nullptr);
    if (!button) return;
    button->setTitleText(LanguageManager::getInstance()->getString("campaign_text"));
    if (spine::SkeletonAnimation* glow = SpineManager::getInstance()->newAnim(kCampaignSkeleton, 1.0f)) {
        glow->setAnimation(0, kCampaignSkeleton, true);
        glow->setPosition(button->getContentSize().width * 0.5f, 0.0f);
        button->addChild(glow);
    }
    if (engine::Label* title = button->getTitleRenderer()) title->setPositionY(title->getPositionY() - 5.0f);
    button->addClickEventListener([](engine::Ref*) {
        LayerManager::getInstance()->pushLayer(CampaignLayer::create(), true);
    });
}

void MainLayer::updateCoins() {
    if (_instance) _instance->updateCoinTexts();
}

void MainLayer::updateCoinTexts() {
    WidgetText::setString(findChildByName("txtGold"), withCommas(Commons::getCurrentGold()));
    WidgetText::setString(findChildByName("txtGem"), withCommas(Commons::getCurrentGem()));
}
