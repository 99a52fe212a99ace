/*
 * Offers a closed chest that a rewarded video opens, then pays out and closes itself, or closes
 * unpaid. open locks the buttons and asks for the video; a failed one unlocks them, a paid one
 * goes to onVideoPaid, which schedules the gem and the credit and starts the opening. The end of
 * that animation leads to finishOpening, which pops the popup and runs the done action. _opening
 * refuses a second press and blocks closing, _credited keeps the payment single, and _finished
 * lets just one of the two endings run.
 */
#include "src/scene/LuckyChestLayer.h"

#include <utility>

#include "engine/nodes/Creation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Text.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/SoundUtils.h"
#include "src/core/SpineManager.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"

namespace {

const engine::Vec2 kAdsTextOffset(-7.5f, 90.0f);
constexpr float kAdsGemScale = 0.25f;
constexpr float kAdsGemGap = 20.0f;
const engine::Vec2 kClosedChestAt(640.0f, -370.0f);
constexpr float kClosedChestScale = 0.6f;
const engine::Vec2 kOpenChestAt(640.0f, -480.0f);
constexpr int kOpenChestZOrder = 1000;
const engine::Vec2 kRewardIconAt(700.0f, -250.0f);
// One above kOpenChestZOrder, so the gem and its text draw over the opened chest.
constexpr int kRewardIconZOrder = 1001;
const engine::Vec2 kRewardTextAt(0.0f, 20.0f);
constexpr float kRewardTextSize = 80.0f;
const engine::Vec2 kOkTitleOffset(0.0f, 3.0f);

// The index of the last letter that is not blank, in code points; -1 for a blank text.
int lastVisibleLetter(const std::string& text) {
    // Letters are counted, not bytes, so that the result fits the label's letter index. "é! " has
    // four bytes: é is letter 0, ! is letter 1, and the trailing blank raises the count without
    // moving last, which gives 1.
    int letters = 0;
    int last = -1;
    for (unsigned char byte : text) {
        // In UTF-8 the bytes after the first of a letter have the form 10xxxxxx.
        if ((byte & 0xC0) == 0x80) continue;  // inside a letter
        if (byte != ' ' && byte != '\t' && byte != '\n') last = letters;
        ++letters;
    }
    return last;
}

}  // namespace

LuckyChestLayer* LuckyChestLayer::create(Action credit, Action done, Action close, int gems) {
    // The actions are moved out of references to create's parameters, so this lambda may run only
    // once and only before create returns.
    return engine::createAutoreleasedWith<LuckyChestLayer>([&](LuckyChestLayer* popup) {
        return popup->init(std::move(credit), std::move(done), std::move(close), gems);
    });
}

bool LuckyChestLayer::init(Action credit, Action done, Action close, int gems) {
    // 1.
    if (!BaseLayer::init(200.0f)) return false;
    _credit = std::move(credit);
    _done = std::move(done);
    _close = std::move(close);
    _gems = gems;
    _parentNode = getChildByName(kParentName);
    if (!_parentNode) {
        // Art without the container: one where the description would have put it.
        _parentNode = engine::Node::create();
        _parentNode->setPosition(0.0f, UIManager::kContainerY);
        addChild(_parentNode);
    }
    // 2.
    if (engine::Node* header = getChildByName(kHeaderName)) header->setVisible(false);
    _adsBar = _parentNode->getChildByName(kAdsBarName);
    // 3.
    placeAdsText();
    // 4.
    addChest();
    // 5.
    _rewardIcon = engine::Sprite::createWithSpriteFrameName(kGemFrame);
    // An empty sprite replaces a missing frame because onVideoPaid uses _rewardIcon without a null
    // check.
    if (!_rewardIcon) _rewardIcon = engine::Sprite::create();
    _rewardIcon->setPosition(kRewardIconAt);
    _rewardIcon->setVisible(false);
    _parentNode->addChild(_rewardIcon, kRewardIconZOrder);
    // 6.
    _okButton = _adsBar ? _adsBar->getChildByName<BaseButton>(kOkButtonName) : nullptr;
    if (_okButton) {
        _okButton->delayTime = kOkDelay;
        if (engine::Label* title = _okButton->getTitleRenderer()) {
            const engine::Size& size = _okButton->getContentSize();
            title->setPosition(engine::Vec2(size.width / 2.0f, size.height / 2.0f) + kOkTitleOffset);
        }
        _okButton->addClickEventListener([this](engine::Ref*) { open(); });
    }
    // 7.
    if (_closeButton) _closeButton->addClickEventListener([this](engine::Ref*) { closeWithoutOpening(); });
    return true;
}

