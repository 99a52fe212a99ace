/*
 * Runs a shopkeeper who sells one randomly drawn offer through a popup attached to her. Touching
 * the hero builds the popup the first time; after that onUpdate shows or hides it by screen and
 * distance and turns her towards him. The draw stays in _offerRoll, which the popup builders and
 * the purchase callbacks both read, so it must not change while the popup exists. A purchase
 * checks the wallet, then pays, logs, grants, counts for quests and confirms.
 */
#include "enemies/EnemyGeisha.h"

#include <cmath>
#include <cstdio>

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "core/LanguageManager.h"
#include "core/SpineManager.h"
#include "core/Utils.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemyState.h"
#include "enemies/SupporterLocation.h"
#include "objects/ObjectComponent.h"
#include "objects/PlayerPhysics.h"
#include "progression/Commons.h"
#include "progression/QuestManager.h"
#include "scene/PopupConfirm.h"
#include "services/Admob.h"
#include "services/Analytics.h"
#include "services/FireUtils.h"
#include "shop/ShopLayer.h"
#include "spine/SkeletonAnimation.h"
#include "ui/BaseButton.h"
#include "ui/DialogLayer.h"
#include "ui/LayerManager.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"

namespace {

const GlobalInitFunction registerGeisha([] {
    EnemyManager::addNewEnemyHandler(EnemyGeisha::kType, createMapObject<EnemyGeisha>);
});

constexpr const char* kDisableEnemySetting = "disable_enemy";
constexpr const char* kShopDecor = "shop_decor";
constexpr const char* kFont = "arial-bold.ttf";
constexpr const char* kPriceColour = "fef39a";
constexpr const char* kOfferColour = "ffdb6f";
constexpr const char* kOfferOutline = "aa4a1b";
constexpr const char* kGoldIcon = "ic_gold";
constexpr const char* kGemIcon = "ic_diamond";
constexpr const char* kCheckpointIcon = "ic_checkpoint";
constexpr const char* kImmortalIcon = "ic_immortal";
// The spaces leave room for the item and gold icons drawn into the line.
constexpr const char* kOfferGap = "           +     ";
const engine::Vec2 kPopupPosition(30.0f, 85.0f);
constexpr float kPopupScale = 0.9f;
const engine::Vec2 kDecorPosition(35.0f, 110.0f);
constexpr std::uint16_t kHeroAndAttacks = PhysicsCategory::Player | PhysicsCategory::PlayerAttack;

// The amount is taken from the limit instead of added to the count, so a huge count cannot
// overflow. Landing exactly on the limit is allowed: for a grant of 3 the highest count accepted
// is kMaxCount - 3.
bool grantFits(int count, int amount) { return count <= Commons::kMaxCount - amount; }

// A sprite frame anchored middle-left, as the offer's icons are drawn into their texts.
void addIcon(engine::Node* parent, const char* frame, float scale, const engine::Vec2& position) {
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(frame);
    if (!icon || !parent) return;
    icon->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    icon->setScale(scale);
    icon->setPosition(position);
    parent->addChild(icon);
}

}  // namespace

EnemyGeisha::EnemyGeisha() {
    _categoryBits = PhysicsCategory::Object;
    _maskBits = kHeroAndAttacks;
}

bool EnemyGeisha::isInspirit() const { return _config && _config->getBool(kInspiritProperty, false); }

void EnemyGeisha::lazyInit() {
    // The device's memory does not change while the game runs: asked once, not every frame.
    _weakDevice = corvane::admob::isWeakDevice();
    // 1. The brain's set-up leaves her asleep.
    EnemyAI::lazyInit();
    // 2. and 3. Her own skeleton and states: she appears once, then idles.
    if (_animation) _animation->initAnimation();
    if (_state) {
        // Both entries must be in place before State::Active is entered below. The appearance does
        // not loop, so its end reaches onEndAnimation, which moves her on to Idle.
        _state->setStateInfo(State::Idle, StateInfo("idle", true, State::None));
        _state->setStateInfo(State::Active, StateInfo("visible", false, State::None));
    }
    // 4. The stall beside her.
    _shopDecor = SpineManager::getInstance()->newAnim(kShopDecor, 1.0f);
    if (_shopDecor && _owner) {
        _shopDecor->setAnimation(0, "idle", true);
        _shopDecor->setPosition(kDecorPosition);
        _owner->addChild(_shopDecor);
    }
    // 5. Awake at once: she does not wait to come on screen.
    setEnemyState(State::Active);
    setEnabled(true);
    setActive(true);
    zeroVelocity();
    // 6. Stages without supporters.
    if (engine::UserDefault::getInstance().getBoolForKey(kDisableEnemySetting, false)) {
        // Comes after the waking above, so that the setting has the last word.
        setEnabled(false);
        setActive(false);
        if (_owner) _owner->setVisible(false);
    }
    // 7. No supporters on weak devices; elsewhere she floats where the map put her.
    if (_weakDevice) {
        if (_owner) _owner->setVisible(false);
    } else {
        setGravityScale(0.0f);
    }
}

