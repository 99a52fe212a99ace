#pragma once

#include <string>

#include "engine/nodes/Creation.h"
#include "src/ui/BaseLayer.h"

class BaseButton;

// The settings popup over the main menu: switches for music and sound effects, the privacy
// policy and the language screen. The switches set the sound facade's volumes, which store
// themselves; the screen keeps no state of its own. While it exists it follows the language:
// a "refreshSetting" from the language screen above rewrites its texts.
//
// Widgets, all under "parentNode" of its description: the switches "btnMusic_on"/"btnMusic_off"
// and "btnSound_on"/"btnSound_off" (each pair one switch in its two looks), the icons
// "iconMusic_on"/"iconMusic_off" and "iconSound_on"/"iconSound_off", the buttons "btnPolicy" and
// "btnLanguage", and the texts "titleSetting", "txtSound" and "txtMusic".
class SettingLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Settings";
    static constexpr const char* kRefreshEvent = "refreshSetting";
    // The policy button acts this long after the touch, so its press shows before the browser.
    static constexpr float kPolicyClickDelay = 0.25f;
    static constexpr float kButtonTitleWidth = 439.0f;

    static SettingLayer* create() { return engine::createAutoreleased<SettingLayer>(); }

    using BaseLayer::init;
    bool init() override;

    // The sound switch and icon in the look of the current state.
    void setSound();
    // The music switch and icon in the look of the current state; music on plays the last track,
    // looping, unless a track is playing, and music off stops the one playing.
    void setMusic();
    // Every text of the screen in the current language.
    void refreshText();

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isBannerEnabled() const override { return false; }

    SettingLayer() = default;
    ~SettingLayer() override;

private:
    engine::Node* part(const char* name) const;
    BaseButton* button(const char* name) const;
    // A title that wraps at the given width and keeps its lines centred.
    static void wrapTitle(BaseButton* button, float width);
    // Each look of a switch is shown while the state is the one it shows.
    void showLook(const char* onName, const char* offName, bool on) const;

    engine::Node* _parentNode = nullptr;
};
