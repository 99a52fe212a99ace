#include "src/screens/RateLayer.h"

#include <algorithm>

#include "engine/nodes/Creation.h"
#include "engine/nodes/Label.h"
#include "engine/platform/Application.h"
#include "engine/platform/UserDefault.h"
#include "src/progression/Commons.h"
#include "src/services/Analytics.h"
#include "src/services/PlatformSettings.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"

namespace {
constexpr float kTitleWidth = 250.0f;
constexpr float kDislikeTitleWidth = 267.0f;
constexpr float kRateTitleDrop = 5.0f;
// The analytics "where" of every prompt.
constexpr int kWhere = 0;

bool isTopScreenRate() {
    BaseLayer* top = LayerManager::getInstance()->getTopLayer();
    return top && top->getName() == RateLayer::kSceneName;
}
}  // namespace

RateLayer* RateLayer::create(std::function<void()> completion) {
    return engine::createAutoreleasedWith<RateLayer>(
        [&](RateLayer* prompt) { return prompt->init(std::move(completion)); });
}

bool RateLayer::init(std::function<void()> completion) {
    // 1. A dark popup; the panel and its three buttons.
    if (!BaseLayer::init(200.0f)) return false;
    _completion = std::move(completion);
    engine::Node* panel = getChildByName("parentNode");
    auto button = [panel](const char* name) {
        return panel ? dynamic_cast<BaseButton*>(panel->getChildByName(name)) : nullptr;
    };
    _btnNo = button("btnNo");
    _btnDislike = button("btnDislike");
    _btnRate = button("btnRate");

    // 2-3. Titles that wrap, centred; the no answer is said with some emphasis.
    if (_btnRate) wrapTitle(_btnRate, kTitleWidth);
    if (_btnNo) {
        wrapTitle(_btnNo, kTitleWidth);
        _btnNo->setTitleText(_btnNo->getTitleText() + "!");
    }
    // 4. The state the answers build on.
    _rateStateAtOpen = engine::UserDefault::getInstance().getIntegerForKey(kRateSetting, kNeverAnswered);

    // 5-6. The answers.
    if (_btnNo) _btnNo->addClickEventListener([this](engine::Ref*) { answer(Answer::NO); });
    if (_btnDislike) {
        wrapTitle(_btnDislike, kDislikeTitleWidth);
        _btnDislike->addClickEventListener([this](engine::Ref*) { answer(Answer::DISLIKE); });
    }
    if (_btnRate) {
        if (engine::Label* title = _btnRate->getTitleRenderer()) title->setPositionY(title->getPositionY() - kRateTitleDrop);
        _btnRate->delayTime = kRateClickDelay;
        _btnRate->addClickEventListener([this](engine::Ref*) { answer(Answer::RATE); });
    }
    return true;
}

void RateLayer::wrapTitle(BaseButton* button, float width) {
    engine::Label* title = button->getTitleRenderer();
    if (!title) return;
    title->setDimensions(width, 0.0f);
    title->setHorizontalAlignment(engine::TextHAlignment::CENTER);
}

void RateLayer::rate() {
    const std::string& storeId = PlatformSettings::gameStoreId();
    if (!engine::Application::openURL(PlatformSettings::storeAppLink(storeId))) {
        engine::Application::openURL(PlatformSettings::storeWebLink(storeId));
    }
}

bool RateLayer::isRateUnderWay() const {
    return _btnRate && _btnRate->isScheduled(BaseButton::kDelayedClickKey);
}

bool RateLayer::onBackPressed() {
    // An answer given (or on its way) leaves nothing for the key to do, and nothing below sees it.
    if (_answered || isRateUnderWay()) return true;
    if (!Commons::getEnableButton()) return false;
    engine::RefPtr<RateLayer> self(this);
    if (_btnNo && _btnNo->isEnabled()) {
        engine::RefPtr<BaseButton> no(_btnNo);
        no->releaseUpEvent();
    } else {
        answer(Answer::NO);
    }
    return true;
}

void RateLayer::answer(Answer given) {
    // Only the prompt on top takes an answer, and only its first; a no or dislike that comes
    // while the rate answer waits out its delay is dropped.
    if (_answered || !isTopScreenRate()) return;
    if (given != Answer::RATE && isRateUnderWay()) return;
    _answered = true;
    for (BaseButton* button : {_btnNo, _btnDislike, _btnRate}) {
        if (button) button->setEnabled(false);
    }
    // 1. The state: never lower than it was, or than it is now.
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    int state = kRated;
    if (given == Answer::NO) state = std::max(_rateStateAtOpen, kAnsweredNo);
    if (given == Answer::DISLIKE) state = std::max(_rateStateAtOpen, kAnsweredDislike);
    settings.setIntegerForKey(kRateSetting, std::max(state, settings.getIntegerForKey(kRateSetting, kNeverAnswered)));
    // 2-3. The report, and the store page.
    Analytics::Event::showRate(kWhere, static_cast<int>(given));
    if (given == Answer::RATE) rate();
    // 4-5. Closed, then the caller's action, from a copy: the pop releases the prompt.
    const std::function<void()> completion = _completion;
    engine::RefPtr<RateLayer> self(this);
    LayerManager::getInstance()->popLayer();
    if (completion) completion();
}
