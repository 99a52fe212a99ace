#include "src/ui/BaseLayer.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Widget.h"
#include "src/core/Utils.h"
#include "src/progression/QuestManager.h"
#include "src/screens/WaitingLayer.h"
#include "src/services/FireUtils.h"
#include "src/ui/DayRollover.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"

bool BaseLayer::init(float opacity) {
    // 1. Popups are black layers of the given opacity that take every touch; other screens are
    //    transparent.
    if (isPopup()) {
        if (!initWithColor(engine::Color4B(0, 0, 0, 255))) return false;
        setOpacity(static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 255.0f)));
        if (!isDisableSwallTouch() && !isPopupConfirmAds()) addSwallowTouchListener();
    } else if (!engine::LayerColor::init()) {
        return false;
    }
    // 2. The name, then the widgets of the description of that name.
    setName(getSceneName());
    UIManager::getInstance()->loadScene(getSceneName(), this);
    // 3. The close button and the back key.
    wireCloseButton();
    addBackKeyListener();
    // 4. The shared per-frame work.
    scheduleUpdate();
    return true;
}

void BaseLayer::addSwallowTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void BaseLayer::wireCloseButton() {
    _closeButton = findChildByName<engine::ui::Widget>(kCloseButtonName);
    if (!_closeButton) return;
    _closeButton->addClickEventListener([this](engine::Ref*) { closeAction(); });
    if (FireUtils::RemoteConfig::getBool("move_x_to_top_right", false)) moveCloseButtonToTopRight();
}

void BaseLayer::moveCloseButtonToTopRight() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    _closeButton->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    _closeButton->setPosition(window.width - 10.0f, window.height - 10.0f);
    _closeButton->setColor(
        engine::Color3B(kMovedCloseButtonGrey, kMovedCloseButtonGrey, kMovedCloseButtonGrey));
    if (_closeButton->getParent() == this) return;
    // The member reference keeps the button alive between its two parents.
    _closeButton->removeFromParentAndCleanup(false);
    addChild(_closeButton.get(), _closeButton->getLocalZOrder());
}

void BaseLayer::addBackKeyListener() {
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        if (code != engine::EventKeyboard::KeyCode::KEY_BACK) return;
        // The back key may close this very screen; it must outlive its own handler.
        engine::RefPtr<BaseLayer> self(this);
        if (onBackPressed() && event) event->stopPropagation();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void BaseLayer::closeAction() {
    LayerManager* stack = LayerManager::getInstance();
    // Whatever the close does may remove this screen.
    engine::RefPtr<BaseLayer> self(this);
    if (BaseLayer* back = getBackLayer()) {
        if (stack->getLayerCount() < 2) {
            stack->setLayer(back);
        } else {
            stack->replaceLayer(back);
        }
    } else if (stack->getLayerCount() >= 2) {
        stack->popLayer();
    }
}

bool BaseLayer::onBackPressed() {
    if (_exited) return true;
    if (_closeButton && _closeButton->isVisible() && _closeButton->isEnabled()) {
        engine::RefPtr<engine::ui::Widget> button = _closeButton;
        button->releaseUpEvent();
        return true;
    }
    return false;
}

void BaseLayer::onEnter() {
    _exited = false;
    engine::LayerColor::onEnter();
}

void BaseLayer::onExit() {
    _exited = true;
    engine::LayerColor::onExit();
}

void BaseLayer::update(float dt) {
    engine::LayerColor::update(dt);
    if (DayRollover::isNewDay()) {
        // The online time of this frame belongs to the day that just ended.
        startNewDay();
        return;
    }
    countOnlineTime(dt);
}

void BaseLayer::startNewDay() {
    DayRollover::storeNewDay(Utils::getDayPlay(), Utils::getYearPlay());
    QuestManager* quests = QuestManager::getInstance();
    quests->resetOnlineQuest();
    quests->resetDailyQuest();
    if (!isUseWaitingLayer()) return;
    LayerManager::getInstance()->pushLayer(WaitingLayer::create(kWaitingLayerSeconds, false, {}), true);
}

void BaseLayer::countOnlineTime(float dt) {
    // Only the top screen counts: covered screens that keep running, and screens that are not on
    // the stack at all (an overlay inside a popup), would count the same second again.
    if (LayerManager::getInstance()->getTopLayer() != this) return;
    _secondCounter += dt;
    if (_secondCounter < kCountedSecond) return;
    _secondCounter = 0.0f;
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    const float remaining = settings.getFloatForKey(DayRollover::kOnlineTimeSetting, 0.0f);
    if (remaining <= 0.0f) return;
    QuestManager::getInstance()->onlineCountDown(kCountedSecond);
    settings.setFloatForKey(DayRollover::kOnlineTimeSetting, std::max(remaining - kCountedSecond, 0.0f));
}
