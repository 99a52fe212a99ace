#include "src/shop/ShopLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/nodes/Creation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/LanguageManager.h"
#include "src/core/SoundUtils.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/progression/SkinManager.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/shop/ShopCard.h"
#include "src/shop/ShopPages.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/WidgetText.h"

using engine::Color3B;
using engine::Vec2;

namespace {

constexpr const char* kParentNodeName = "parentNode";
constexpr const char* kTabFrame = "btn_tab_shop";
constexpr const char* kSelectedTabFrame = "btn_tab_shop_active";
constexpr const char* kArrowBarFrame = "bg_black";
constexpr const char* kArrowFrame = "ic_next";
constexpr const char* kCardButtonImage = "btn_red_retry.png";

// Tab buttons.
const Vec2 kFirstTabPosition(112.0f, -135.0f);
constexpr float kTabSpacing = 70.0f;
const engine::Size kTabSize(121.0f, 71.0f);
const Color3B kTabTitleColor(53, 28, 6);
const Color3B kSelectedTabTitleColor(255, 243, 195);
constexpr float kTabTitleSize = 17.0f;
constexpr float kTabTitleWidth = 100.0f;
constexpr float kRedDotInset = 20.0f;

// Pages and arrows.
const engine::Size kArrowBarSize(70.0f, 495.0f);
constexpr float kLeftArrowX = 212.0f;
constexpr float kRightArrowX = 1203.0f;
constexpr float kArrowY = -345.0f;
constexpr std::uint8_t kArrowBarOpacity = 100;
constexpr float kCardGap = 40.0f;
constexpr float kFirstCardX = 45.0f;

// Card buttons.
const Vec2 kPriceButtonPosition(107.0f, 5.0f);
const Vec2 kStateButtonPosition(105.0f, 5.0f);
const engine::Size kCardButtonSize(232.0f, 89.0f);
const Color3B kStateTitleColor(255, 255, 95);
constexpr const char* kPriceTitleColor = "f7ff7c";
constexpr float kPriceTitleSize = 25.0f;
constexpr float kStateTitleSize = 20.0f;
constexpr float kDaysLeftTitleWidth = 185.0f;
constexpr float kTitleLift = 5.0f;
constexpr float kPriceButtonDelay = 0.25f;

// The consumable items a pack gives by words in its name, in the order they are checked.
struct NamedItem {
    const char* word;
    int (*add)(int);
};
const NamedItem kNamedItems[] = {
    {"immortal", Commons::addImmortal},
    {"checkpoint", Commons::addCheckPoint},
    {"ic_booster_quickly", Commons::addBoosterQuickly},
    {"ic_boom", Commons::addBomb},
    {"ic_time_stop", Commons::addTimeStop},
};

// The weapons whose purchase the bosses that drop them remember.
struct ReceivedWeapon {
    const char* pack;
    const char* setting;
};
const ReceivedWeapon kReceivedWeapons[] = {
    {"skin_shuriken_1", ShopLayer::kBasicShurikenReceived},
    {"skin_shuriken_2", ShopLayer::kBasicKunaiReceived},
    {"skin_shuriken_3", ShopLayer::kManjiReceived},
};

std::string localised(const std::string& id) {
    return LanguageManager::getInstance()->getString(id);
}

bool contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

bool isEquipmentTab(ShopTab tab) {
    return tab == ShopTab::WEAPON || tab == ShopTab::MASK || tab == ShopTab::SKIN;
}

bool hasCheckpointOrImmortal(const PackInfo& pack) {
    return contains(pack.name, "checkpoint") || contains(pack.name, "immortal");
}

engine::UserDefault& settings() {
    return engine::UserDefault::getInstance();
}

// A card button of the shared image, anchored at its centre, of the fixed card-button size.
BaseButton* createCardButton(const Vec2& position, const std::string& title, const Color3B& color,
                             float titleSize) {
    BaseButton* button = BaseButton::create(kCardButtonImage, "", "");
    // Without its image the button still works, so a card never lacks its action.
    if (!button) button = BaseButton::create();
    if (!button) return nullptr;
    button->setName(ShopLayer::kCardButtonName);
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setPosition(position);
    button->setText(title, color, ShopCard::kFont, titleSize);
    button->setZoomScale(0.0f);
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(kCardButtonSize);
    return button;
}

void liftTitle(BaseButton* button, const Vec2& shift) {
    if (engine::Label* title = button->getTitleRenderer()) title->setPosition(title->getPosition() + shift);
}

}  // namespace

