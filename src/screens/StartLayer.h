#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "src/ui/BaseLayer.h"

class Loading;

// The second screen of every launch. It loads the menu's resources behind a loading view, waits a
// moment for its native ad, then shows a full-screen tap-to-start view over a skeleton animation.
// A tap, or a click on the native ad, replaces every screen with the main menu.
class StartLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Start";
    static constexpr int kNativeSlot = 0;
    // The longest wait for the native ad once the resources are loaded, and the wait once it is
    // there (or the device is offline).
    static constexpr float kNativeAdWait = 5.0f;
    static constexpr float kShortWait = 0.5f;

    static StartLayer* create();

    using BaseLayer::init;
    bool init() override;
    // The countdown only: the start screen does not run the screen base's per-frame work.
    void update(float dt) override;

    // The loading view (false) or the tap-to-start view (true).
    void showOrHide(bool show);
    // Makes the main menu the only screen, only while this kind of screen is on top: a late or
    // repeated click must not build a second main menu.
    static void goToMain();

    std::string getSceneName() const override { return kSceneName; }
    bool isBannerEnabled() const override { return false; }

    Loading* getLoading() const { return _loading; }
    float getCountdown() const { return _countdown; }

    StartLayer() = default;
    ~StartLayer() override = default;

private:
    float _countdown = kNativeAdWait;
    Loading* _loading = nullptr;  // a child of this screen
};
