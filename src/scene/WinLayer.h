#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "src/ui/BaseLayer.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
namespace spine {
class SkeletonAnimation;
}
class BaseButton;

// The popup over a won stage. It plays the victory animation and, when the remote switch
// "enable_win_x_gold" allows it, offers half the run's gold again for a rewarded video; then it
// shows the results: the tokens taken (up to three), kills, deaths and the gold, gems, immortals
// and checkpoints picked up, with Home, Retry and Next. Building it records the win (the stage's
// record, the highest level, the quest progress), so leaving the game at any later point keeps it.
//
// Every way out replaces the whole screen stack, through the rate prompt when it is due (the first
// win of a few stages), an interstitial, the offline notice and the loading screen; each of Home,
// Retry and Next acts once, and only the first of them pressed acts at all.
class WinLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Win";
    static constexpr const char* kSkeleton = "ui_end_game";
    static constexpr const char* kVictoryAnimation = "victory";
    static constexpr const char* kVictoryLoopAnimation = "victory_loop";
    static constexpr const char* kAdSkeleton = "btn_watch_ads";
    static constexpr const char* kAdAnimation = "idle2";
    static constexpr const char* kNoThanksImage = "nothanks.png";
    static constexpr const char* kGoldIconImage = "ic_gold1.png";
    static constexpr const char* kBonusSwitch = "enable_win_x_gold";
    static constexpr const char* kSound = "sfx_victory.mp3";
    static constexpr const char* kBonusSound = "claim_success.mp3";
    static constexpr const char* kAdButtonName = "Victory";
    static constexpr const char* kRateSetting = "rate_me";
    static constexpr int kRated = 5;
    static constexpr int kNativeSlot = 7;
    static constexpr float kDelayedRelease = 0.25f;
    // The icon lines share one row, 180 apart, centred here.
    static constexpr float kIconRowCentre = 820.0f;
    static constexpr float kIconSpacing = 180.0f;
    static constexpr float kIconRowY = -390.0f;

    // The run's counters and its mode. Null when building fails; the caller pushes it with the
    // pause flag.
    static WinLayer* create(int tokens, int kills, int gold, int deaths, int gems, int immortals, int checkPoints,
                            bool hardMode);

    // The level index reached after winning the stage of that level index: the next stage, or
    // after a single-stage boss zone the first stage of the next zone.
    static int nextHighestLevel(int zone, int stage);
    // Whether the rate prompt comes before leaving.
    bool checkPopupRate() const;
    // Home.
    void backToMenu();
    // One result line: "titleLabel" (the title and ":") and "textValue".
    engine::Node* createLine(const std::string& title, const std::string& value);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isBannerEnabled() const override { return false; }
    // Consumed: the screen leaves only by its buttons.
    bool onBackPressed() override { return true; }

    using BaseLayer::init;
    bool init(int tokens, int kills, int gold, int deaths, int gems, int immortals, int checkPoints, bool hardMode);

    // Whether the results (the panel with Home, Retry and Next) are showing.
    bool showsResults() const;
    bool isLeaving() const { return _leaving; }

    // The stage's normal-mode finish as it stood before this win.
    bool _wasStageFinished = false;

    engine::Node* _parentNode = nullptr;
    BaseButton* _btnHome = nullptr;
    BaseButton* _btnRetry = nullptr;
    BaseButton* _btnNext = nullptr;
    BaseButton* _btnWatchAds = nullptr;
    BaseButton* _btnNoThanks = nullptr;
    engine::Node* _tokenIcons[3] = {nullptr, nullptr, nullptr};
    // The four icon lines: gold, gems, immortals, checkpoints.
    engine::Node* _iconLines[4] = {nullptr, nullptr, nullptr, nullptr};
    engine::Label* _victoryLabel = nullptr;
    spine::SkeletonAnimation* _victorySkeleton = nullptr;

    WinLayer() = default;
    ~WinLayer() override = default;

private:
    void findButtons();
    void addTitle();
    void showTokens(int tokens);
    void addResultLines(int kills, int deaths, int gold, int gems, int immortals, int checkPoints);
    void recordWin(int tokens, bool hardMode);
    void gateNextOnTokens();
    void raiseHighestLevel();
    void addVictory();
    void addNoThanks();
    void completeWatchAdsButton();
    void playVictory();
    void onVictoryEnd();
    void reportQuests(int kills, int deaths);
    void showResults();
    void watchAdForBonus();
    // Runs the action now, or once the rate prompt it is due for has closed.
    void afterRatePrompt(std::function<void()> action);
    void retry();
    void next();
    void nextAfterNotice();
    void goToNextStage();
    // True the first time a way out is taken.
    bool leave();

    int _zone = 0;
    int _stage = 0;
    int _gold = 0;
    bool _hardMode = false;
    bool _bonusSwitch = false;
    bool _leaving = false;
    bool _adPending = false;
    bool _nextContinued = false;
};
