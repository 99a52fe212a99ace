/*
 * Runs the shop popup that sells the five kinds of stage items, with one tab and one page view for
 * each kind. init builds every tab and fills it with cards up front, and selectTab then only
 * switches which view is visible. A card's button leads either to buy, which spends gold or gems,
 * or to watchVideo, which waits for a rewarded ad; both end in collectPackItem, which credits the
 * pack and shows a message. The tab number ties it together: it picks the art in kTabs, the pack's
 * bonus field and the counter that is credited. A video's report may arrive after the popup has
 * closed, so crediting does not depend on the popup still being on the layer stack, while messages
 * do.
 */
#include "src/shop/ShopItemInGame.h"

#include <memory>

#include "engine/nodes/Creation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/LanguageManager.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/FireUtils.h"
#include "src/shop/ShopCard.h"
#include "src/shop/ShopPages.h"
#include "src/shop/ShopPrice.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"

using engine::Vec2;

namespace {

// Used both to look for an existing container and to name the one init creates when there is none.
constexpr const char* kParentNodeName = "parentNode";
constexpr const char* kTabImage = "btn_tab_shop_in_game_off.png";
constexpr const char* kSelectedTabImage = "btn_tab_shop_in_game_on.png";

// The tab list and the page views.
const engine::Size kTabListSize(120.0f, 515.0f);
// Relative to the parent node, not to the screen.
const Vec2 kTabListPosition(112.0f, -350.0f);
constexpr float kCardGap = 45.0f;
constexpr float kFirstCardX = 35.0f;

// A card.
constexpr const char* kCardImage = "bar_pack_shop_in_game.png";
const Vec2 kCardBackgroundPosition(107.0f, 179.0f);
constexpr float kExtraCardHeight = 30.0f;
constexpr const char* kTitleTagImage = "tag_limit.png";
const Vec2 kTitleTagOffset(-1.0f, -100.0f);
constexpr float kTitleSize = 23.0f;
constexpr const char* kTitleColor = "f7ff7c";
constexpr const char* kCircleImage = "circle_bg_item.png";
const Vec2 kCircleOffset(0.0f, 20.0f);
constexpr const char* kBonusImage = "bg_bonus.png";
constexpr const char* kBonusRibbonImage = "bg_bonus1.png";
constexpr const char* kBonusIconImage = "ic_bonus.png";
const Vec2 kBonusIconOffset(0.0f, 30.0f);
constexpr float kBonusRowY = 50.0f;
constexpr float kGemBonusScale = 0.55f;
constexpr float kGoldBonusScale = 0.8f;
// These two offsets only serve the gold bonus; the gem and item bonuses pass zero for the text,
// and the items take their shadow height from the tab's art.
const Vec2 kGoldBonusShadowOffset(0.0f, -20.0f);
const Vec2 kGoldBonusTextOffset(0.0f, -15.0f);
const Vec2 kMainIconOffsetWithBonus(0.0f, 105.0f);
const Vec2 kMainIconOffset(0.0f, 20.0f);
const Vec2 kPriceButtonOffset(0.0f, -180.0f);

// An icon with its amount.
constexpr const char* kShadowImage = "shadows.png";
constexpr const char* kAmountOutline = "a84f27";
constexpr float kAmountSize = 27.0f;
// Both amount sizes are sizes as drawn; createImgItem divides them by the icon's scale to get
// there.
constexpr float kAmountSizeOnShadow = 21.0f;
constexpr float kShadowLift = 25.0f;

// The price button.
constexpr const char* kPriceImage = "btn_connected.png";
constexpr const char* kVideoImage = "btn_watch_ads_new.png";
const engine::Size kPriceButtonSize(230.0f, 89.0f);
const engine::Color3B kPriceTitleColor(255, 255, 95);
constexpr float kPriceTitleSize = 25.0f;
constexpr const char* kVideoTitle = "REWARD";
constexpr const char* kVideoTitleColor = "fff8cf";
constexpr float kVideoTitleSize = 23.0f;
constexpr float kVideoButtonScale = 0.98f;
constexpr float kVideoButtonZoom = 0.05f;
constexpr float kVideoClickDelay = 0.25f;

// Rows are found by tab number, so their order must follow the values of ShopItemTab. A row out of
// place would give a tab another item's icons, ad flag and wording, while the credited item would
// still follow the enum.
const ShopItemInGame::TabArt kTabs[ShopItemInGame::kTabCount] = {
    {"ic_immortal", "ic_immortal_gray.png", 0.72f, "ic_immortal", 1.0f, 0.6f, 17.0f, "watch_ads_immortal",
     "btn_ads_immortal_shop_game", "Immortal"},
    {"ic_checkpoint", "ic_checkpoint_gray.png", 0.72f, "ic_checkpoint", 1.0f, 0.6f, 17.0f,
     "watch_ads_checkpoint", "btn_ads_checkpoint_shop_game", "CheckPoint"},
    {"ic_time_stop", "ic_time_stop_gray.png", 0.95f, "ic_time_stop", 1.075f, 0.75f, 0.0f,
     "watch_ads_timestop", "btn_ads_timestop_shop_game", "Time Stop"},
    {"ic_booster_quickly", "ic_booster_gray.png", 0.89f, "ic_booster_quickly", 1.0f, 0.66f, -5.0f,
     "watch_ads_booster", "btn_ads_boosterquickly_shop_game", "Booster Quickly"},
    {"ic_boom_shop", "ic_bomb_gray.png", 0.74f, "ic_boom_shop", 0.9f, 0.6f, 17.0f, "watch_ads_bomb",
     "btn_ads_bomb_shop_game", "Bomb"},
};

// The tab's own item: how many of it a pack adds beyond its count, and where it goes.
int itemBonusOf(const PackItemInGame& pack) {
    switch (ShopItemTab(pack.tab)) {
        case ShopItemTab::IMMORTAL:
            return pack.immortal;
        case ShopItemTab::CHECKPOINT:
            return pack.checkPoint;
        case ShopItemTab::TIME_STOP:
            return pack.timeStop;
        case ShopItemTab::BOOSTER:
            return pack.boosterQuickly;
        case ShopItemTab::BOMB:
            return pack.bomb;
    }
    // A tab number that matches no case has no item bonus.
    return 0;
}

// A tab that matches no case credits nothing and reports nothing.
void addItems(ShopItemTab tab, int amount) {
    switch (tab) {
        case ShopItemTab::IMMORTAL:
            Commons::addImmortal(amount);
            break;
        case ShopItemTab::CHECKPOINT:
            Commons::addCheckPoint(amount);
            break;
        case ShopItemTab::TIME_STOP:
            Commons::addTimeStop(amount);
            break;
        case ShopItemTab::BOOSTER:
            Commons::addBoosterQuickly(amount);
            break;
        case ShopItemTab::BOMB:
            Commons::addBomb(amount);
            break;
    }
}

// Both video kinds share the button and the watching; they differ in createShopItem, where only
// the once-per-stage kind checks the ad flag, and in the message of collectPackItem.
bool isVideoPrice(int priceType) {
    return priceType == ShopItemInGame::kVideoOncePerStage || priceType == ShopItemInGame::kVideo;
}

// Half of the unscaled size, so the point is in the node's own coordinates and fits its direct
// children only.
Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return Vec2(size.width / 2.0f, size.height / 2.0f);
}

