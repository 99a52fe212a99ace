#pragma once

#include <functional>
#include <string>

#include "src/ui/BaseLayer.h"

// The short chest interlude shown when a reward is won: the chest opens once over a dark layer,
// then the popup closes itself and calls back whoever opened it, who then shows what was won. It
// grants nothing itself.
//
// It closes only while it is the top screen: when its time comes with another screen over it, it
// tries again every frame it runs until it is on top, then closes and calls back exactly once.
class RewardGemGame : public BaseLayer {
public:
    using Completion = std::function<void()>;

    static constexpr const char* kSceneName = "RewardGem";
    static constexpr const char* kSkeleton = "chest";
    static constexpr const char* kAnimation = "animation";
    static constexpr const char* kCloseKey = "delay_time_callback";
    static constexpr const char* kRetryCloseKey = "retry_close";
    // Pause between the end of the chest animation and the close.
    static constexpr float kCloseDelay = 0.25f;

    // Null when building fails. The caller pushes it with the pause flag. The completion may be
    // empty.
    static RewardGemGame* create(Completion completion);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }

    // True once the popup has closed itself (and called back).
    bool isClosed() const { return _closed; }

    using BaseLayer::init;

    RewardGemGame() = default;
    ~RewardGemGame() override = default;

private:
    bool init(Completion completion);
    // The chest, or the close timer at once when the art lacks the chest or its animation.
    void playChest();
    void startCloseTimer();
    // Closes and calls back when on top; otherwise asks again on the next frame.
    void closeWhenOnTop();
    bool isOnTop() const;

    Completion _completion;
    bool _closeTimerStarted = false;
    bool _closed = false;
};
