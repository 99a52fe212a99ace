#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}

// The speech balloon a friendly character shows beside itself during a stage: a message and two
// titled buttons, each running the caller's callback. The caller attaches the balloon to its own
// node, places it (its bottom-right corner sits on the position given) and may look its parts up
// by name to restyle them.
//
// While one button's callback runs the other button is disabled (keeping its bright look), so the
// two offers cannot be taken at once; it is enabled again after the callback. A button without a
// callback leaves the other one disabled. A callback may remove the balloon: it stays alive until
// the click is over, and the other button is then left as it is.
class PopupConfirm {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kBalloonFrame = "bar_balloon";
    static constexpr const char* kButtonImage = "btn_ads_enable.png";
    static constexpr const char* kSquareImage = "buttonsquare.png";
    static constexpr const char* kFont = "arial-bold.ttf";
    static constexpr const char* kMessageName = "msg";
    static constexpr const char* kFirstButtonName = "btn1";
    static constexpr const char* kSecondButtonName = "btn2";
    static constexpr float kMessageWidth = 340.0f;
    static constexpr float kMessageLift = 90.0f;
    static constexpr float kButtonWidth = 189.0f;
    static constexpr float kButtonHeight = 73.0f;
    static constexpr float kButtonY = 90.0f;
    static constexpr float kButtonInset = 10.0f;
    static constexpr float kSquareY = 90.0f;
    static constexpr float kSquareScale = 0.8f;
    // The first button's click waits this long after the release (the second one's does not).
    static constexpr float kFirstButtonDelay = 0.25f;

    PopupConfirm() = delete;

    // The balloon, autoreleased and attached to nothing; the texts are shown as given (callers
    // localise them) and the callbacks may be empty. With `plain` false each button carries a
    // square frame behind it for an item icon.
    static engine::Node* createPopupShop(const std::string& message, const std::string& firstTitle,
                                         const std::string& secondTitle, Callback firstAction,
                                         Callback secondAction, bool plain);
    // The one-offer balloon: the message with the second button alone, running the action; the
    // first button is hidden and cannot be clicked.
    static engine::Node* createPopupShop(const std::string& message, const std::string& title, Callback action,
                                         bool plain);
};