// ---- building

ShopLayer* ShopLayer::create(ShopTab tab, bool showAllTabs, bool menuShop, bool fromLastChance) {
    return engine::createAutoreleasedWith<ShopLayer>(
        [&](ShopLayer* shop) { return shop->init(tab, showAllTabs, menuShop, fromLastChance); });
}

ShopLayer::~ShopLayer() {
    BroadcastEvent::getInstance()->removeListener(this);
}

bool ShopLayer::init(ShopTab tab, bool showAllTabs, bool menuShop, bool fromLastChance) {
    // 1. The popup with its description; everything else goes into "parentNode".
    if (!BaseLayer::init(200.0f)) return false;
    _menuShop = menuShop;
    _fromLastChance = fromLastChance;
    _parentNode = findChildByName(kParentNodeName);
    if (!_parentNode) {
        // A description without it still gets a shop, laid out from the top-left corner.
        _parentNode = engine::Node::create();
        _parentNode->setPosition(0.0f, UIManager::kContainerY);
        addChild(_parentNode.get(), 0, kParentNodeName);
    }
    // 2. Tab buttons and their page views, in tab order.
    for (int index = 0; index < kTabCount; ++index) {
        createTabButton(index);
        createPageView(index);
    }
    // 3-4. The page arrows.
    _leftArrow = createArrowBar(kLeftArrowX, true);
    _rightArrow = createArrowBar(kRightArrowX, false);
    // 5. The cards.
    initGemTab();
    initGoldTab();
    initItemTab();
    initSkinTab();
    initWeaponTab();
    initPackTab();
    initMaskTab();
    // 6-7. The opening tab, alone when asked.
    const int opening = int(tab) >= 0 && int(tab) < kTabCount ? int(tab) : 0;
    selectTab(opening);
    if (!showAllTabs) keepOnlyTab(opening);
    // An ad-free period that ends while the shop is open turns its pack back into a price.
    BroadcastEvent::getInstance()->addListener(
        ShopManager::kRemoveAdsEndEvent,
        [this](const std::string&, const engine::Value&) { reloadPackTab(); }, this);
    return true;
}

void ShopLayer::createTabButton(int tab) {
    BaseButton* button =
        BaseButton::create(kTabFrame, "", kSelectedTabFrame, engine::ui::TextureResType::PLIST);
    // A missing frame must not shift the tabs: tab i keeps button i.
    if (!button) button = BaseButton::create();
    if (!button) return;
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setText(localised("shop_tab_new_" + std::to_string(tab)), kTabTitleColor, ShopCard::kFont,
                    kTabTitleSize);
    button->setZoomScale(0.0f);
    if (engine::Label* title = button->getTitleRenderer()) {
        title->setDimensions(kTabTitleWidth, 0.0f);
        title->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    }
    button->setPosition(kFirstTabPosition - Vec2(0.0f, kTabSpacing * float(tab)));
    _parentNode->addChild(button);

    const bool redDot =
        (tab == int(ShopTab::WEAPON) && settings().getBoolForKey(kRedDotWeaponSetting, true)) ||
        (tab == int(ShopTab::PACK) && settings().getBoolForKey(kRedDotPackSetting, true));
    if (redDot) {
        if (engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName(kRedDotName)) {
            const engine::Size& size = button->getContentSize();
            dot->setAnchorPoint(Vec2(0.5f, 0.5f));
            dot->setPosition(size.width - kRedDotInset, size.height - kRedDotInset);
            button->addChild(dot, 0, kRedDotName);
        }
    }
    button->addClickEventListener([this, tab](engine::Ref*) { selectTab(tab); });
    _tabButtons[tab] = button;
}

