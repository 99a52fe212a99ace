#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"
#include "src/ui/BaseLayer.h"

// The offline notice shown before something that needs the network for its ads: a stage never
// finished (stage select), the next stage (win screen), or once a launch on the main menu. It
// watches the connection every frame and switches between the offline look (a blinking
// disconnected icon, explanations, a red OK that waits for the network) and the connected look
// (a connected icon, a green OK).
//
// Red OK covers the notice with the waiting spinner in retry mode: when the network comes back the
// spinner closes and ok runs; after two seconds without it the notice is back, still offline.
// Green OK and the close button (also the back key) pop the notice and run ok or close; they do
// nothing while another screen is on top. Each callback runs at most once, and whichever runs
// first is the only one: a notice that acted, or that has left the stack, runs nothing more.
class RetryPopup : public BaseLayer {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kSceneName = "RetryPopup";
    static constexpr const char* kEventName = "popup_retry";
    static constexpr const char* kConnectedParameter = "popup_retry_is_connected";
    static constexpr const char* kLevelParameter = "popup_retry_level";
    // The third argument of `create` that makes the menu form; the stage form is any other.
    static constexpr int kMenuForm = 3;
    static constexpr int kStageForm = 1;
    static constexpr float kRetrySeconds = 2.0f;
    static constexpr float kBlinkSeconds = 2.5f;
    static constexpr int kBlinkTimes = 5;
    static constexpr int kBlinkTag = 7180;
    static constexpr float kTextAboveConnected = 150.0f;
    static constexpr float kTextAboveDisconnected = 170.0f;
    static constexpr float kMenuIconRaise = 20.0f;

    // The first two integers are accepted and not used (callers pass 1 and 5000). Either callback
    // may be empty. Null when building fails; the caller pushes it with the pause flag.
    static RetryPopup* create(int unused1, int unused2, int form, Callback ok, Callback close);

    using BaseLayer::init;
    bool init(int form, Callback ok, Callback close);
    // The connection watch.
    void update(float dt) override;
    // Presses the close button when there is one; the key is always taken.
    bool onBackPressed() override;

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }

    bool isConnected() const { return _connected; }
    int getForm() const { return _form; }
    bool isMenuForm() const { return _form == kMenuForm; }
    // True once ok or close has run.
    bool hasActed() const { return _acted; }

    RetryPopup() = default;
    ~RetryPopup() override = default;

private:
    void findWidgets();
    void wireButtons();
    // The look of the current state; `building` keeps the text positions of the first build.
    void showState(bool building);
    void blinkDisconnectedIcon(bool blink);
    void placeStatusText(bool building);
    void logState() const;
    bool isOnTop() const;
    // Pops the notice (when on top) and then runs the callback, once.
    void popAndRun(bool ok);
    void runOnce(bool ok);
    void retry();

    bool _connected = false;
    int _form = kStageForm;
    bool _acted = false;
    Callback _ok;
    Callback _close;
    // Children of the notice; any may be missing from the description.
    engine::Node* _parentNode = nullptr;
    engine::ui::Widget* _btnRedOk = nullptr;
    engine::ui::Widget* _btnGreenOk = nullptr;
    engine::Node* _icDisconnected = nullptr;
    engine::Node* _icConnected = nullptr;
    engine::Node* _textMessage = nullptr;
    engine::Node* _textMessage2 = nullptr;
    engine::Node* _textMessage3 = nullptr;
};
