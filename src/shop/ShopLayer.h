#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/ui/PageView.h"
#include "src/progression/ShopManager.h"
#include "src/shop/ShopPrice.h"
#include "src/ui/BaseButton.h"
#include "src/ui/BaseLayer.h"

namespace engine {
class Node;
}

// The shop popup: the catalogue of `ShopManager` in seven tabs (packs, items, weapons, masks,
// character skins, gems, gold), each a paged view of cards, four to a page, with a button per card
// that buys the pack, shows it owned, or equips and un-equips a weapon, mask or skin.
//
// Opened from the main menu with every tab (the menu shop: purchases go straight to the wallet and
// the managers, and every purchase rebuilds all tabs), or from inside a stage on the gem or gold
// tab alone (gold and gems bought there reach the running stage as "drop_gold_shop" and
// "drop_gem_shop"). Purchases never close it; its close button and the back key pop it.
//
// The stored settings "show_ic_red_dot_pack" and "show_ic_red_dot_weapon" stay true until the pack
// and the weapon tab have been seen; the main menu shows its red dots from the same two keys.
class ShopLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Shop";
    static constexpr int kTabCount = 7;

    static constexpr const char* kRedDotPackSetting = "show_ic_red_dot_pack";
    static constexpr const char* kRedDotWeaponSetting = "show_ic_red_dot_weapon";
    static constexpr const char* kRedDotName = "red_dot_noti";
    static constexpr const char* kRateSetting = "rate_me";
    // "rate_me" once the player has rated the game.
    static constexpr int kRated = 5;
    // Received once bought, so the bosses that drop these weapons drop each only once.
    static constexpr const char* kBasicShurikenReceived = "basic_shuriken_received";
    static constexpr const char* kBasicKunaiReceived = "basic_kunai_received";
    static constexpr const char* kManjiReceived = "manji_received";

    static constexpr const char* kBuySound = "buy_success.mp3";
    static constexpr const char* kEquipSound = "sfx_equip.mp3";
    static constexpr const char* kGemToStageSound = "purchase_gem_success.mp3";
    static constexpr const char* kGoldToStageSound = "purchase_gold_success.mp3";
    static constexpr const char* kGemToStageEvent = "drop_gem_shop";
    static constexpr const char* kGoldToStageEvent = "drop_gold_shop";

    // Names of the parts of a card, for whoever reads a card back.
    static constexpr const char* kCardBackgroundName = "bg_item_shop";
    static constexpr const char* kCardCircleName = "circle_bg_item_shop";
    static constexpr const char* kCardTagName = "item_shop_tag";
    static constexpr const char* kCardTitleName = "text_quantity";
    static constexpr const char* kCardAmountName = "text_amount";
    static constexpr const char* kCardCountName = "text_count";
    static constexpr const char* kCardSpecialTitleName = "text_special_title";
    static constexpr const char* kCardPictureName = "picture";
    static constexpr const char* kCardButtonName = "btnCard";

    // The shop opened on `tab` (tab 0 for a tab outside 0 to 6), null when it cannot be built; the
    // caller pushes it. `showAllTabs` false keeps only the opening tab's button, in the first place.
    // `menuShop` picks how purchases grant (above). `fromLastChance` is kept and changes nothing.
    static ShopLayer* create(ShopTab tab, bool showAllTabs, bool menuShop, bool fromLastChance);

    void onExit() override;
    void update(float dt) override;
    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isBannerEnabled() const override { return false; }
    bool isUseWaitingLayer() const override { return true; }

    // Shows one tab; nothing for the selected tab or one without its button.
    void selectTab(int index);

    void initPackTab();
    void initItemTab();
    void initWeaponTab();
    void initMaskTab();
    void initSkinTab();
    void initGemTab();
    void initGoldTab();

    // One card: background, circle, tag with the title, picture, amount, count, special title and,
    // on the weapon tab, the weapon's three values. Its button is added by the tab's filler.
    engine::Node* createShopItemNew(const PackInfo& pack, bool showCount, ShopTab tab);
    // The price button of a card (its click is set by the tab's filler).
    BaseButton* createButtonBuy(const PackInfo& pack);
    // Grants a paid pack and shows the purchase message.
    void collectPackItem(const PackInfo& pack);
    // Records, equips and remembers a bought weapon, mask or skin.
    void buySkin(const PackInfo& pack);

    // Rebuild tabs, each keeping its page as far as it still has it.
    void reloadAllTab();
    void reloadPackTab();

    int getSelectedTab() const { return _selectedTab; }
    bool isMenuShop() const { return _menuShop; }
    bool isFromLastChance() const { return _fromLastChance; }
    engine::Node* getParentNode() const { return _parentNode.get(); }
    // Null for a tab whose button was removed (`showAllTabs` false) or an index outside the tabs.
    BaseButton* getTabButton(int tab) const;
    engine::ui::PageView* getPageView(int tab) const;
    engine::Scale9Sprite* getLeftArrow() const { return _leftArrow.get(); }
    engine::Scale9Sprite* getRightArrow() const { return _rightArrow.get(); }

    ShopLayer() = default;
    ~ShopLayer() override;

private:
    using BaseLayer::init;
    bool init(ShopTab tab, bool showAllTabs, bool menuShop, bool fromLastChance);
    void createTabButton(int tab);
    void createPageView(int tab);
    engine::Scale9Sprite* createArrowBar(float x, bool pointsLeft);
    void scrollPages(bool toLeft);
    void keepOnlyTab(int tab);
    void hideRedDot(int tab);

    // The shared filler of every tab, and the rebuild that keeps a tab's page.
    void fillTab(ShopTab tab);
    void reloadTab(ShopTab tab);
    void addCardButton(engine::Node* card, const PackInfo& pack, ShopTab tab,
                       const std::vector<std::string>& owned);
    BaseButton* createOwnedButton(const PackInfo& pack);
    BaseButton* createEquipButton(const PackInfo& pack, ShopTab tab);
    void equip(const std::string& name, int slot, bool equipped, ShopTab tab);

    // A click on a price button, by the rule of the card's tab.
    void buyPack(const PackInfo& pack, ShopTab tab, BaseButton* button);
    ShopCurrency currencyOf(const PackInfo& pack, ShopTab tab) const;
    // The items a pack's name words give; true when "checkpoint" was one of them.
    static bool grantNamedItems(const PackInfo& pack);
    void closeIfRatedInStage();
    static void showMessage(const std::string& stringId);

    engine::RefPtr<engine::Node> _parentNode;
    std::array<engine::RefPtr<BaseButton>, kTabCount> _tabButtons;
    std::array<engine::RefPtr<engine::ui::PageView>, kTabCount> _pageViews;
    engine::RefPtr<engine::Scale9Sprite> _leftArrow;
    engine::RefPtr<engine::Scale9Sprite> _rightArrow;
    int _selectedTab = -1;
    bool _menuShop = false;
    bool _fromLastChance = false;
    // Counts rebuilds, so a click can tell whether its own card is still the one on screen.
    int _rebuilds = 0;
};