void ShopLayer::createPageView(int tab) {
    _pageViews[tab] = ShopPages::createView(_parentNode.get());
}

engine::Scale9Sprite* ShopLayer::createArrowBar(float x, bool pointsLeft) {
    engine::Scale9Sprite* bar = engine::Scale9Sprite::createWithSpriteFrameName(kArrowBarFrame);
    if (!bar) bar = engine::Scale9Sprite::create();
    bar->setOpacity(kArrowBarOpacity);
    bar->setContentSize(kArrowBarSize);
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    bar->setPosition(x, kArrowY);
    bar->setVisible(false);
    if (BaseButton* arrow = BaseButton::create(kArrowFrame, "", "", engine::ui::TextureResType::PLIST)) {
        arrow->setAnchorPoint(Vec2(0.5f, 0.5f));
        arrow->setPosition(kArrowBarSize.width / 2.0f, kArrowBarSize.height / 2.0f);
        if (pointsLeft) arrow->setScaleX(-1.0f);
        arrow->addClickEventListener([this, pointsLeft](engine::Ref*) { scrollPages(pointsLeft); });
        bar->addChild(arrow);
    }
    _parentNode->addChild(bar);
    return bar;
}

void ShopLayer::keepOnlyTab(int tab) {
    for (int index = 0; index < kTabCount; ++index) {
        engine::RefPtr<BaseButton>& button = _tabButtons[index];
        if (!button) continue;
        if (index == tab) {
            button->setPosition(kFirstTabPosition);
            continue;
        }
        button->setVisible(false);
        button->removeFromParent();
        button.reset();
    }
}

// ---- tabs

BaseButton* ShopLayer::getTabButton(int tab) const {
    return tab >= 0 && tab < kTabCount ? _tabButtons[tab].get() : nullptr;
}

engine::ui::PageView* ShopLayer::getPageView(int tab) const {
    return tab >= 0 && tab < kTabCount ? _pageViews[tab].get() : nullptr;
}

void ShopLayer::hideRedDot(int tab) {
    BaseButton* button = getTabButton(tab);
    if (engine::Node* dot = button ? button->getChildByName(kRedDotName) : nullptr) dot->setVisible(false);
}

void ShopLayer::selectTab(int index) {
    // 1. Nothing for the selected tab, or a tab without its button.
    if (index == _selectedTab || !getTabButton(index)) return;
    // 2. Red dots of tabs seen in another shop.
    if (index != int(ShopTab::PACK) && !settings().getBoolForKey(kRedDotPackSetting, true))
        hideRedDot(int(ShopTab::PACK));
    if (index != int(ShopTab::WEAPON) && !settings().getBoolForKey(kRedDotWeaponSetting, true))
        hideRedDot(int(ShopTab::WEAPON));
    // 3. The tab left.
    if (BaseButton* previous = getTabButton(_selectedTab)) {
        previous->setEnabled(true);
        previous->ignoreContentAdaptWithSize(false);
        previous->setContentSize(kTabSize);
        previous->setTitleColor(kTabTitleColor);
    }
    if (engine::ui::PageView* previousView = getPageView(_selectedTab)) previousView->setVisible(false);
    // 4. The tab shown: its button is drawn as the selected one by being disabled.
    _selectedTab = index;
    BaseButton* button = getTabButton(index);
    button->setTitleColor(kSelectedTabTitleColor);
    button->setEnabled(false);
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(kTabSize);
    engine::ui::PageView* view = getPageView(index);
    view->setVisible(true);
    // 5. A seen tab loses its red dot for good.
    if (index == int(ShopTab::WEAPON)) settings().setBoolForKey(kRedDotWeaponSetting, false);
    if (index == int(ShopTab::PACK)) settings().setBoolForKey(kRedDotPackSetting, false);
    hideRedDot(index);
    // 6-7. Arrows, and the first page.
    _leftArrow->setVisible(false);
    _rightArrow->setVisible(view->getItemCount() > 1);
    view->setCurrentPageIndex(0);
}

