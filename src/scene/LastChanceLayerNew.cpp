/*
 * Runs a timed choice that ends in one posted outcome. Building finds the widgets, wires them
 * while hidden, then shows the offers that belong to the index. The clock, the close button and
 * the three offers all lead to purchaseLife(), which latches _ending and leaves the popping and
 * the event to a scheduled callback. _canClose is the second shared guard: it is false while a
 * video plays, which holds back the clock and the refusal.
 */
#include "src/scene/LastChanceLayerNew.h"

#include <cmath>

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/LanguageManager.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/ShopManager.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/shop/ShopLayer.h"
#include "src/ui/BaseButton.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/LayerManager.h"
#include "src/ui/WidgetText.h"

namespace {

constexpr float kGoldIconScale = 0.75f;
constexpr float kGemIconScale = 0.5f;
constexpr float kGoldIconGap = 30.0f;
constexpr float kGemIconGap = 35.0f;
constexpr float kIconY = 45.0f;
constexpr const char* kDefaultGoldPrice = "4000";
constexpr const char* kDefaultGemPrice = "35";

std::string grouped(int amount) {
    std::string digits = std::to_string(amount);
    return Commons::convertString(digits);
}

// An icon right of a price text, on the button that holds both.
void addPriceIcon(BaseButton* button, engine::Node* text, const char* frame, float scale, float gap) {
    if (!button || !text || !engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame)) return;
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(frame);
    if (!icon) return;
    icon->setScale(scale);
    // Half the width reaches the right edge of a centred text: at x 100 with width 80 and a gap of
    // 30, the icon's centre lands at 170.
    icon->setPosition(text->getPositionX() + text->getContentSize().width / 2.0f + gap, kIconY);
    button->addChild(icon);
}

// A null image, or one missing from the frame cache, leaves the button with the texture it has.
void showOffer(BaseButton* button, float slotX, const char* normalImage) {
    if (!button) return;
    button->setVisible(true);
    button->setPositionX(slotX);
    if (normalImage && engine::SpriteFrameCache::getInstance().getSpriteFrameByName(normalImage)) {
        button->loadTextureNormal(normalImage, engine::ui::TextureResType::PLIST);
    }
}

}  // namespace

// No index has both a gold and a gem price, which lets showOffers() use a single slot for either.
// Any index outside 1 to 5 offers nothing, so all three buttons stay hidden.
LastChanceLayerNew::Offers LastChanceLayerNew::offersOf(int index) {
    switch (index) {
        case 1: return {false, 0, 50};
        case 2: return {true, 0, 0};
        case 3: return {true, 0, 35};
        case 4: return {true, 6000, 0};
        case 5: return {true, 4000, 0};
        default: return {};
    }
}

LastChanceLayerNew* LastChanceLayerNew::create(int index, int) {
    return engine::createAutoreleasedWith<LastChanceLayerNew>(
        [index](LastChanceLayerNew* popup) { return popup->init(index); });
}

bool LastChanceLayerNew::init(int index) {
    // 1. A dark popup.
    if (!BaseLayer::init(200.0f)) return false;
    // Stored before showOffers(), which reads it to choose the offers.
    _index = index;
    // 2.-5. The three offers, hidden until the index shows them, and the close button.
    findWidgets();
    wireButtons();
    // 6. The offers of this index in their slots.
    showOffers();
    // 7. Ten seconds.
    WidgetText::setString(_txtClock, std::to_string(_secondsShown));
    return true;
}

void LastChanceLayerNew::findWidgets() {
    engine::Node* parent = getChildByName("parentNode");
    // Without a "parentNode" the widgets are looked up directly under the popup. A widget that is
    // not found stays null, and later code checks for that.
    engine::Node* root = parent ? parent : this;
    _btnFree = dynamic_cast<BaseButton*>(root->getChildByName("btnFree"));
    _btnGold = dynamic_cast<BaseButton*>(root->getChildByName("btnGold"));
    _btnGem = dynamic_cast<BaseButton*>(root->getChildByName("btnGem"));
    _goldText = _btnGold ? _btnGold->getChildByName("goldText") : nullptr;
    _gemText = _btnGem ? _btnGem->getChildByName("gemText") : nullptr;
    _txtClock = root->getChildByName("txtClock");
}