std::string localised(const std::string& id) {
    return LanguageManager::getInstance()->getString(id);
}

engine::UserDefault& settings() {
    return engine::UserDefault::getInstance();
}

// Guards the array lookups; the valid numbers run from 0 to kTabCount - 1.
bool isValidTab(int tab) {
    return tab >= 0 && tab < ShopItemInGame::kTabCount;
}

}  // namespace

const ShopItemInGame::TabArt& ShopItemInGame::tabArt(int tab) {
    // An unknown tab gets the first tab's art, so callers always have a valid row; itemBonusOf and
    // addItems have no such fallback and treat it as no item.
    return kTabs[isValidTab(tab) ? tab : 0];
}

// ---- building

ShopItemInGame* ShopItemInGame::create(ShopItemTab tab, bool, bool, bool) {
    // The three flags after the tab are unnamed and have no effect on the shop that is built.
    return engine::createAutoreleasedWith<ShopItemInGame>(
        [&](ShopItemInGame* shop) { return shop->init(tab); });
}

bool ShopItemInGame::init(ShopItemTab tab) {
    // 1. The popup with its description; everything else goes into "parentNode".
    if (!BaseLayer::init(200.0f)) return false;
    // A container that came with the layer's description is reused as it is; only a newly created
    // one is given a position here.
    _parentNode = findChildByName(kParentNodeName);
    if (!_parentNode) {
        _parentNode = engine::Node::create();
        _parentNode->setPosition(0.0f, UIManager::kContainerY);
        addChild(_parentNode.get(), 0, kParentNodeName);
    }
    // The close works the same whatever the tabs hold, so it is set once, here.
    if (_closeButton) _closeButton->addClickEventListener([this](engine::Ref*) { close(); });
    // 2. The column of tab buttons.
    _tabList = engine::ui::ListView::create();
    _tabList->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    _tabList->setScrollBarEnabled(false);
    _tabList->setContentSize(kTabListSize);
    _tabList->setAnchorPoint(Vec2(0.5f, 0.5f));
    _tabList->setPosition(kTabListPosition);
    _parentNode->addChild(_tabList.get());
    // 3-4. Tabs, their cards, and the opening tab.
    for (int index = 0; index < kTabCount; ++index) createTab(index);
    // A second loop because fillTab needs the page view that createTab made for its tab.
    for (int index = 0; index < kTabCount; ++index) fillTab(index);
    // Comes last: selectTab shows the page view without a null check, so the views must exist by
    // now. A number outside the range opens tab 0.
    selectTab(isValidTab(int(tab)) ? int(tab) : 0);
    return true;
}