void ShopLayer::scrollPages(bool toLeft) {
    engine::ui::PageView* view = getPageView(_selectedTab);
    if (!view) return;
    const long current = view->getCurrentPageIndex();
    if (toLeft) {
        view->scrollToPage(current - 1);
    } else {
        view->scrollToPage(current <= 0 ? 1 : current + 1);
    }
}

void ShopLayer::update(float dt) {
    BaseLayer::update(dt);
    engine::ui::PageView* view = getPageView(_selectedTab);
    const long pages = view ? long(view->getItemCount()) : 0;
    if (pages > 1) {
        const long current = view->getCurrentPageIndex();
        _leftArrow->setVisible(current > 0);
        _rightArrow->setVisible(current < pages - 1);
    } else {
        _leftArrow->setVisible(false);
        _rightArrow->setVisible(false);
    }
}

void ShopLayer::onExit() {
    if (_selectedTab == int(ShopTab::WEAPON)) settings().setBoolForKey(kRedDotWeaponSetting, false);
    if (_selectedTab == int(ShopTab::PACK)) settings().setBoolForKey(kRedDotPackSetting, false);
    BaseLayer::onExit();
}

// ---- filling and rebuilding tabs

void ShopLayer::initPackTab() {
    fillTab(ShopTab::PACK);
}
void ShopLayer::initItemTab() {
    fillTab(ShopTab::ITEM);
}
void ShopLayer::initWeaponTab() {
    fillTab(ShopTab::WEAPON);
}
void ShopLayer::initMaskTab() {
    fillTab(ShopTab::MASK);
}
void ShopLayer::initSkinTab() {
    fillTab(ShopTab::SKIN);
}
void ShopLayer::initGemTab() {
    fillTab(ShopTab::GEM);
}
void ShopLayer::initGoldTab() {
    fillTab(ShopTab::GOLD);
}

void ShopLayer::fillTab(ShopTab tab) {
    engine::ui::PageView* view = getPageView(int(tab));
    if (!view) return;
    ShopManager* shop = ShopManager::getInstance();
    const std::vector<PackInfo> packs = shop->getPacksOfShopTab(tab);
    const std::vector<std::string> owned = shop->ownedPacks;
    ShopPages pages(view, kCardGap, kFirstCardX);
    for (const PackInfo& pack : packs) {
        // Equipment tabs list their packs up to the first that names no slot.
        if (isEquipmentTab(tab) && pack.config.count("skin_type") == 0) break;
        const bool showCount =
            tab == ShopTab::ITEM || (tab == ShopTab::PACK && hasCheckpointOrImmortal(pack));
        engine::Node* card = createShopItemNew(pack, showCount, tab);
        addCardButton(card, pack, tab, owned);
        pages.add(card);
    }
    // The last, unfinished page: also when the listing stopped early, or its cards would be lost.
    pages.finish();
}

void ShopLayer::reloadTab(ShopTab tab) {
    engine::ui::PageView* view = getPageView(int(tab));
    if (!view) return;
    ++_rebuilds;
    const long page = view->getCurrentPageIndex();
    view->removeAllPages();
    fillTab(tab);
    const long pages = long(view->getItemCount());
    if (pages > 0) view->setCurrentPageIndex(std::clamp(page, 0L, pages - 1));
}

void ShopLayer::reloadAllTab() {
    for (ShopTab tab : {ShopTab::GEM, ShopTab::GOLD, ShopTab::SKIN, ShopTab::WEAPON, ShopTab::PACK,
                        ShopTab::MASK, ShopTab::ITEM}) {
        reloadTab(tab);
    }
}

void ShopLayer::reloadPackTab() {
    reloadTab(ShopTab::PACK);
}