void EnemyGeisha::onEndAnimation(int state) {
    if (state == State::Active) setEnemyState(State::Idle);
}

// EnemyAI's update is not called, so she does not patrol, charge or attack from here.
void EnemyGeisha::onUpdate(float) {
    // 1. Frozen on weak devices.
    if (_weakDevice || !_owner) return;
    refreshTarget();
    // 2. and 3.
    faceToTarget();
    if (!_popup) return;
    // 4. Shown on screen, drawn over the other enemies while shown.
    const bool onScreen = checkOwnerInScreen();
    // Worked out afresh on each update, so the popup comes back without a new contact once the
    // hero returns. The distance test below can only hide it, and is skipped without a target.
    _popup->setVisible(onScreen);
    _owner->setLocalZOrder(onScreen ? kZOrderWithPopup : kZOrder);
    // 5. Only while the hero stands near.
    if (_targetPhysics && _popup->isVisible()) {
        const engine::Vec2 hero = _targetPhysics->getPosition();
        // The reach is a box around her, not a circle, and its edge is outside: the popup hides as
        // soon as either distance is at least its limit, even with the other at 0.
        if (std::fabs(hero.x - _owner->getPositionX()) >= kPopupReachX ||
            std::fabs(hero.y - _owner->getPositionY()) >= kPopupReachY) {
            _owner->setLocalZOrder(kZOrder);
            _popup->setVisible(false);
        }
    }
}

void EnemyGeisha::faceToTarget() {
    if (!_target || !_owner) return;
    // Her art faces left; the balloon and the stall undo the node's mirroring.
    const bool heroOnTheRight = _owner->getPositionX() < _target->getPositionX();
    // For a hero on the right the node is mirrored and side is -1, so the popup gets scale -0.9
    // and x -30. The mirroring turns these back into 0.9 and 30, which keeps the text readable and
    // the popup on the same side of her. Equal x counts as a hero on the left.
    setFaceDirection(!heroOnTheRight);
    const float side = heroOnTheRight ? -1.0f : 1.0f;
    if (_popup) {
        _popup->setScale(side * kPopupScale, kPopupScale);
        _popup->setPosition(side * kPopupPosition.x, kPopupPosition.y);
    }
    if (_shopDecor) {
        _shopDecor->setScaleX(side);
        _shopDecor->setPosition(side * kDecorPosition.x, kDecorPosition.y);
    }
}

void EnemyGeisha::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!other || other->GetFilterData().categoryBits != PhysicsCategory::Player) return;
    // The popup is built once and kept, so the offer is drawn a single time and walking away and
    // back cannot change it. Later contacts just show it again.
    if (_popup) {
        if (_owner) _owner->setLocalZOrder(kZOrderWithPopup);
        _popup->setVisible(true);
    } else if (isInspirit()) {
        showPopupInspirit();
    } else {
        showPopupSalvation();
    }
}

// ---- the offer

EnemyGeisha::Offer EnemyGeisha::drawOffer(bool inspirit) {
    // Both ends are included, giving 100 possible rolls; if kCheckpointRowFrom were 70, rolls 70
    // to 99 would give the checkpoint item, 30 in 100. The roll is kept because the purchase tells
    // the items apart by it, not by the Offer.
    _offerRoll = engine::RandomEngine::getInstance().randomInt(0, 99);
    const bool checkpoint = _offerRoll >= kCheckpointRowFrom;
    if (inspirit) {
        // The counts 3 and 2 are written out again in the items line of showPopupInspirit; change
        // them together, or the popup will promise something other than what is granted.
        return checkpoint ? Offer{kCheckpointIcon, "inspirit_pack_1", 3} : Offer{kImmortalIcon, "inspirit_pack_2", 2};
    }
    return checkpoint ? Offer{kCheckpointIcon, "salvation_1", 1} : Offer{kImmortalIcon, "salvation_2", 1};
}