void LastChanceLayerNew::wireButtons() {
    if (_btnFree) {
        _btnFree->setVisible(false);
        _btnFree->delayTime = kDelayedRelease;
        _btnFree->setZoomScale(kPressZoom);
        _btnFree->setTitleColor(Utils::stringToColor3B(kFreeTitleColor));
        _btnFree->addClickEventListener([this](engine::Ref*) { watchVideo(); });
    }
    if (_btnGold) {
        _btnGold->setVisible(false);
        // The default price goes in before the icon is added, because the icon's position is
        // computed from the text's width. showOffers() writes the real price afterwards.
        WidgetText::setString(_goldText, kDefaultGoldPrice);
        addPriceIcon(_btnGold, _goldText, "ic_gold", kGoldIconScale, kGoldIconGap);
        _btnGold->setZoomScale(kPressZoom);
        _btnGold->addClickEventListener([this](engine::Ref*) { payGold(); });
    }
    if (_btnGem) {
        _btnGem->setVisible(false);
        WidgetText::setString(_gemText, kDefaultGemPrice);
        addPriceIcon(_btnGem, _gemText, "ic_diamond", kGemIconScale, kGemIconGap);
        _btnGem->setZoomScale(kPressZoom);
        _btnGem->addClickEventListener([this](engine::Ref*) { payGems(); });
    }
    // In place of the screen base's close: closing is the refusal, not while the video plays.
    if (_closeButton) {
        _closeButton->addClickEventListener([this](engine::Ref*) {
            if (_canClose) closePopup();
        });
    }
}

void LastChanceLayerNew::showOffers() {
    // Both slots are read before any button moves, since showOffer() changes these same positions.
    // Index 3 puts the video left and the gems in the middle; index 1 has no video, so its gems
    // take the left slot.
    const float leftSlot = _btnFree ? _btnFree->getPositionX() : 0.0f;
    const float middleSlot = _btnGold ? _btnGold->getPositionX() : leftSlot;
    const Offers offers = offersOf(_index);
    // The video takes the left slot; a price takes the next free one.
    float priceSlot = leftSlot;
    if (offers.video) {
        showOffer(_btnFree, leftSlot, nullptr);
        priceSlot = middleSlot;
    }
    if (offers.goldPrice > 0) {
        _goldPrice = offers.goldPrice;
        showOffer(_btnGold, priceSlot, kGoldImage);
        WidgetText::setString(_goldText, grouped(_goldPrice));
    }
    if (offers.gemPrice > 0) {
        _gemPrice = offers.gemPrice;
        showOffer(_btnGem, priceSlot, kGemImage);
        WidgetText::setString(_gemText, grouped(_gemPrice));
    }
}

bool LastChanceLayerNew::isOnTop() const {
    const BaseLayer* top = LayerManager::getInstance()->getTopLayer();
    return top == this && top->getName() == kSceneName;
}

// ---- the clock

void LastChanceLayerNew::update(float dt) {
    BaseLayer::update(dt);
    // Covered, watching the video, or already ending: the clock stands still.
    if (!isOnTop() || !_canClose || _ending) return;
    _timeLeft -= dt;
    // The number drops when the rounded-up time falls below it: at 9.98 seconds it still shows 10,
    // at 9.0 it becomes 9. It loses at most one per frame, so after a long frame it catches up
    // over the following ones.
    if (std::ceil(_timeLeft) >= static_cast<float>(_secondsShown)) return;
    --_secondsShown;
    WidgetText::setString(_txtClock, std::to_string(_secondsShown));
    if (_secondsShown <= 0) closePopup();
}

// ---- the offers

