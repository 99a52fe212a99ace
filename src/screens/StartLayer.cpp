#include "src/screens/StartLayer.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/Loading.h"
#include "src/core/SpineManager.h"
#include "src/screens/MainLayer.h"
#include "src/services/Admob.h"
#include "src/services/Common.h"
#include "src/services/NativeAdManager.h"
#include "src/ui/LayerManager.h"

namespace {
constexpr int kBlinkTag = 0x5354;
constexpr const char* kSkeleton = "loading";
constexpr const char* kAnimation = "animation";
// The skeleton was drawn for a 1600 x 900 screen.
constexpr float kSkeletonWidth = 1600.0f;
constexpr float kSkeletonHeight = 900.0f;
}  // namespace

StartLayer* StartLayer::create() {
    return engine::createAutoreleased<StartLayer>();
}

bool StartLayer::init() {
    // 1. A plain screen with its widgets; the countdown runs in update.
    if (!BaseLayer::init(200.0f)) return false;
    _countdown = kNativeAdWait;
    scheduleUpdate();

    // 2. The start button covers the whole window; it takes touches only once it is shown.
    engine::Node* startNode = findChildByName("startNode");
    if (auto* button = startNode ? startNode->findChildByName<engine::ui::Widget>("startButton") : nullptr) {
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(engine::Director::getInstance()->getWinSize());
        button->addClickEventListener([](engine::Ref*) { goToMain(); });
    }

    // 3. The loading view first.
    showOrHide(false);

    // 4. The menu's resources.
    _loading = Loading::create(LoadingType::MENU, {});
    if (_loading) addChild(_loading);

    // 5. The native ad leads on too. The callback holds no screen: it may come late, after this one
    //    is gone.
    NativeAdManager::getInstance()->clickCallbacks[kNativeSlot] = [] { goToMain(); };
    return true;
}

void StartLayer::showOrHide(bool show) {
    engine::Node* loadingNode = findChildByName("loadingNode");
    engine::Node* startNode = findChildByName("startNode");
    if (loadingNode) loadingNode->setVisible(!show);
    if (startNode) startNode->setVisible(show);

    if (engine::Node* text = startNode ? startNode->findChildByName("txtStart") : nullptr) {
        text->stopActionByTag(kBlinkTag);
        if (show) {
            engine::Action* blink = engine::RepeatForever::create(engine::Blink::create(1.0f, 2));
            blink->setTag(kBlinkTag);
            text->runAction(blink);
        }
    }

    setOpacity(255);
    if (!show) {
        setColor(engine::Color3B::WHITE);
        return;
    }
    setColor(engine::Color3B::BLACK);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    if (spine::SkeletonAnimation* animation = SpineManager::getInstance()->newAnim(kSkeleton, 1.0f)) {
        animation->setAnimation(0, kAnimation, true);
        animation->setPosition(window.width * 0.5f, 0.0f);
        animation->setScale(window.width / kSkeletonWidth, window.height / kSkeletonHeight);
        addChild(animation, 1);
    }
    if (startNode) startNode->setLocalZOrder((loadingNode ? loadingNode->getLocalZOrder() : 0) + 1);
}

void StartLayer::update(float dt) {
    if (_countdown > 0.0f && _loading && _loading->percent >= 1.0f) {
        _countdown -= dt;
        // The ad is there, or will not come: a short pause is enough.
        if (_countdown > kShortWait &&
            (corvane::admob::hasNative(kNativeSlot) || !corvane::common::isNetworkConnectedNew())) {
            _countdown = kShortWait;
            return;
        }
    }
    if (_countdown <= 0.0f) {
        unscheduleUpdate();
        showOrHide(true);
    }
}

void StartLayer::goToMain() {
    LayerManager* stack = LayerManager::getInstance();
    BaseLayer* top = stack->getTopLayer();
    if (!top || top->getName() != kSceneName) return;
    stack->setLayer(MainLayer::create());
}
