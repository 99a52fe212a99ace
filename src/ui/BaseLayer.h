#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Widget;
}

// The base of every screen and popup. A screen names itself (`getSceneName`), and that name keys
// its widget description in "configs/scenes.json". `init` builds those widgets under the screen,
// makes popups dark touch-swallowing layers, wires the optional close button "btnClose" and the
// back key, and starts the per-frame update every screen shares: the new-day reset while the game
// stays open, and the online play time of the quest book.
//
// A screen's own `init` calls `BaseLayer::init` first; a screen that overrides `update`,
// `onEnter` or `onExit` calls the base first. Screens are shown only through the screen stack.
class BaseLayer : public engine::LayerColor {
public:
    static constexpr const char* kCloseButtonName = "btnClose";
    // Grey of a close button moved to the top-right corner by the remote switch.
    static constexpr int kMovedCloseButtonGrey = 166;

    // The screen's name: its node name and the key of its widget description.
    virtual std::string getSceneName() const = 0;
    // The popup opacity (0 to 255) applies to popups, which are black layers of that opacity.
    virtual bool init(float opacity);
    using engine::LayerColor::init;
    virtual bool isPopup() const { return false; }
    // A popup that lets touches through to the screens below.
    virtual bool isDisableSwallTouch() const { return false; }
    virtual bool isPopupConfirmAds() const { return false; }
    virtual bool isBannerEnabled() const { return true; }
    // The screen that the close button brings back, made on demand; null to just pop.
    virtual BaseLayer* getBackLayer() { return nullptr; }
    // The back key; true when consumed (the screens below then never see it). By default it is
    // swallowed while the screen is covered, and otherwise presses the close button if there is a
    // usable one.
    virtual bool onBackPressed();
    // Whether a new day met on this screen shows the waiting overlay over it.
    virtual bool isUseWaitingLayer() const { return false; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // What the close button does: bring back `getBackLayer`, or pop the top screen. It works on the
    // top of the stack, whichever screen owns the button.
    void closeAction();

    engine::ui::Widget* getCloseButton() const { return _closeButton.get(); }
    bool isExited() const { return _exited; }

    // Counted online play time is advanced once per second of play: only the screen on top of the
    // stack counts, so a popup over a running screen does not count the same second twice.
    static constexpr float kCountedSecond = 1.0f;
    static constexpr float kWaitingLayerSeconds = 5.0f;

public:
    BaseLayer() = default;
    ~BaseLayer() override = default;

protected:
    void addSwallowTouchListener();
    void addBackKeyListener();
    void wireCloseButton();
    void moveCloseButtonToTopRight();
    // The new-day reset of the game's daily state while the game stays open.
    void startNewDay();
    void countOnlineTime(float dt);

    engine::RefPtr<engine::ui::Widget> _closeButton;
    float _secondCounter = 0.0f;
    bool _exited = false;
};
