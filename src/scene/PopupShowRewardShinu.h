#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "src/ui/BaseLayer.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class BaseButton;

// The prize roulette of the Shinu supporter, shown over the paused stage after its rewarded video:
// a highlight runs three times over the five prizes and stops on the one drawn, then OK credits
// it to the wallet, lets the stage refresh its counters ("show_popup_geisha"), closes and calls
// back. The close button (and the back key, which presses it) closes with no prize and no call.
class PopupShowRewardShinu : public BaseLayer {
public:
    using Completion = std::function<void()>;

    static constexpr const char* kSceneName = "PopupShowRewardShinu";
    static constexpr const char* kParentName = "parentNode";
    static constexpr const char* kOkButtonName = "btnOk";
    static constexpr const char* kBarName = "bar";
    static constexpr const char* kHighlightName = "spot_light";
    static constexpr const char* kGlowName = "spot_light_bottom";
    static constexpr const char* kHighlightImage = "spotlight.png";
    static constexpr const char* kGlowImage = "spotlight_bottom.png";
    static constexpr const char* kSlotImage = "popup_btn_square.png";
    static constexpr const char* kRefreshEvent = "show_popup_geisha";
    static constexpr int kPrizeCount = 5;
    static constexpr float kSlotSpacing = 170.0f;
    static constexpr float kSlotY = 275.0f;
    // One pass of the highlight over the five prizes, and one step of its last run.
    static constexpr float kStepSeconds = 0.1f;
    static constexpr float kPassSeconds = 0.7f;
    static constexpr int kPasses = 3;
    static constexpr float kLastStepSeconds = 0.15f;

    // Null when the prize is outside 1 to 5 or the popup cannot be built. The caller pushes it with
    // the pause flag. The completion may be empty.
    static PopupShowRewardShinu* create(int prize, Completion completion);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    // Presses the close button when there is one; always consumed.
    bool onBackPressed() override;
    void update(float dt) override;

    // A prize slot: its square, the icon, and "X" with the amount under it.
    engine::Node* createItem(const std::string& iconFrame, int amount, float iconScale);

    // The icon frame and the amount a prize shows, for 1 to 5.
    static const char* prizeIcon(int prize);
    static int prizeAmount(int prize);
    // Adds a prize to the wallet.
    static void creditPrize(int prize);

    int getPrize() const { return _prize; }
    BaseButton* getOkButton() const { return _okButton; }
    engine::Node* getBar() const { return _bar; }
    // Where the highlight stops for a prize, on the bar.
    engine::Vec2 slotPosition(int prize) const;
    // Whether the highlight has stopped and OK can be pressed.
    bool hasStopped() const { return _stopped; }

    using BaseLayer::init;

    PopupShowRewardShinu() = default;
    ~PopupShowRewardShinu() override = default;

private:
    bool init(int prize, Completion completion);
    void placePrizes();
    void runHighlight();
    void stopHighlight();
    void take();
    void closeWithoutPrize();
    bool isOnTop() const;

    int _prize = 1;
    Completion _completion;
    bool _snapRequest = false;
    engine::Vec2 _snapPosition;
    bool _stopped = false;
    engine::Node* _parentNode = nullptr;
    engine::Node* _bar = nullptr;
    BaseButton* _okButton = nullptr;
    engine::Sprite* _highlight = nullptr;
    engine::Sprite* _glow = nullptr;
};