void ShopItemInGame::createTab(int tab) {
    const TabArt& art = tabArt(tab);
    BaseButton* button = BaseButton::create(kTabImage, "", kSelectedTabImage);
    // A missing image still leaves a button to hold the icons and the click. If even this one
    // cannot be made, the tab goes without a button but still gets its page view below.
    if (!button) button = BaseButton::create();
    if (button) {
        button->setAnchorPoint(Vec2(0.5f, 0.5f));
        button->setZoomScale(0.0f);
        _tabList->pushBackCustomItem(button);
        // Read from the button's current size; both icons sit on this same point and swap
        // visibility.
        const Vec2 centre = centreOf(button);
        if (engine::Sprite* colour = engine::Sprite::createWithSpriteFrameName(art.tabIcon)) {
            colour->setScale(art.tabIconScale);
            colour->setPosition(centre);
            // Every tab starts in its unselected look, grey icon shown and coloured one hidden;
            // selectTab turns one of them over at the end of init.
            colour->setVisible(false);
            button->addChild(colour, 0, kColourIconName);
        }
        // The grey icon is an image file and gets an empty sprite when missing, while the coloured
        // one is a sprite frame and is simply left out; selectTab copes with either icon being
        // absent.
        engine::Sprite* grey = ShopCard::createImage(art.greyTabIcon);
        grey->setPosition(centre);
        button->addChild(grey, 0, kGreyIconName);
        button->addClickEventListener([this, tab](engine::Ref*) { selectTab(tab); });
        _tabButtons[tab] = button;
    }
    // Stands outside the button check on purpose of order: selectTab expects a view for each valid
    // tab, with or without a button.
    _pageViews[tab] = ShopPages::createView(_parentNode.get());
}

void ShopItemInGame::fillTab(int tab) {
    engine::ui::PageView* view = getPageView(tab);
    if (!view) return;
    // A local list that is gone when this method returns, which is why the click handlers of the
    // cards keep their own copy of the pack.
    const std::vector<PackItemInGame> packs =
        ShopManager::getInstance()->getPacksOfShopTabInGame(ShopItemTab(tab));
    ShopPages pages(view, kCardGap, kFirstCardX);
    for (const PackItemInGame& pack : packs) pages.add(createShopItem(pack));
    // Called once, after the last card has been added; an empty pack list reaches it too.
    pages.finish();
}

// ---- tabs

BaseButton* ShopItemInGame::getTabButton(int tab) const {
    return isValidTab(tab) ? _tabButtons[tab].get() : nullptr;
}

