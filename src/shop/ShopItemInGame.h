#pragma once

#include <array>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "src/progression/ShopManager.h"
#include "src/ui/BaseButton.h"
#include "src/ui/BaseLayer.h"

namespace engine {
class Node;
}

// The item shop inside a stage: five tabs (immortals, checkpoints, time stops, speed boosters,
// bombs) of offers from the in-stage catalogue, paid with gold, with gems or by watching a
// rewarded video, their contents going straight into the wallet. A video offer of price type 3
// pays once per stage and item: the stored flags "watch_ads_immortal" ... "watch_ads_bomb" are set
// when it pays, and the stage scene clears them when it builds a stage. Type 4 pays every time.
//
// Buying never closes it; its close button (and the back key, which presses it) pops it while it
// is on top, and over the stage scene posts "show_popup_geisha".
class ShopItemInGame : public BaseLayer {
public:
    static constexpr const char* kSceneName = "GameShop";
    static constexpr const char* kStageSceneName = "Game";
    static constexpr const char* kClosedOverStageEvent = "show_popup_geisha";
    static constexpr const char* kVideoEvent = "watch_video_reward_ev";
    static constexpr const char* kVideoButtonParameter = "watch_video_reward_ev_button";
    static constexpr const char* kVideoLevelParameter = "watch_video_reward_ev_level";
    static constexpr int kTabCount = 5;
    // Price types besides gold (0) and gems (1).
    static constexpr int kVideoOncePerStage = 3;
    static constexpr int kVideo = 4;
    static constexpr const char* kColourIconName = "icEnable";
    static constexpr const char* kGreyIconName = "icDisable";
    static constexpr const char* kPriceButtonName = "btnBuy";

    // The fixed art and names of one tab.
    struct TabArt {
        const char* tabIcon;      // sprite frame
        const char* greyTabIcon;  // image file
        float tabIconScale;
        const char* cardIcon;  // sprite frame
        float cardIconScale;
        float bonusIconScale;
        float bonusIconShadowY;
        const char* adFlag;        // stored setting
        const char* adButtonName;  // analytics
        const char* itemWord;
    };
    static const TabArt& tabArt(int tab);

    // The shop opened on `tab` (tab 0 for one outside the five), null when it cannot be built; the
    // caller pushes it. The three flags are accepted and change nothing.
    static ShopItemInGame* create(ShopItemTab tab, bool, bool, bool);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }

    // Shows one tab; nothing for the selected one or an index outside the tabs.
    void selectTab(int index);

    engine::Node* createShopItem(const PackItemInGame& pack);
    // An icon frame with its amount ("x12", with commas past 999), optionally on a shadow; null for
    // an empty icon name.
    engine::Node* createImgItem(const std::string& iconName, float scale, int amount, bool withShadow,
                                const engine::Vec2& shadowOffset, const engine::Vec2& goldTextOffset);
    BaseButton* createButtonBuy(const PackItemInGame& pack);
    // Credits a pack to the wallet and tells the player; the shop stays open.
    void collectPackItem(const PackItemInGame& pack);

    int getSelectedTab() const { return _selectedTab; }
    engine::Node* getParentNode() const { return _parentNode.get(); }
    engine::ui::ListView* getTabList() const { return _tabList.get(); }
    BaseButton* getTabButton(int tab) const;
    engine::ui::PageView* getPageView(int tab) const;

    ShopItemInGame() = default;
    ~ShopItemInGame() override = default;

private:
    using BaseLayer::init;
    bool init(ShopItemTab tab);
    void createTab(int tab);
    void fillTab(int tab);
    void buy(const PackItemInGame& pack, BaseButton* button);
    void watchVideo(const PackItemInGame& pack, BaseButton* button);
    bool isStacked() const;
    void close();

    engine::RefPtr<engine::Node> _parentNode;
    engine::RefPtr<engine::ui::ListView> _tabList;
    std::array<engine::RefPtr<BaseButton>, kTabCount> _tabButtons;
    std::array<engine::RefPtr<engine::ui::PageView>, kTabCount> _pageViews;
    int _selectedTab = -1;
};