void LuckyChestLayer::placeAdsText() {
    auto* text = _adsBar ? _adsBar->getChildByName<engine::ui::Text>(kAdsTextName) : nullptr;
    if (!text) return;
    // Alignment and position are settled before the gem is placed, since the gem is measured from
    // where the last letter ends up.
    text->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    text->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    const engine::Size& bar = _adsBar->getContentSize();
    text->setPosition(engine::Vec2(bar.width / 2.0f, bar.height / 2.0f) + kAdsTextOffset);
    engine::Sprite* gem = engine::Sprite::createWithSpriteFrameName(kGemFrame);
    engine::Label* label = text->getLabel();
    if (!gem || !label) return;
    gem->setScale(kAdsGemScale);
    const int last = lastVisibleLetter(label->getString());
    // A blank text has no letter to measure, so the gem falls back to the label's origin plus the
    // gap. With a last letter ending at x = 200 the gem goes to 220, level with the letter's
    // middle.
    const engine::Rect letter = last >= 0 ? label->getLetterRect(last) : engine::Rect::ZERO;
    const engine::Vec2 inLabel(letter.getMaxX() + kAdsGemGap, letter.getMidY());
    // The letter's rectangle is in the label's space while the gem becomes a child of the text
    // widget, hence the way through world space.
    gem->setPosition(text->convertToNodeSpace(label->convertToWorldSpace(inLabel)));
    text->addChild(gem);
}

void LuckyChestLayer::addChest() {
    _chest = SpineManager::getInstance()->newAnim(kSkeleton, 1.0f);
    // The popup works without a chest; playOpen then skips the animation.
    if (!_chest) return;
    _chest->setName(kSkeleton);
    _chest->setAnimation(0, kIdleAnimation, true);
    _chest->setPosition(kClosedChestAt);
    _chest->setScale(kClosedChestScale);
    _parentNode->addChild(_chest.get());
}

// ---- opening

void LuckyChestLayer::lockButtons(bool locked) {
    // The buttons keep their look while the video is out.
    if (_closeButton) {
        _closeButton->setEnabled(!locked);
        _closeButton->setBright(true);
    }
    if (_okButton) _okButton->setTouchEnabled(!locked);
}

void LuckyChestLayer::open() {
    if (_opening) return;
    // Set before the video is requested, so a second press cannot ask for another one. It is
    // cleared only when the video was not earned.
    _opening = true;
    // 1. - 2.
    lockButtons(true);
    // Keeps the popup alive until the video reports back, even if the stack lets go of it
    // meanwhile.
    engine::RefPtr<LuckyChestLayer> self(this);
    corvane::admob::showRewarded(0, [self](bool earned) {
        // 3. The chest stays closed and usable.
        if (!earned) {
            self->_opening = false;
            self->lockButtons(false);
            return;
        }
        // A chest already closed some other way opens no more.
        if (!LayerManager::getInstance()->contains(self.get())) return;
        self->onVideoPaid();
    });
}