engine::ui::PageView* ShopItemInGame::getPageView(int tab) const {
    // Null for a number outside the range, as with the tab buttons.
    return isValidTab(tab) ? _pageViews[tab].get() : nullptr;
}

void ShopItemInGame::selectTab(int index) {
    // Selecting the current tab again changes nothing, so its view also keeps the page it is on.
    if (index == _selectedTab || !isValidTab(index)) return;
    // Works by child name, so a button without one of its icons, or no button at all, is passed
    // over.
    auto showIcons = [](BaseButton* button, bool selected) {
        if (!button) return;
        if (engine::Node* colour = button->getChildByName(kColourIconName)) colour->setVisible(selected);
        if (engine::Node* grey = button->getChildByName(kGreyIconName)) grey->setVisible(!selected);
    };
    // Nothing needs undoing while no valid tab has been selected yet. Going from tab 0 to tab 2,
    // this block enables button 0, greys its icon and hides view 0 before tab 2 is shown.
    if (isValidTab(_selectedTab)) {
        if (BaseButton* previous = getTabButton(_selectedTab)) {
            previous->setEnabled(true);
            previous->loadTextureNormal(kTabImage);
            showIcons(previous, false);
        }
        getPageView(_selectedTab)->setVisible(false);
    }
    _selectedTab = index;
    if (BaseButton* button = getTabButton(index)) {
        // The selected tab's button is off until another tab is chosen, so it cannot be tapped
        // again meanwhile.
        button->setEnabled(false);
        showIcons(button, true);
    }
    engine::ui::PageView* view = getPageView(index);
    view->setVisible(true);
    // A tab starts from its first page every time it is opened, not from where the player left it.
    view->setCurrentPageIndex(0);
}

// ---- cards

