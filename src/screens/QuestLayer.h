#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "src/progression/QuestManager.h"
#include "src/ui/BaseLayer.h"

class BaseButton;

// The quests popup opened from the main menu. Tab 0 lists the chapter quests and tab 1 the day's
// five quests, four rows a page, each with its description, progress, reward and claim button;
// tab 2 is the day's chain of online-time rewards along one progress bar, each falling due once
// the previous one is claimed and its time has been played. Tabs with something to claim carry a
// pulsing red dot.
//
// Every claim checks the quest book first: a row or button built before the book changed (a new
// day met by any screen) grants nothing and is rebuilt from the book.
class QuestLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Quest";
    static constexpr const char* kFont = "arial-bold.ttf";
    static constexpr const char* kRedDotName = "red_dot_noti";
    static constexpr const char* kClaimSound = "claim_success.mp3";
    static constexpr const char* kResetAvailableKey = "reset_available";
    static constexpr float kResetHoldSeconds = 3.0f;
    static constexpr int kTabCount = 3;
    static constexpr int kRowsPerPage = 4;

    static QuestLayer* create();

    using BaseLayer::init;
    bool init() override;
    void update(float dt) override;

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isBannerEnabled() const override { return false; }
    bool isUseWaitingLayer() const override { return true; }

    // Shows or hides a tab button's red dot; hiding a dot never shown creates none.
    void showRedDotTab(engine::Node* node, bool show);
    // Also the click of a tab button.
    void selectTab(int tab);
    // Complete unclaimed quests first, then unfinished ones, each in list order; claimed quests
    // are left out. The result is a copy.
    static std::vector<QuestInfo> sortQuest(const std::vector<QuestInfo>& quests);
    void initQuestList(QuestType type, const std::vector<QuestInfo>& quests, engine::ui::PageView* pageView);
    engine::Node* createQuestItem(QuestType type, const QuestInfo& quest);
    BaseButton* createButton(const QuestInfo& quest);
    // Fills "[quantity]", "[target]" and "[title]" in a description.
    static void replaceQuestDescriptionWithData(std::string& text, const QuestInfo& quest);
    static void setButtonCompleted(BaseButton* button);
    // Replaces every occurrence, never scanning inserted text again; an empty `from` does nothing.
    static void replaceAll(std::string& text, const std::string& from, const std::string& to);

    // The online tab: the row of the day's online-time quests (reset: the chain starts again).
    void initOnlineQuest(bool reset);
    // Unlocks the first unclaimed online quest that has fallen due.
    void updateBtnOnlineQuest();
    // "reset_in" comes from a language file: up to three integer conversions ("%d", "%02d") are
    // filled in order with the values; anything else, and any further conversion, shows as written.
    static std::string formatResetIn(const std::string& format, int hours, int minutes, int seconds);
    // The same quest as far as a claim is concerned: what it counts and what it pays.
    static bool isSameQuest(const QuestInfo& a, const QuestInfo& b);
    // An online quest that can be claimed now: unclaimed, and its time just run out.
    static bool isOnlineDue(const QuestInfo& quest);

    // The widgets, for whoever drives the screen.
    engine::Node* _parentNode = nullptr;
    std::vector<BaseButton*> _tabButtons;  // entries are null where a button could not be made
    std::vector<engine::ui::PageView*> _pageViews;
    engine::Node* _arrowLeft = nullptr;
    engine::Node* _arrowRight = nullptr;
    int _currentTab = -1;
    int _savedPageIndex = -1;
    int _claimableChapterCount = 0;
    bool _isResetting = false;

    engine::ui::Layout* _onlineNode = nullptr;
    std::vector<BaseButton*> _onlineButtons;  // in list order; null where a button could not be made
    engine::Sprite* _barFill = nullptr;
    float _fullBarWidth = 0.0f;
    engine::Sprite* _pointer = nullptr;
    engine::ui::Text* _holdTimeText = nullptr;
    float _lastHoldSecond = 0.0f;
    engine::ui::Text* _resetInText = nullptr;
    int _lastClaimedOnline = 0;

    QuestLayer() = default;
    ~QuestLayer() override = default;

private:
    void createTabs();
    engine::Node* createArrow(float x, bool mirrored, bool forward);
    void buildLists();
    void rebuildList(QuestType type);
    void updateArrows();
    void claimQuest(QuestType type, QuestInfo quest, BaseButton* button, engine::ui::PageView* pageView);
    void onClaimConfirmed(QuestType type);
    // The online row's geometry: a milestone's x, and the share of the bar lit up to it.
    float milestoneX(int index) const;
    float fillShare(int index) const;
    void showFill(float share);
    void addOnlineButton(const QuestInfo& quest, int index);
    void claimOnlineQuest(QuestInfo quest);
    void markOnlineClaimed(int index);
    // The row built again from the quest book (the OK of an online claim's message).
    void rebuildOnlineRow();
    void updateOnlineTexts();
    // The claim's message with its claim animations on the box that shows it; without a box the
    // gold and gems are credited directly.
    void showRewardMessage(const std::string& message, int gold, int gem, std::function<void()> onOk);

    float _barLeftEnd = 0.0f;
    float _milestoneStep = 0.0f;
};