void LuckyChestLayer::onVideoPaid() {
    // 4.1 - 4.3
    corvane::admob::hideNative(kNativeAdSlot);
    SoundUtils::playSound(kOpenSound);
    if (_adsBar) _adsBar->setVisible(false);
    // 4.5 The wallet as it stood before the credit.
    Analytics::Event::watchVideo(Commons::getCurrentGem(), _gems, "lucky_chest");
    // 4.6 - 4.7
    _rewardText = engine::Label::createWithTTF("+" + std::to_string(_gems), "arial-bold.ttf", kRewardTextSize);
    if (_rewardText) {
        // The bottom right corner is the fixed point, so longer numbers grow to the left: "+5" and
        // "+500" end at the same x.
        _rewardText->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        _rewardText->setPosition(kRewardTextAt);
        // As a child of the hidden icon, the text stays unseen until the icon appears 0.75 s
        // later.
        _rewardIcon->addChild(_rewardText);
    }
    scheduleOnce([this](float) { _rewardIcon->setVisible(true); }, kShowRewardDelay, kShowRewardKey);
    // 4.8
    scheduleOnce([this](float) { creditOnce(); }, kCreditDelay, kCreditKey);
    // 4.9
    QuestManager::getInstance()->addQuestProgress(QuestTargetType::OPEN_LUCKY_CHEST, {{"quantity", engine::Value(1)}});
    // 4.4 and 4.10
    playOpen();
}

// Every path ends in finishOpening through the scheduler, not by a direct call. Popping inside the
// skeleton's completion listener could destroy the chest while it is still updating.
void LuckyChestLayer::playOpen() {
    // Art without the chest or its opening goes straight on, the gems credited first.
    auto finishNextFrame = [this] { scheduleOnce([this](float) { finishOpening(); }, 0.0f, kDoneKey); };
    if (!_chest || !_chest->findAnimation(kOpenAnimation)) {
        finishNextFrame();
        return;
    }
    // The chest moves above its siblings, grows from 0.6 to full size and drops by 110 units for
    // the opening.
    _chest->setLocalZOrder(kOpenChestZOrder);
    _chest->setScale(1.0f);
    _chest->setPosition(kOpenChestAt);
    spine::TrackEntry* entry = _chest->setAnimation(0, kOpenAnimation, false);
    if (!entry) {
        finishNextFrame();
        return;
    }
    // The chest is this popup's child: the listener cannot outlive the popup.
    entry->setCompleteListener([finishNextFrame](spine::TrackEntry*) { finishNextFrame(); });
}

void LuckyChestLayer::creditOnce() {
    if (_credited) return;
    // Set before the action runs, so a call that comes back here from within it cannot pay again.
    _credited = true;
    setOpacity(0);
    if (_credit) _credit();
}

void LuckyChestLayer::finishOpening() {
    if (_finished) return;
    _finished = true;
    // An opening shorter than the credit's wait still pays, once.
    creditOnce();
    // The pop may release the popup, and _done is read from it afterwards. Popping first also
    // means the action no longer finds the chest on top.
    engine::RefPtr<LuckyChestLayer> self(this);
    if (isOnTop()) LayerManager::getInstance()->popLayer();
    if (_done) _done();
}

// ---- closing

void LuckyChestLayer::closeWithoutOpening() {
    // Once a video has been requested the chest can end only through finishOpening, unless the
    // video fails and clears _opening.
    if (_opening || _finished) return;
    _finished = true;
    // 1.
    if (_okButton) {
        _okButton->setEnabled(false);
        _okButton->setBright(true);
    }
    if (_closeButton) _closeButton->setTouchEnabled(false);
    // 2. - 3.
    engine::RefPtr<LuckyChestLayer> self(this);
    if (isOnTop()) LayerManager::getInstance()->popLayer();
    if (_close) _close();
}

bool LuckyChestLayer::onBackPressed() {
    if (_closeButton) {
        // The press may close the popup and free the button with it, so the button is held until
        // releaseUpEvent returns.
        engine::RefPtr<engine::ui::Widget> button = _closeButton;
        button->releaseUpEvent();
    }
    // The back key is consumed even without a close button, so it does not reach the layers below.
    return true;
}

bool LuckyChestLayer::isOnTop() const {
    // The top layer is matched by name, and no top layer counts as not on top. Both endings ask
    // this so that they do not pop a different layer.
    const BaseLayer* top = LayerManager::getInstance()->getTopLayer();
    return top && top->getName() == kSceneName;
}