engine::Node* ShopItemInGame::createShopItem(const PackItemInGame& pack) {
    const TabArt& art = tabArt(pack.tab);
    // 1. The card, a little taller than its background, which holds everything else.
    engine::Node* card = engine::Node::create();
    card->setName(pack.name);
    engine::Sprite* background = ShopCard::createImage(kCardImage);
    const engine::Size& size = background->getContentSize();
    card->setContentSize(engine::Size(size.width, size.height + kExtraCardHeight));
    background->setPosition(kCardBackgroundPosition);
    card->addChild(background);
    // Everything below is placed from this point, in the background's coordinates; the card node
    // itself only holds the background.
    const Vec2 centre = centreOf(background);
    // Decides the layout of the whole card. The item bonus alone does not count here: with
    // bonusCount 0 the card looks plain even if itemBonusOf gives more than 0.
    const bool hasBonus = pack.bonusCount >= 1;

    if (!hasBonus) {
        // 2. A plain offer: its title on a tag, and a circle under the icon.
        if (!pack.title.empty()) {
            engine::Sprite* tag = ShopCard::createImage(kTitleTagImage);
            tag->setPosition(centre + kTitleTagOffset);
            engine::Label* title =
                ShopCard::createLabel(localised(pack.title), kTitleSize, Utils::stringToColor4B(kTitleColor));
            title->setPosition(centreOf(tag));
            tag->addChild(title);
            background->addChild(tag);
        }
        engine::Sprite* circle = ShopCard::createImage(kCircleImage);
        circle->setPosition(centre + kCircleOffset);
        background->addChild(circle);
    } else {
        // 3. An offer with a bonus: the bonus panel with the currencies, and the tab's item beside
        //    them when the offer also adds some of it.
        engine::Sprite* panel = ShopCard::createImage(kBonusImage);
        // Anchored at the top middle and placed on the centre, so the panel hangs down through the
        // lower half of the card.
        panel->setAnchorPoint(Vec2(0.5f, 1.0f));
        panel->setPosition(centre);
        background->addChild(panel);
        engine::Sprite* ribbon = ShopCard::createImage(kBonusRibbonImage);
        ribbon->setAnchorPoint(Vec2(0.0f, 1.0f));
        // The left end starts at the card's middle and the top edge rises 5 above the card: for a
        // height of 400 that is 200 + 200 + 5 = 405.
        ribbon->setPosition(centre + Vec2(0.0f, size.height / 2.0f + 5.0f));
        background->addChild(ribbon);
        engine::Sprite* bonusIcon = ShopCard::createImage(kBonusIconImage);
        bonusIcon->setPosition(centre + kBonusIconOffset);
        background->addChild(bonusIcon);

        const float width = panel->getContentSize().width;
        const int itemBonus = itemBonusOf(pack);
        // The item only appears beside a currency; without gems or gold the panel stays without
        // it, although collectPackItem credits the item bonus all the same.
        const bool withItem = itemBonus > 0 && (pack.gem > 0 || pack.gold > 0);
        // A currency shares the panel with the item by moving to three quarters of its width, the
        // item taking one quarter. On a panel 200 wide that is x 150 and x 50; without the item
        // the currency sits at x 100.
        const Vec2 currencyPosition(withItem ? width * 0.75f : width / 2.0f, kBonusRowY);
        if (pack.gem > 0) {
            if (engine::Node* gems = createImgItem(ShopPrice::kGemIcon, kGemBonusScale, pack.gem, true,
                                                   Vec2::ZERO, Vec2::ZERO)) {
                gems->setPosition(currencyPosition);
                panel->addChild(gems);
            }
        }
        if (pack.gold > 0) {
            if (engine::Node* gold = createImgItem(ShopPrice::kGoldIcon, kGoldBonusScale, pack.gold, true,
                                                   kGoldBonusShadowOffset, kGoldBonusTextOffset)) {
                gold->setPosition(currencyPosition);
                panel->addChild(gold);
            }
        }
        if (withItem) {
            if (engine::Node* item = createImgItem(art.cardIcon, art.bonusIconScale, itemBonus, true,
                                                   Vec2(0.0f, art.bonusIconShadowY), Vec2::ZERO)) {
                item->setPosition(width / 4.0f, kBonusRowY);
                panel->addChild(item);
            }
        }
    }
    // 4. The item and its count.
    if (engine::Node* icon =
            createImgItem(art.cardIcon, art.cardIconScale, pack.count, false, Vec2::ZERO, Vec2::ZERO)) {
        // With a bonus the icon moves up from 20 to 105 above the centre, leaving the lower half
        // to the panel.
        icon->setPosition(centre + (hasBonus ? kMainIconOffsetWithBonus : kMainIconOffset));
        background->addChild(icon);
    }
    // 5. The price, off once this stage's one video for the item has paid.
    if (BaseButton* button = createButtonBuy(pack)) {
        button->setPosition(centre + kPriceButtonOffset);
        // The flag is the one watchVideo sets after a paid video. It is stored per tab, not per
        // pack, so one paid video turns off all once-per-stage offers of that tab when cards are
        // built.
        if (pack.priceType == kVideoOncePerStage && settings().getIntegerForKey(art.adFlag, 0) >= 1)
            button->setEnabled(false);
        background->addChild(button);
    }
    return card;
}

// Returns the icon with the amount, and the shadow if asked, as its children, so placing or
// scaling the icon moves them all. Null comes back only for an empty name; callers check for it
// before adding.
engine::Node* ShopItemInGame::createImgItem(const std::string& iconName, float scale, int amount,
                                            bool withShadow, const Vec2& shadowOffset,
                                            const Vec2& goldTextOffset) {
    if (iconName.empty()) return nullptr;
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(iconName);
    // A missing frame becomes an empty sprite, so the amount is still shown without its picture.
    if (!icon) icon = engine::Sprite::create();
    icon->setScale(scale);
    const engine::Size& size = icon->getContentSize();
    // The text keeps its drawn size whatever the icon's scale.
    const float divisor = scale > 0.0f ? scale : 1.0f;

    std::string text = std::to_string(amount);
    // Fractions of the unscaled icon: on a 100 by 100 icon the text stands at (72.5, 30), towards
    // the lower right corner.
    Vec2 textPosition(0.725f * size.width, 0.3f * size.height);
    // Longer numbers are centred under the icon: 999 stays at the right, 1000 moves to the middle.
    if (amount > 999) {
        Commons::convertString(text);
        textPosition.x = size.width / 2.0f;
    }
    // The label inherits the icon's scale, so the size is divided by it first. A gold bonus at
    // scale 0.8 asks for 21 / 0.8 = 26.25 below and is drawn at 26.25 * 0.8 = 21.
    float textSize = kAmountSize / divisor;
    if (withShadow) {
        textSize = kAmountSizeOnShadow / divisor;
        engine::Sprite* shadow = ShopCard::createImage(kShadowImage);
        shadow->setAnchorPoint(Vec2(0.5f, 1.0f));
        // Cancels the icon's scale in the same way, so the shadow is drawn at its own size under
        // large and small icons alike.
        shadow->setScale(1.0f / divisor);
        shadow->setPosition(shadowOffset.x + size.width / 2.0f, shadowOffset.y + kShadowLift);
        // The negative order puts the shadow behind the icon, while the label's 1 keeps the text
        // in front.
        icon->addChild(shadow, -1);
        // Gold replaces the position chosen above, whatever the amount: on a 100 by 100 icon with
        // an offset of (0, -15) the text goes to (50, 15). For other icons goldTextOffset is
        // ignored.
        if (iconName == ShopPrice::kGoldIcon)
            textPosition = Vec2(goldTextOffset.x + size.width / 2.0f, goldTextOffset.y + 0.3f * size.height);
    }
    engine::Label* label = ShopCard::createLabel("x" + text, textSize, engine::Color4B::WHITE);
    label->enableOutline(Utils::stringToColor4B(kAmountOutline), 2);
    label->setPosition(textPosition);
    icon->addChild(label, 1, "text_amount");
    return icon;
}