engine::Node* EnemyGeisha::buildPopup(const Offer& offer, const std::string& title, bool inspirit) {
    // The offer is copied because the caller's local is gone by the time the button is pressed.
    // She is held by plain pointer and must still exist then.
    auto buy = [this, offer, inspirit] {
        if (inspirit) {
            buyInspirit(offer);
        } else {
            buySalvation(offer);
        }
    };
    _popup = PopupConfirm::createPopupShop(title, "", buy, inspirit);
    _popup->setPosition(kPopupPosition);
    _popup->setScale(kPopupScale);
    if (_owner) _owner->addChild(_popup);
    _priceButton = _popup->getChildByName<BaseButton>(PopupConfirm::kSecondButtonName);
    _messageText = _popup->getChildByName<engine::Label>(PopupConfirm::kMessageName);
    // Called at once because her node may already be mirrored, which would show the text backwards
    // until the next update.
    faceToTarget();
    return _popup;
}

void EnemyGeisha::showPopupInspirit() {
    if (_popup) return;
    // 1. and 2. The offer and the balloon.
    const Offer offer = drawOffer(true);
    buildPopup(offer, LanguageManager::getInstance()->getString("inspirit_confirm"), true);
    const bool checkpoint = _offerRoll >= kCheckpointRowFrom;
    // 3. The items line, its icons drawn into the spaces.
    const std::string line = std::to_string(checkpoint ? 3 : 2) + kOfferGap + std::to_string(kInspiritGold);
    if (engine::Label* text = engine::Label::createWithTTF(line, kFont, 30.0f)) {
        text->setName(kOfferLineName);
        text->setTextColor(Utils::stringToColor4B(kOfferColour));
        text->enableOutline(Utils::stringToColor4B(kOfferOutline), 2);
        const engine::Size size = text->getContentSize();
        addIcon(text, kGoldIcon, 0.6f, engine::Vec2(size.width + 5.0f, size.height / 2.0f + 2.5f));
        if (checkpoint) {
            addIcon(text, kCheckpointIcon, 0.5f, engine::Vec2(size.width / 16.0f - 10.0f, size.height / 2.0f + 3.0f));
        } else {
            addIcon(text, kImmortalIcon, 0.5f, engine::Vec2(size.width / 16.0f, size.height / 2.0f + 3.5f));
        }
        const engine::Size popup = _popup->getContentSize();
        text->setPosition(popup.width / 2.0f, popup.height / 2.0f + 30.0f);
        _popup->addChild(text);
    }
    // 4. The price.
    if (_priceButton) {
        if (engine::Label* price = createTextBtn(ItemCost::GEM, kInspiritPrice)) {
            const engine::Size button = _priceButton->getContentSize();
            price->setPosition(button.width / 2.0f, button.height / 2.0f + 3.0f);
            _priceButton->addChild(price);
        }
    }
}

void EnemyGeisha::showPopupSalvation() {
    if (_popup) return;
    // 1. and 2. The offer and the balloon, titled after the item.
    const Offer offer = drawOffer(false);
    const bool checkpoint = _offerRoll >= kCheckpointRowFrom;
    buildPopup(offer, LanguageManager::getInstance()->getString(checkpoint ? "buy_checkpoint" : "buy_immortal"), false);
    // 3. The item in the button's square frame, the price under it.
    if (_priceButton) {
        const float middle = _priceButton->getContentSize().width / 2.0f;
        if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(offer.icon)) {
            icon->setScale(0.5f);
            icon->setPosition(middle, 100.0f);
            _priceButton->addChild(icon);
        }
        if (engine::Label* price = createTextBtn(ItemCost::GOLD, kSalvationPrice)) {
            price->setPosition(middle, 35.0f);
            _priceButton->addChild(price);
        }
    }
}

engine::Label* EnemyGeisha::createTextBtn(ItemCost cost, float price) {
    char digits[32];
    std::snprintf(digits, sizeof(digits), "%.0f", static_cast<double>(price));
    engine::Label* text = engine::Label::createWithTTF(digits, kFont, 22.0f);
    if (!text) return nullptr;
    text->setTextColor(Utils::stringToColor4B(kPriceColour));
    // Has to be measured before setString adds the spaces, or the icon would land behind them
    // instead of among them.
    const engine::Size size = text->getContentSize();
    // The icon goes where the digits end; the spaces added after make room for it.
    if (cost == ItemCost::GEM) {
        addIcon(text, kGemIcon, 0.3f, engine::Vec2(size.width, size.height / 2.0f));
        text->setString(std::string(digits) + "     ");
    } else {
        // The extra 15 px make up for the two leading spaces, which push the digits to the right:
        // digits 40 px wide put the gold icon at 55, and the gem icon of the other branch at 40.
        addIcon(text, kGoldIcon, 0.35f, engine::Vec2(size.width + 15.0f, size.height / 2.0f));
        text->setString("  " + std::string(digits) + "     ");
    }
    return text;
}

