/*
 * Offers one weapon in a popup, to be had by watching a rewarded video or by paying gold. `init`
 * fills in the weapon and wires the two buttons, and both routes end in `finish`, which runs the
 * opener's completion. They share `_finished`: the first route to get there sets it, and the other
 * then does nothing. This code hands over no weapon itself; it reports success through the
 * completion.
 */
#include "src/shop/WeaponLayer.h"

#include "engine/nodes/Creation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/LanguageManager.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/services/Admob.h"
#include "src/shop/ShopCard.h"
#include "src/shop/ShopLayer.h"
#include "src/shop/ShopPrice.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/WidgetText.h"

using engine::Vec2;

namespace {

constexpr const char* kParentNodeName = "parentNode";
const Vec2 kPictureOffset(400.0f, -400.0f);
constexpr float kPictureScale = 0.8f;
constexpr float kTrialDelay = 0.25f;
constexpr float kPriceTextSize = 25.0f;
constexpr const char* kPriceTextColor = "fff954";
constexpr float kPriceIconScale = 0.6f;

}  // namespace

WeaponLayer* WeaponLayer::create(const ShurikenInfo& weapon, Completion completion) {
    return engine::createAutoreleasedWith<WeaponLayer>(
        [&](WeaponLayer* offer) { return offer->init(weapon, std::move(completion)); });
}

bool WeaponLayer::init(const ShurikenInfo& weapon, Completion completion) {
    // 1. The popup with its description.
    if (!BaseLayer::init(200.0f)) return false;
    _completion = std::move(completion);
    _parentNode = findChildByName(kParentNodeName);
    // Has to come before `showWeapon`, which adds the picture to this node without a null check.
    if (!_parentNode) {
        _parentNode = engine::Node::create();
        _parentNode->setPosition(0.0f, UIManager::kContainerY);
        addChild(_parentNode.get(), 0, kParentNodeName);
    }
    _trialButton = findChildByName<BaseButton>(kTrialButtonName);
    _goldButton = findChildByName<BaseButton>(kGoldButtonName);
    // 2-3. The weapon.
    showWeapon(weapon);
    // 4-5. The two ways to get it.
    if (_trialButton) {
        _trialButton->delayTime = kTrialDelay;
        _trialButton->addClickEventListener([this](engine::Ref*) { tryWeapon(); });
    }
    if (_goldButton) {
        showGoldPrice();
        _goldButton->addClickEventListener([this](engine::Ref*) { buyWeapon(); });
    }
    return true;
}

void WeaponLayer::showWeapon(const ShurikenInfo& weapon) {
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(weapon.image)) {
        // The weapon's own offset is added to the common one: (10, 20) puts the picture at (410,
        // -380).
        picture->setPosition(weapon.offsetX + kPictureOffset.x, weapon.offsetY + kPictureOffset.y);
        picture->setScale(kPictureScale);
        _parentNode->addChild(picture);
    }
    WidgetText::setString(findChildByName("weaponName"), weapon.name);
    WidgetText::setString(findChildByName("info"), LanguageManager::getInstance()->getString(weapon.special));
    WidgetText::setString(findChildByName("dmg"), std::to_string(weapon.damage));
    WidgetText::setString(findChildByName("crit"), std::to_string(weapon.critRate) + "%");
    WidgetText::setString(findChildByName("slow"), std::to_string(weapon.slowRate) + "%");
}

void WeaponLayer::showGoldPrice() {
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(ShopPrice::kGoldIcon);
    const float iconWidth = icon ? icon->getContentSize().width : 0.0f;
    const engine::Size& button = _goldButton->getContentSize();
    engine::Label* text =
        ShopCard::createLabel(kGoldPriceText, kPriceTextSize, Utils::stringToColor4B(kPriceTextColor));
    // Moves the text left by half the room the icon takes: 0.3 is half of `kPriceIconScale`, 2.5
    // half of the gap of 5. An icon 60 wide is drawn 36 wide, so the text shifts 20.5. Change
    // these values together.
    text->setPosition(button.width / 2.0f - 0.3f * iconWidth - 2.5f, button.height / 2.0f + 5.0f);
    _goldButton->addChild(text, 1, kPriceTextName);
    if (!icon) return;
    const engine::Size& textSize = text->getContentSize();
    icon->setAnchorPoint(Vec2(0.0f, 0.5f));
    icon->setScale(kPriceIconScale);
    icon->setPosition(textSize.width + 5.0f, textSize.height / 2.0f);
    text->addChild(icon);
}

void WeaponLayer::tryWeapon() {
    // Blocks a second video while one is pending; an unpaid result enables the button again for
    // another try.
    _trialButton->setEnabled(false);
    // The video outlives the tap: the offer and its button are held until it reports.
    engine::RefPtr<WeaponLayer> self(this);
    engine::RefPtr<BaseButton> trial(_trialButton);
    corvane::admob::showRewarded(0, [self, trial](bool paid) {
        // An offer that has left the stack meanwhile is over: its opener may be gone too.
        if (!LayerManager::getInstance()->contains(self.get())) return;
        if (!paid) {
            trial->setEnabled(true);
            return;
        }
        // An offer already paid in gold can still be on the stack, as `finish` pops it only from
        // the top; without this check the quest would count a trial too.
        if (self->_finished) return;
        QuestManager::getInstance()->addQuestProgress(QuestTargetType::TRY_WEAPON,
                                                      {{"quantity", engine::Value(1)}});
        trial->setEnabled(true);
        self->finish();
    });
}

void WeaponLayer::buyWeapon() {
    if (_finished) return;
    if (Commons::getCurrentGold() < kGoldPrice) {
        // The offer stays unfinished under the gold tab, so the button can be pressed again once
        // there is enough gold.
        LayerManager::getInstance()->pushLayer(ShopLayer::create(ShopTab::GOLD, false, false, false), true);
        return;
    }
    if (Commons::useGold(kGoldPrice) < 0) return;
    // Over the stage this refreshes its gold text.
    finish([] { BroadcastEvent::getInstance()->postEvent(kGoldPaidEvent, engine::Value(0)); });
}

void WeaponLayer::finish(const std::function<void()>& afterClosing) {
    if (_finished) return;
    // Set before anything is closed or called, so a call back into `finish` returns at once.
    _finished = true;
    // Popping may drop the stack's hold on this offer, and `_completion` is still read afterwards.
    engine::RefPtr<WeaponLayer> self(this);
    LayerManager* stack = LayerManager::getInstance();
    // `popLayer` takes no target, so with another layer on top it would close that one instead.
    if (stack->getTopLayer() == this) stack->popLayer();
    if (afterClosing) afterClosing();
    // Run from a copy: the completion may release the last hold on this offer.
    const Completion completion = _completion;
    if (completion) completion();
}