// ---- cards

engine::Node* ShopLayer::createShopItemNew(const PackInfo& pack, bool showCount, ShopTab tab) {
    ShopCard card(pack);
    card.addSpecialTitle(tab == ShopTab::WEAPON);
    card.addPicture();
    card.addTitle();
    card.addAmount();
    card.addCount(showCount);
    if (tab == ShopTab::WEAPON)
        card.addWeaponValues(SkinManager::getInstance()->getSkinShurikenByName(pack.name));
    // Named after its pack, so a card can be found again after a rebuild.
    card.node()->setName(pack.name);
    return card.node();
}

void ShopLayer::addCardButton(engine::Node* card, const PackInfo& pack, ShopTab tab,
                              const std::vector<std::string>& owned) {
    const bool isOwned = std::find(owned.begin(), owned.end(), pack.name) != owned.end();
    BaseButton* button = nullptr;
    if (isEquipmentTab(tab) && isOwned) {
        button = createEquipButton(pack, tab);
    } else if (tab == ShopTab::PACK && isOwned && !pack.consumable) {
        button = createOwnedButton(pack);
    } else {
        button = createButtonBuy(pack);
        if (!button) return;
        // Equipment clicks change whole tabs; the other tabs keep the button to redden its price.
        BaseButton* clicked = isEquipmentTab(tab) ? nullptr : button;
        button->addClickEventListener(
            [this, pack, tab, clicked](engine::Ref*) { buyPack(pack, tab, clicked); });
        if (tab == ShopTab::PACK && pack.removeAds > 0 && corvane::admob::isNoAds()) {
            // Ads are already off: a timed ad-free pack has nothing to give.
            button->setEnabled(false);
            button->setTitleColor(Color3B::GRAY);
            if (auto* icon =
                    dynamic_cast<engine::Scale9Sprite*>(button->getChildByName(ShopPrice::kIconName)))
                icon->setState(engine::Scale9Sprite::State::GRAY);
        }
    }
    if (button) card->addChild(button);
}

BaseButton* ShopLayer::createButtonBuy(const PackInfo& pack) {
    // 1. The button.
    BaseButton* button =
        createCardButton(kPriceButtonPosition, "", Utils::stringToColor3B(kPriceTitleColor), kPriceTitleSize);
    if (!button) return nullptr;
    button->delayTime = kPriceButtonDelay;
    // 2. A pack that only tells something says so.
    if (!pack.message.empty()) {
        button->setTitleText(localised("get_it"));
        button->setTitleFontSize(kStateTitleSize);
        liftTitle(button, Vec2(0.0f, kTitleLift));
        return button;
    }
    // 3. Its price.
    ShopPrice::showPrice(button, pack.priceValue, currencyOf(pack, ShopTab(pack.tab)));
    return button;
}

BaseButton* ShopLayer::createOwnedButton(const PackInfo& pack) {
    BaseButton* button =
        createCardButton(kStateButtonPosition, localised("owned"), kStateTitleColor, kStateTitleSize);
    if (!button) return nullptr;
    const std::int64_t secondsLeft = ShopManager::getInstance()->removeAdsEndTime - Utils::getSeconds();
    // Once the period's end has passed (its end event still to come) the pack shows as owned,
    // never as a negative count of days.
    if (pack.removeAds > 0 && secondsLeft > 0) {
        const std::int64_t days =
            (secondsLeft + ShopManager::kSecondsPerDay - 1) / ShopManager::kSecondsPerDay;
        char title[64];
        std::snprintf(title, sizeof title, "%lld %s", static_cast<long long>(days),
                      localised("day_left").c_str());
        button->setTitleText(title);
        if (engine::Label* label = button->getTitleRenderer()) {
            label->setDimensions(kDaysLeftTitleWidth, 0.0f);
            label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        }
        liftTitle(button, Vec2(5.0f, 0.0f));
    }
    liftTitle(button, Vec2(0.0f, kTitleLift));
    // Shown as it is, but it does nothing.
    button->setEnabled(false);
    button->setBright(true);
    return button;
}

