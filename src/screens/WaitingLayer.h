#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"
#include "src/ui/BaseLayer.h"

// A modal spinner over the screen below. Plain, it only waits its time and removes itself (the
// screen base shows it for a new day). In retry mode it waits for the network: as soon as the
// device is connected it removes itself and runs its completion; when the time runs out first it
// removes itself without running it.
//
// It removes only itself: while another screen lies on top of it, neither the time-out nor the
// network check pops anything; a time-out that came meanwhile takes effect once it is on top again.
class WaitingLayer : public BaseLayer {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kSceneName = "Waiting";
    static constexpr const char* kTimeoutKey = "waiting";
    static constexpr const char* kSpinnerImage = "waiting.png";
    static constexpr const char* kRetrySpinnerImage = "loading_retry.png";
    static constexpr const char* kRetryTextImage = "loading_text.png";
    static constexpr float kSpinnerDegreesPerSecond = 360.0f;
    static constexpr float kRetrySpinnerDegreesPerSecond = 180.0f;

    // The creator pushes it on the screen stack. `done` may be empty.
    static WaitingLayer* create(float seconds, bool retry, Callback done);

    using BaseLayer::init;
    virtual bool init(float seconds, bool retry, Callback done);
    void update(float dt) override;

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }

    bool isRetry() const { return _retry; }

    WaitingLayer() = default;
    ~WaitingLayer() override = default;

private:
    static bool isOnTop();
    void addSpinner(const char* image, float degreesPerSecond);

    bool _retry = false;
    bool _timedOut = false;
    Callback _done;
};