void LastChanceLayerNew::watchVideo() {
    if (_ending || !_canClose) return;
    // Cleared before the video is requested, so a second tap cannot ask for another and the clock
    // stops at once.
    _canClose = false;
    if (_btnFree) {
        _btnFree->setEnabled(false);
        // Takes no touches now, but keeps its normal look.
        _btnFree->setBright(true);
    }
    // The video may end after the popup has gone (its stage replaced): then it changes nothing.
    engine::RefPtr<LastChanceLayerNew> self(this);
    corvane::admob::showRewarded(0, [self](bool paid) {
        // The captured reference keeps the object alive, so being on the layer stack is what tells
        // whether the popup is still in use.
        if (!LayerManager::getInstance()->contains(self.get())) return;
        if (paid) {
            // Accepting ends the popup; the clock was standing still meanwhile.
            self->_canClose = true;
            self->purchaseLife(VIDEO, 1);
            return;
        }
        // An unpaid video restores the choice, and the clock goes on from the time it had left.
        if (self->_btnFree) self->_btnFree->setEnabled(true);
        self->_canClose = true;
    });
}

void LastChanceLayerNew::payGold() {
    // The popup stays up until the scheduled callback runs; this check keeps a second tap in that
    // gap from charging again.
    if (_ending) return;
    // A balance equal to the price is enough: 4000 gold pays for a 4000 offer.
    if (Commons::getCurrentGold() < _goldPrice) {
        showShortOfMoney("not_enough_gold", static_cast<int>(ShopTab::GOLD));
        return;
    }
    Analytics::Event::saveMe(_btnGold ? _btnGold->getName() : "btnGold");
    QuestManager::getInstance()->addQuestProgress(QuestTargetType::LAST_CHANCE_REVIVE, {{"quantity", engine::Value(1)}});
    Commons::useGold(_goldPrice);
    purchaseLife(GOLD, 1);
}

void LastChanceLayerNew::payGems() {
    if (_ending) return;
    // Checked before anything is logged or spent, so a short wallet changes nothing and the popup
    // stays open for another choice.
    if (Commons::getCurrentGem() < _gemPrice) {
        showShortOfMoney("not_enough_gem", static_cast<int>(ShopTab::GEM));
        return;
    }
    Analytics::Event::saveMe(_btnGem ? _btnGem->getName() : "btnGem");
    Commons::useGem(_gemPrice);
    purchaseLife(GEMS, 1);
}

void LastChanceLayerNew::showShortOfMoney(const char* message, int shopTab) {
    DialogLayer* box = DialogLayer::create(
        LanguageManager::getInstance()->getString(message),
        [shopTab] {
            // The shop is created only when this callback runs, and is pushed only if it could be
            // built.
            if (ShopLayer* shop = ShopLayer::create(static_cast<ShopTab>(shopTab), false, false, true)) {
                LayerManager::getInstance()->pushLayer(shop, true);
            }
        },
        {}, false, false, true);
    if (box) LayerManager::getInstance()->pushLayer(box, true);
}

// ---- the end

void LastChanceLayerNew::closePopup() {
    // purchaseLife() makes the same checks, but they are needed here too so that a refusal is
    // logged only when it can take effect. A clock that runs out is logged under the close
    // button's name as well.
    if (!isOnTop() || _ending) return;
    Analytics::Event::saveMe(_closeButton ? _closeButton->getName() : kCloseButtonName);
    purchaseLife(REFUSED, 0);
}

void LastChanceLayerNew::purchaseLife(int type, int lives) {
    if (!isOnTop() || _ending) return;
    // Set before scheduling, so whichever choice comes first wins and later calls return above.
    _ending = true;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    const engine::ValueMap outcome{{"type", engine::Value(type)}, {"lives", engine::Value(lives)}};
    // Holds the popup until the callback has run, even if the stack lets go of it earlier.
    engine::RefPtr<LastChanceLayerNew> self(this);
    // The stage hears the outcome with the popup gone.
    scene->scheduleOnce(
        [self, outcome](float) {
            LayerManager* stack = LayerManager::getInstance();
            // If the popup has left the stack by then, no outcome is posted.
            if (!stack->contains(self.get())) return;
            if (stack->getTopLayer() == self.get()) stack->popLayer();
            // Gold posts type 4 with 1 life, a refusal type 1 with 0 lives. It is posted even when
            // another layer covers the popup, though the pop above is then skipped.
            BroadcastEvent::getInstance()->postEvent(kOutcomeEvent, engine::Value(outcome));
        },
        0.0f, kSendEventKey);
}
