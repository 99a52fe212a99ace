#pragma once

#include <functional>
#include <string>

#include "src/ui/BaseLayer.h"

class BaseButton;

// The double-lives offer: an OK button under a "x2" lives badge, and a close button. It decides
// nothing itself: OK runs the opener's ok action (which shows its video and, when it pays, pops
// this popup and grants the lives); the close button, and the back key that presses it, pop the
// popup and then run the close action. Pushed with the pause flag.
class PopupGetLife : public BaseLayer {
public:
    using Action = std::function<void()>;

    static constexpr const char* kSceneName = "PopupGetLife";
    static constexpr const char* kParentName = "parentNode";
    static constexpr const char* kOkButtonName = "btnOk";
    static constexpr const char* kBadgeImage = "life_x2.png";
    static constexpr float kOkDelay = 0.25f;

    // Null when it cannot be built. Either action may be empty.
    static PopupGetLife* create(Action ok, Action close);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isBannerEnabled() const override { return false; }

    BaseButton* getOkButton() const { return _okButton; }

    using BaseLayer::init;

    PopupGetLife() = default;
    ~PopupGetLife() override = default;

private:
    bool init(Action ok, Action close);

    BaseButton* _okButton = nullptr;
};