BaseButton* ShopLayer::createEquipButton(const PackInfo& pack, ShopTab tab) {
    const bool equipped = SkinManager::getInstance()->isSkinEquipped(pack.name);
    BaseButton* button = createCardButton(kStateButtonPosition, localised(equipped ? "un_equip" : "equip"),
                                          kStateTitleColor, kStateTitleSize);
    if (!button) return nullptr;
    if (engine::Label* label = button->getTitleRenderer()) {
        label->setDimensions(kCardButtonSize.width, 0.0f);
        label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    }
    liftTitle(button, Vec2(0.0f, kTitleLift));
    const std::string name = pack.name;
    const int slot = pack.skinType;
    button->addClickEventListener(
        [this, name, slot, equipped, tab](engine::Ref*) { equip(name, slot, equipped, tab); });
    return button;
}

void ShopLayer::equip(const std::string& name, int slot, bool equipped, ShopTab tab) {
    SkinManager* skins = SkinManager::getInstance();
    if (equipped) {
        skins->unequipSkin(SkinType(slot));
    } else {
        skins->setCurrentSkin(SkinType(slot), name);
        SoundUtils::playSound(kEquipSound);
    }
    // The card's own button goes with the rebuild; nothing of it is touched after this.
    reloadTab(tab);
}

// ---- buying

ShopCurrency ShopLayer::currencyOf(const PackInfo& pack, ShopTab tab) const {
    // Gold is always bought with gems, whatever the price type says.
    if (tab == ShopTab::GOLD) return ShopCurrency::GEM;
    return ShopPrice::currencyOfType(pack.priceType);
}

void ShopLayer::buyPack(const PackInfo& pack, ShopTab tab, BaseButton* button) {
    // 1. Equipment that only tells something.
    if (isEquipmentTab(tab) && !pack.message.empty()) {
        showMessage(pack.message);
        return;
    }
    const ShopCurrency currency = currencyOf(pack, tab);
    if (currency == ShopCurrency::NONE) return;
    // 2. The wallet short.
    if (!ShopPrice::isAffordable(pack.priceValue, currency)) {
        Analytics::Event::buyPackVirtual(pack.name, 0);
        showMessage(currency == ShopCurrency::GEM ? "not_enough_gem" : "not_enough_gold");
        return;
    }
    // 3. Paid: only a spend the wallet took is followed by the pack (a negative price passes the
    //    comparison, but no wallet takes it).
    if (ShopPrice::spend(pack.priceValue, currency) < 0) {
        Analytics::Event::buyPackVirtual(pack.name, 0);
        return;
    }
    Analytics::Event::buyPackVirtual(pack.name, 1);
    if (tab != ShopTab::GOLD) SoundUtils::playSound(kBuySound);
    const int rebuildsBefore = _rebuilds;
    collectPackItem(pack);
    // The clicked button is redone by a rebuild, with the same red title; it is touched only
    // while it is still the one on screen.
    if (button && _rebuilds == rebuildsBefore) ShopPrice::markUnaffordable(button, pack.priceValue, currency);
}

bool ShopLayer::grantNamedItems(const PackInfo& pack) {
    if (pack.count < 1) return false;
    bool checkpoint = false;
    for (const NamedItem& item : kNamedItems) {
        if (!contains(pack.name, item.word)) continue;
        item.add(pack.count);
        checkpoint = checkpoint || std::string(item.word) == "checkpoint";
    }
    return checkpoint;
}

