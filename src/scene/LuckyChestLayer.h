#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "src/ui/BaseLayer.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine
namespace spine {
class SkeletonAnimation;
}
class BaseButton;

// The chest that may follow a won stage: a rewarded video opens it for a number of gems the scene
// drew. Opening plays the chest's "open", shows "+N" with a gem, credits the gems through the
// scene's credit action and, when the chest has opened, closes and runs the done action; closing
// it without a video runs the close action. The popup credits nothing itself.
//
// The credit runs exactly once: 2 s after the video paid, or when the chest has finished opening
// if that comes first (art without the chest or its "open" finishes at once, after the credit).
class LuckyChestLayer : public BaseLayer {
public:
    using Action = std::function<void()>;

    static constexpr const char* kSceneName = "LuckyChest";
    static constexpr const char* kParentName = "parentNode";
    static constexpr const char* kHeaderName = "headerNode";
    static constexpr const char* kAdsBarName = "bar_ads";
    static constexpr const char* kAdsTextName = "ads_chest";
    static constexpr const char* kOkButtonName = "btnOk";
    static constexpr const char* kSkeleton = "Lucky_chest";
    static constexpr const char* kIdleAnimation = "idle";
    static constexpr const char* kOpenAnimation = "open";
    static constexpr const char* kGemFrame = "ic_diamond";
    static constexpr const char* kOpenSound = "lucky_chest.mp3";
    static constexpr const char* kShowRewardKey = "show_reward";
    static constexpr const char* kCreditKey = "credit_reward";
    static constexpr const char* kDoneKey = "delay_call_back";
    static constexpr float kOkDelay = 0.25f;
    static constexpr float kShowRewardDelay = 0.75f;
    static constexpr float kCreditDelay = 2.0f;
    static constexpr int kNativeAdSlot = 10;

    // Null when it cannot be built. The scene pushes it with the pause flag; any action may be empty.
    static LuckyChestLayer* create(Action credit, Action done, Action close, int gems);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isBannerEnabled() const override { return false; }
    // Presses the close button when there is one.
    bool onBackPressed() override;

    int getGems() const { return _gems; }
    BaseButton* getOkButton() const { return _okButton; }
    engine::Node* getAdsBar() const { return _adsBar; }
    spine::SkeletonAnimation* getChest() const { return _chest.get(); }
    engine::Sprite* getRewardIcon() const { return _rewardIcon; }
    // The "+N" over the gem, once the video paid.
    engine::Label* getRewardText() const { return _rewardText; }
    bool isCredited() const { return _credited; }

    using BaseLayer::init;

    LuckyChestLayer() = default;
    ~LuckyChestLayer() override = default;

private:
    bool init(Action credit, Action done, Action close, int gems);
    void placeAdsText();
    void addChest();
    void open();
    void onVideoPaid();
    void playOpen();
    void creditOnce();
    void finishOpening();
    void closeWithoutOpening();
    void lockButtons(bool locked);
    bool isOnTop() const;

    int _gems = 0;
    Action _credit;
    Action _done;
    Action _close;
    bool _opening = false;
    bool _credited = false;
    bool _finished = false;
    engine::Node* _parentNode = nullptr;
    engine::Node* _adsBar = nullptr;
    BaseButton* _okButton = nullptr;
    engine::RefPtr<spine::SkeletonAnimation> _chest;
    engine::Sprite* _rewardIcon = nullptr;
    engine::Label* _rewardText = nullptr;
};
