#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"
#include "src/ui/BaseLayer.h"

class BaseButton;

// The shared message box: one text with an OK button, or with yes and no buttons. A click closes
// the box and then runs the caller's callback. It also hosts the gold and gem claim animation when
// a notice announces a reward.
//
// Callers keep the box that `create` returns (it may be null) and push it on the screen stack with
// the pause flag.
class DialogLayer : public BaseLayer {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kSceneName = "Dialog";
    static constexpr const char* kTitle = "SORVATH";
    static constexpr const char* kBackSound = "btn_click.mp3";

    // The most recently constructed box, cleared when any box is destroyed; null when none.
    static DialogLayer* _instance;

    // The message is shown as given (callers pass localised text). With two buttons, yes and no
    // each close the box and run their callback; with one, OK closes it and runs yes. The last two
    // flags are the ones every caller passes (no gem icon, the standard box); other values build
    // the same box.
    static DialogLayer* create(const std::string& message, Callback yes, Callback no, bool twoButtons,
                               bool withGemIcon = false, bool standard = true);

    // The claim overlay, added to this box so that it goes with it.
    void showAnimClaimGold(int amount);
    void showAnimClaimGem(int amount);

    // Makes the ads bridge's no-reward notice this box (one OK button, pushed with the pause flag).
    // Done while the library loads; tests that reset the bridge install it again.
    static void installNoRewardNotice();

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isPopupConfirmAds() const override { return false; }
    // Always consumed. Two buttons: closes without either callback; one: presses OK.
    bool onBackPressed() override;

    bool isTwoButtons() const { return _twoButtons; }

    using BaseLayer::init;

    BaseButton* btnOk = nullptr;
    BaseButton* btnYes = nullptr;
    BaseButton* btnNo = nullptr;

    DialogLayer();
    ~DialogLayer() override;

private:
    bool init(const std::string& message, const Callback& yes, const Callback& no, bool twoButtons);
    void pressOk(const Callback& yes);
    // Pops the box when it is on top, then runs the callback; false, and nothing happens, when
    // another screen is on top.
    bool closeThen(const Callback& callback);
    static bool isTopScreenDialog();

    bool _twoButtons = false;
    Callback _okCallback;
};