void ShopLayer::collectPackItem(const PackInfo& pack) {
    // 1-2. The pack's own currencies, and the items its name gives.
    int gold = pack.gold;
    int gems = pack.gem;
    const bool checkpoint = grantNamedItems(pack);
    // 3. An ad-free period, or ads off for good.
    if (pack.removeAds != 0) {
        ShopManager::getInstance()->addPurchasedPack(pack);
        reloadPackTab();
    }
    // 4. A weapon, mask or skin.
    if (pack.skinType != -1) buySkin(pack);
    // 5. A bundle: its currencies are its children's (the last child with an amount wins).
    if (!pack.packChildren.empty()) {
        gold = 0;
        gems = 0;
        for (const std::string& name : pack.packChildren) {
            const PackInfo child = ShopManager::getInstance()->getPackInfoByName(name);
            if (child.gem > 0) gems = child.gem;
            if (child.gold > 0) gold = child.gold;
            if (child.count <= 0) continue;
            if (contains(child.name, "immortal")) {
                Commons::addImmortal(child.count);
            } else if (contains(child.name, "checkpoint")) {
                Commons::addCheckPoint(child.count);
            }
        }
    }

    // The purchase message, with the currencies: counted up on it in the menu, handed to the
    // running stage (both of them) in a stage.
    engine::RefPtr<ShopLayer> self(this);
    DialogLayer* box = DialogLayer::create(
        localised("purchased_success"), [self] { self->closeIfRatedInStage(); }, {}, false, false, true);
    if (_menuShop) {
        if (box) {
            if (gold >= 1) box->showAnimClaimGold(gold);
            if (gems >= 1) box->showAnimClaimGem(gems);
        } else {
            // No box to count them up on: the player still gets them.
            if (gold >= 1) Commons::addGold(gold);
            if (gems >= 1) Commons::addGem(gems);
        }
    } else {
        BroadcastEvent* events = BroadcastEvent::getInstance();
        if (gems >= 1) {
            SoundUtils::playSound(kGemToStageSound);
            events->postEvent(kGemToStageEvent, engine::Value(gems));
        }
        if (gold >= 1) {
            SoundUtils::playSound(kGoldToStageSound);
            events->postEvent(kGoldToStageEvent, engine::Value(gold));
        }
    }
    if (checkpoint && box) {
        if (engine::Node* parent = box->getChildByName(kParentNodeName)) {
            if (engine::Node* first = parent->getChildByName("textMessage"))
                first->setPositionY(first->getPositionY() + 30.0f);
            if (engine::Node* second = parent->getChildByName("textMessage2")) {
                WidgetText::setString(second, localised("cp_buy_success"));
                second->setVisible(true);
                second->setPositionY(second->getPositionY() - 20.0f);
            }
        }
    }
    if (_menuShop) reloadAllTab();
    if (box) LayerManager::getInstance()->pushLayer(box, true);
}

void ShopLayer::closeIfRatedInStage() {
    if (_menuShop || settings().getIntegerForKey(kRateSetting, -1) != kRated) return;
    // Only this shop, and only while it is on top: the box has closed itself by now.
    LayerManager* stack = LayerManager::getInstance();
    if (stack->getTopLayer() == this) stack->popLayer();
}

void ShopLayer::buySkin(const PackInfo& pack) {
    // 1-2. Owned, and worn at once.
    ShopManager::getInstance()->addPurchasedPack(pack);
    SkinManager::getInstance()->setCurrentSkin(SkinType(pack.skinType), pack.name);
    // 3. The bosses' weapons are dropped only until bought.
    for (const ReceivedWeapon& weapon : kReceivedWeapons) {
        if (pack.name == weapon.pack) settings().setBoolForKey(weapon.setting, true);
    }
    // 4. The tab of the slot.
    switch (SkinType(pack.skinType)) {
        case SkinType::WEAPON:
            reloadTab(ShopTab::WEAPON);
            break;
        case SkinType::CHARACTER:
            reloadTab(ShopTab::SKIN);
            break;
        case SkinType::MASK:
            reloadTab(ShopTab::MASK);
            break;
    }
}

void ShopLayer::showMessage(const std::string& stringId) {
    if (DialogLayer* box = DialogLayer::create(localised(stringId), {}, {}, false, false, true)) {
        LayerManager::getInstance()->pushLayer(box, true);
    }
}