BaseButton* ShopItemInGame::createButtonBuy(const PackItemInGame& pack) {
    BaseButton* button = BaseButton::create(kPriceImage, "", "");
    if (!button) button = BaseButton::create();
    if (!button) return nullptr;
    button->setName(kPriceButtonName);
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setText("", kPriceTitleColor, ShopCard::kFont, kPriceTitleSize);
    button->setZoomScale(0.0f);
    // Has to precede the size: while a widget adapts to its content, it takes the size of its
    // texture instead of the one set here. It also keeps the size when the video image is loaded
    // later.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(kPriceButtonSize);

    if (isVideoPrice(pack.priceType)) {
        // From here on the video button overrides the look set above; the size stays the common
        // one.
        button->loadTextureNormal(kVideoImage);
        button->setScale(kVideoButtonScale);
        button->setZoomScale(kVideoButtonZoom);
        button->setText(kVideoTitle, Utils::stringToColor3B(kVideoTitleColor), ShopCard::kFont,
                        kVideoTitleSize);
        button->delayTime = kVideoClickDelay;
        // The pack is captured by value because the list it came from no longer exists at the time
        // of a tap. The button pointer is plain: the button owns this handler, so a counted
        // reference would make it keep itself alive.
        button->addClickEventListener([this, pack, button](engine::Ref*) { watchVideo(pack, button); });
        return button;
    }
    const ShopCurrency currency = ShopPrice::currencyOfType(pack.priceType);
    // Any other price type leaves a blank button that does nothing.
    if (currency == ShopCurrency::NONE) return button;
    // The same currency lookup is repeated in buy, so the price shown and the price charged come
    // from the same two pack fields.
    ShopPrice::showPrice(button, pack.priceValue, currency);
    button->addClickEventListener([this, pack, button](engine::Ref*) { buy(pack, button); });
    return button;
}

// ---- paying

void ShopItemInGame::buy(const PackItemInGame& pack, BaseButton* button) {
    const ShopCurrency currency = ShopPrice::currencyOfType(pack.priceType);
    // Checked before spending so that the player is told which currency is short; the event is
    // still sent, with 0 for a purchase that did not happen.
    if (!ShopPrice::isAffordable(pack.priceValue, currency)) {
        if (DialogLayer* box = DialogLayer::create(
                localised(currency == ShopCurrency::GEM ? "not_enough_gem" : "not_enough_gold"), {}, {},
                false, false, true)) {
            LayerManager::getInstance()->pushLayer(box, true);
        }
        Analytics::Event::buyPackVirtual(pack.name, 0);
        return;
    }
    // Only a spend the wallet took is followed by the pack.
    if (ShopPrice::spend(pack.priceValue, currency) < 0) {
        Analytics::Event::buyPackVirtual(pack.name, 0);
        return;
    }
    ShopPrice::markUnaffordable(button, pack.priceValue, currency);
    // Credits before the success event with 1 is sent, so that event stands for a pack already
    // handed over.
    collectPackItem(pack);
    Analytics::Event::buyPackVirtual(pack.name, 1);
}

