#pragma once

#include <array>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "src/ui/BaseLayer.h"

class BaseButton;

// The main menu: the hub between stages. It shows the wallet over an animated night sky, and the
// buttons that open every other menu screen over it, each pushed with the pause flag so that the
// menu enters again when that screen closes: stage select, settings, quests, skill upgrades, the
// shop on three tabs, the watch-videos rewards, the rate prompt, the coming-soon popup and another
// game's store page. Two red dots tell of quests ready to claim and of news in the shop.
//
// Each entry refreshes the red dots and may show one prompt on the next frame: the offline notice
// once a launch (never on a launch's first entry, and only once the first stage is won), and the
// rate prompt on the first entry of the second launch. The back key asks whether to leave the
// game, after an interstitial.
//
// While a main menu exists it is the live one (`_instance`), so the wallet can refresh its coin
// texts after every change, wherever the change happens.
class MainLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Main";

    // Containers of the description, and the widgets in them.
    static constexpr const char* kTopBarName = "topBar";
    static constexpr const char* kFooterName = "footerNode";
    static constexpr const char* kGoldIconName = "ic_gold";
    static constexpr const char* kGemIconName = "ic_diamond";
    static constexpr const char* kGoldTextName = "txtGold";
    static constexpr const char* kGemTextName = "txtGem";
    static constexpr const char* kAddGoldButtonName = "btnAddGold";
    static constexpr const char* kAddGemButtonName = "btnAddGem";
    static constexpr const char* kCampaignButtonName = "btnCampaign";
    static constexpr const char* kPvpButtonName = "btnPvp";
    static constexpr const char* kUpgradeButtonName = "btnUpgrade";
    static constexpr const char* kShopButtonName = "btnShop";
    static constexpr const char* kQuestButtonName = "btnQuest";
    // Directly on the screen.
    static constexpr const char* kSettingButtonName = "btnSetting";
    static constexpr const char* kMoreGameButtonName = "btnMoreGame";
    static constexpr const char* kRateButtonName = "btnRate";
    static constexpr const char* kWatchVideoButtonName = "btnWatchVideo";

    // The night sky, drawn for a 1600 x 900 screen, and its animation of the same name.
    static constexpr const char* kBackgroundSkeleton = "BG";
    static constexpr float kBackgroundWidth = 1600.0f;
    static constexpr float kBackgroundHeight = 900.0f;
    // The lights that stand in for the wallet's icons.
    static constexpr const char* kGemSkeleton = "gem";
    static constexpr const char* kGemAnimation = "gems_light";
    static constexpr const char* kGoldSkeleton = "icon_gold";
    static constexpr const char* kGoldAnimation = "gold_light";
    // The glow over the campaign button, and its animation of the same name.
    static constexpr const char* kCampaignSkeleton = "button_campage";

    static constexpr const char* kStarImage = "Star.png";
    static constexpr int kStarCount = 10;
    static constexpr float kStarShift = 50.0f;
    static constexpr float kStarScale = 1.95f;
    static constexpr float kStarStepSeconds = 0.75f;

    static constexpr const char* kRedDotFrame = "red_dot_noti";
    static constexpr const char* kQuestRedDotName = "red_dot_btn_quest";
    static constexpr float kRedDotScale = 2.0f;
    static constexpr float kRedDotPulseScale = 2.5f;
    // From the top-right corner of the button it sits on.
    static constexpr float kRedDotInset = 20.0f;

    // The idle pulse of the side buttons.
    static constexpr float kPulseStepSeconds = 0.35f;
    static constexpr float kPulseHigh = 1.15f;
    static constexpr float kPulseLow = 0.9f;
    static constexpr float kWatchVideoPulseLow = 0.85f;
    static constexpr float kMoreGameClickDelay = 0.25f;

    static constexpr const char* kMusic = "bgm_menu.mp3";
    // The native-ad slots of the screens reachable from here.
    static constexpr std::array<int, 7> kNativeSlots{1, 2, 3, 4, 5, 6, 9};

    static constexpr const char* kRetryPromptSetting = "show_popup_retry_main";
    static constexpr const char* kLaunchCountSetting = "show_rate_popup";
    static constexpr const char* kRateSetting = "rate_me";
    static constexpr const char* kRedDotWeaponSetting = "show_ic_red_dot_weapon";
    static constexpr const char* kRedDotPackSetting = "show_ic_red_dot_pack";
    // The launch count on which the rate prompt shows, and what it becomes once shown.
    static constexpr int kRateLaunch = 2;
    static constexpr int kRateShown = 3;
    static constexpr const char* kRetryPromptKey = "showRetryPopup";
    static constexpr const char* kRatePromptKey = "showRatePopup";

    static constexpr const char* kWatchVideoEvent = "watch_video_reward_ev";
    static constexpr const char* kQuitQuestion = "quit_game_ask";

    // The main menu that currently exists; null when none does.
    static MainLayer* _instance;

    // Null when the screen cannot be built. Callers make it the only screen.
    static MainLayer* create();

    // Refreshes the live main menu's coin texts; nothing when there is none.
    static void updateCoins();
    // "txtGold" and "txtGem" from the wallet, with thousands separators; a missing text is skipped.
    void updateCoinTexts();

    // Hands the wallet the menu screens it drives: the coin refresh, the loading screen back to the
    // menu and a new main menu. Done while the library loads; tests that reset the wallet install
    // them again.
    static void installMenuScreens();

    // Where star `number` (1 to 10) stands.
    static engine::Vec2 starPosition(int number);

    using BaseLayer::init;
    bool init() override;
    // The red dots, then the prompts due on this entry.
    void onEnter() override;
    // Asks whether to leave the game, after an interstitial; the key is always taken.
    bool onBackPressed() override;

    std::string getSceneName() const override { return kSceneName; }
    bool isBannerEnabled() const override { return false; }
    bool isUseWaitingLayer() const override { return true; }

    // A widget of the description inside one of its containers; null when either is missing.
    engine::Node* widgetIn(const char* container, const char* name) const;
    // Null unless the shop had news when the menu was built.
    engine::Node* getShopRedDot() const { return _shopRedDot; }
    // The seconds each star cycle waits before its twinkle, drawn once.
    int getTwinkleWait() const { return _twinkleWait; }
    // The exit question is asked and not yet shown: the interstitial before it is under way.
    bool isQuitPending() const { return _quitPending; }

    MainLayer();
    ~MainLayer() override;

private:
    void initBackground();
    void initStars();
    void twinkle();
    void initWallet();
    // One wallet icon replaced by its looping light, in its place.
    void replaceIcon(const char* iconName, const char* skeleton, const char* animation);
    void initButtons();
    // Its title, its glow, and the stage select it opens.
    void initCampaignButton();
    void initRedDots();
    void initIdlePulses();
    static void preloadAds();
    void refreshRedDots();
    void scheduleRetryNotice();
    void scheduleRatePrompt();
    void askToQuit();

    static bool shopHasNews();
    static bool questReadyToClaim();

    engine::Node* _txtGold = nullptr;
    engine::Node* _txtGem = nullptr;
    engine::Node* _shopRedDot = nullptr;
    int _twinkleWait = 0;
    bool _quitPending = false;
};
