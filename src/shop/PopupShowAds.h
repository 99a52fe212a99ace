#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "src/shop/AdsItem.h"
#include "src/ui/BaseLayer.h"

class BaseButton;

// The watch-videos popup opened from the main menu: rows of offers from "configs/watchads.json".
// Single-video rows pay gold or gems for one rewarded ad, with growing gold, a daily limit and a
// cool-down after each watch as configured; milestone rows count the videos watched today and
// pay their reward once full. The day's progress is saved under the watch-ads save key and starts
// again every local day.
class PopupShowAds : public BaseLayer {
public:
    static constexpr const char* kSceneName = "PopupShowAds";
    static constexpr const char* kConfigFile = "configs/watchads.json";
    static constexpr const char* kClaimSound = "claim_success.mp3";
    static constexpr const char* kBackSound = "btn_click.mp3";
    static constexpr const char* kRewardEvent = "watch_video_reward_ev";
    static constexpr const char* kWatchButtonName = "btnEnable";
    static constexpr const char* kFillName = "cashBar";
    static constexpr const char* kCountdownName = "textCountdown";
    static constexpr int kRewardedAd = 0;
    static constexpr int kNativeAdSlot = 1;
    // Seconds between the release of a row's button and its click.
    static constexpr float kClickDelay = 0.25f;

    static PopupShowAds* create();

    using BaseLayer::init;
    bool init() override;

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isBannerEnabled() const override { return false; }
    bool isUseWaitingLayer() const override { return true; }
    // Not handled while the click lock holds; otherwise closes the popup when it is on top.
    bool onBackPressed() override;
    void update(float dt) override;

    // Reads the offers and the day's progress (writing fresh progress when none is saved).
    void initData();
    // A new day: progress forgotten, the offers read again, the rows rebuilt.
    void resetData();
    void createListView();
    // Every row built again from the offers.
    void initAds();
    engine::ui::Widget* creatItemAds(const AdsItem& item);
    // Records a watch of a single-video offer (collect false: every milestone counts it too) or
    // the collection of a full milestone offer (collect true), then saves the progress.
    void setData(const AdsItem& offer, bool collect);
    // The reward analytics event for a button name; the first argument is not used.
    void pushEvent(int unused, const std::string& buttonName);

    const std::vector<AdsItem>& getItems() const { return _items; }
    engine::ui::ListView* getListView() const { return _listView; }
    // The countdown of a row with a cool-down; null for a row without one.
    engine::ui::Text* getCountdownText(int row) const;
    int getLatestCoolDownEnd() const { return _latestCoolDownEnd; }

    PopupShowAds() = default;
    ~PopupShowAds() override = default;

private:
    void addMilestoneContent(engine::ui::Widget* row, BaseButton* button, const AdsItem& item);
    void addSingleVideoContent(engine::ui::Widget* row, BaseButton* button, const AdsItem& item);
    void watchAd(const AdsItem& offer, BaseButton* button);
    void onAdWatched(bool paid, const AdsItem& offer, BaseButton* button, engine::ui::Text* countdown);
    void collect(const AdsItem& offer, BaseButton* button);
    // The message box of a reward with its claim animations; without a box the amounts are
    // credited directly.
    void showReward(const std::string& amountText, int gold, int gem);
    void saveProgress() const;
    bool isStacked() const;

    // The countdown of one row and the second of the day its cool-down ends; cooling while the
    // row waits for that second.
    struct Countdown {
        engine::ui::Text* text;
        int end;
        bool cooling;
    };

    std::vector<AdsItem> _items;
    engine::Value _saved;
    engine::ui::ListView* _listView = nullptr;
    // One for each row built with a cool-down; the texts go with the rows.
    std::vector<Countdown> _countdowns;
    // Seconds since local midnight.
    int _latestCoolDownEnd = 0;
    int _day = 0;
    int _year = 0;
};