void ShopItemInGame::watchVideo(const PackItemInGame& pack, BaseButton* button) {
    // Turned off before the ad is requested, so a second tap cannot start another video for the
    // same offer while this one is pending.
    button->setEnabled(false);
    // The video outlives the tap: the shop and the button are held until it reports, and the
    // report is acted on once.
    engine::RefPtr<ShopItemInGame> self(this);
    engine::RefPtr<BaseButton> held(button);
    // Shared by all copies of the callback; a plain captured value would be separate in each copy
    // and could let a second report through.
    auto reported = std::make_shared<bool>(false);
    corvane::admob::showRewarded(0, [self, held, pack, reported](bool paid) {
        if (*reported) return;
        *reported = true;
        if (!paid) {
            // An unpaid video gives the button back, but only while the shop is on the stack.
            // After a paid one it stays off for as long as this card exists.
            if (self->isStacked()) held->setEnabled(true);
            return;
        }
        const TabArt& art = tabArt(pack.tab);
        // Written for both video kinds and before the reward, although only once-per-stage offers
        // read it when their card is built.
        settings().setIntegerForKey(art.adFlag, 1);
        FireUtils::Analytics::logEvent(kVideoEvent,
                                       {{kVideoButtonParameter, art.adButtonName},
                                        {kVideoLevelParameter, Analytics::Property::getCurrentLevel()}});
        // Runs even if the shop was closed during the video: the items are credited, and
        // collectPackItem leaves out only the message.
        self->collectPackItem(pack);
    });
}

void ShopItemInGame::collectPackItem(const PackItemInGame& pack) {
    // 1. The tab's item: the count and the bonus of that same item.
    addItems(ShopItemTab(pack.tab), pack.count + itemBonusOf(pack));
    // 2. Bonus currencies.
    if (pack.bonusCount > 0) {
        // The amounts are added only for an offer with a bonus, in line with the card, which shows
        // gems and gold under the same condition. An immortal pack with count 3, immortal 2,
        // bonusCount 1 and gem 10 gives 5 immortals and 10 gems; with bonusCount 0 it gives the 5
        // immortals alone.
        if (pack.gem > 0) Commons::addGem(pack.gem);
        if (pack.gold > 0) Commons::addGold(pack.gold);
    }
    // 3-4. Telling the player, while the shop is there to be told about.
    if (!isStacked()) return;
    // The general text serves every kind of price except the once-per-stage video, which names the
    // item and its count instead.
    std::string message = localised("purchased_success");
    if (pack.priceType == kVideoOncePerStage) {
        message =
            localised("you_recived") + " " + std::to_string(pack.count) + " " + tabArt(pack.tab).itemWord;
    }
    if (DialogLayer* box = DialogLayer::create(message, {}, {}, false, false, true)) {
        LayerManager::getInstance()->pushLayer(box, true);
    }
}

// ---- closing

bool ShopItemInGame::isStacked() const {
    // True anywhere in the stack, also with a message box above the shop; close is stricter and
    // asks for the top place.
    return LayerManager::getInstance()->contains(this);
}

void ShopItemInGame::close() {
    LayerManager* stack = LayerManager::getInstance();
    BaseLayer* top = stack->getTopLayer();
    // A tap that arrives while another layer covers the shop, or after it has been popped, does
    // nothing, so popLayer cannot remove someone else's layer.
    if (!top || top != this) return;
    // Holds the shop until the end of this method, since popping may release the last other
    // reference to it while it is still running.
    engine::RefPtr<ShopItemInGame> self(this);
    stack->popLayer();
    // Asked again after the pop, so this is the layer the shop was covering; it is null when the
    // stack is now empty.
    BaseLayer* below = stack->getTopLayer();
    if (below && below->getName() == kStageSceneName) {
        // Posted only when the stage is directly below. Closing over another layer, or over none,
        // stays silent.
        BroadcastEvent::getInstance()->postEvent(kClosedOverStageEvent, engine::Value());
    }
}