// ---- purchases

void EnemyGeisha::buyInspirit(const Offer& offer) {
    const bool checkpoint = _offerRoll >= kCheckpointRowFrom;
    // Both refusals come before the first change to the wallet, so a refused purchase costs
    // nothing. It is still logged, with 0 in place of the 1 of a sale.
    if (Commons::getCurrentGem() < kInspiritPrice) {
        Analytics::Event::buyPackVirtual(offer.pack, 0);
        showShortWallet("not_enough_gem", static_cast<int>(ShopTab::GEM));
        return;
    }
    // A grant the wallet would refuse is no sale.
    const int items = checkpoint ? Commons::getCheckPoint() : Commons::getImmortal();
    // The pack gives items and gold, so both must fit; testing one alone could take the gems and
    // deliver half.
    if (!grantFits(items, offer.items) || !grantFits(Commons::getCurrentGold(), kInspiritGold)) {
        Analytics::Event::buyPackVirtual(offer.pack, 0);
        return;
    }
    Commons::useGem(kInspiritPrice);
    sendEvent();
    Analytics::Event::buyPackVirtual(offer.pack, 1);
    if (checkpoint) {
        Commons::addCheckPoint(offer.items);
    } else {
        Commons::addImmortal(offer.items);
    }
    Commons::addGold(kInspiritGold);
    // Counts purchases, not items: a pack of 3 adds 1.
    QuestManager::getInstance()->addQuestProgress(QuestTargetType::BUY_FROM_GEISHA, {{"quantity", engine::Value(1)}});
    showPurchased();
}

void EnemyGeisha::buySalvation(const Offer& offer) {
    // The roll still belongs to the offer on display, as the builders return early while a popup
    // exists.
    const bool checkpoint = _offerRoll >= kCheckpointRowFrom;
    if (Commons::getCurrentGold() < kSalvationPrice) {
        Analytics::Event::buyPackVirtual(offer.pack, 0);
        showShortWallet("not_enough_gold", static_cast<int>(ShopTab::GOLD));
        return;
    }
    const int items = checkpoint ? Commons::getCheckPoint() : Commons::getImmortal();
    if (!grantFits(items, offer.items)) {
        Analytics::Event::buyPackVirtual(offer.pack, 0);
        return;
    }
    Commons::useGold(kSalvationPrice);
    sendEvent();
    Analytics::Event::buyPackVirtual(offer.pack, 1);
    if (checkpoint) {
        Commons::addCheckPoint(offer.items);
    } else {
        Commons::addImmortal(offer.items);
    }
    QuestManager::getInstance()->addQuestProgress(QuestTargetType::BUY_FROM_GEISHA, {{"quantity", engine::Value(1)}});
    showPurchased();
}

void EnemyGeisha::showShortWallet(const char* messageId, int shopTab) {
    // The tab is captured by value because the callback outlives this call; the shop is created
    // when it runs, not with the dialog.
    auto openShop = [shopTab] {
        if (ShopLayer* shop = ShopLayer::create(static_cast<ShopTab>(shopTab), false, false, false)) {
            LayerManager::getInstance()->pushLayer(shop, true);
        }
    };
    if (DialogLayer* box = DialogLayer::create(LanguageManager::getInstance()->getString(messageId), openShop, {},
                                               false, false, true)) {
        LayerManager::getInstance()->pushLayer(box, true);
    }
}

void EnemyGeisha::showPurchased() {
    // Posted from the dialog's callback rather than at the purchase itself. The goods are already
    // granted by then, so a dialog that cannot be created costs the buyer nothing.
    auto refreshStage = [] { BroadcastEvent::getInstance()->postEvent("show_popup_geisha", engine::Value()); };
    if (DialogLayer* box = DialogLayer::create(LanguageManager::getInstance()->getString("purchased_success"),
                                               refreshStage, {}, false, false, true)) {
        LayerManager::getInstance()->pushLayer(box, true);
    }
}

void EnemyGeisha::sendEvent() {
    // Reached from both purchases right after payment, so the event counts sales and not visits.
    // Without a node the location is worked out from x 0.
    const float x = _owner ? _owner->getPositionX() : 0.0f;
    FireUtils::Analytics::logEvent(kLocationEvent,
                                   {{"location_ghost_geisha_ev_level", Analytics::Property::getCurrentLevel()},
                                    {"location_ghost_geisha_ev_type", kLocationType},
                                    {"location_ghost_geisha_ev_location", supporterLocation(x)}});
}
