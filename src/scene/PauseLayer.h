#pragma once

#include <string>

#include "src/ui/BaseLayer.h"

namespace engine {
class Sprite;
}
class BaseButton;

// The popup over a stopped stage: home, restart, the music and sound switches, and the close
// button that lets the stage run again. The stage was pushed below it with the pause flag.
//
// Home and restart each leave the stage for good, so the popup acts on the first of them only: a
// second stage built while the first waits for its interstitial would take over the first one's
// deferred start-up.
class PauseLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Pause";
    static constexpr const char* kParentNode = "parentNode";
    // Home and restart act this long after the finger is lifted.
    static constexpr float kDelayedRelease = 0.25f;

    // Null when building fails. The caller pushes it with the pause flag.
    static PauseLayer* create();

    bool init() override;
    using BaseLayer::init;
    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }

    // The buttons and icons brought in line with the sound switches.
    void setSound();
    void setMusic();

    // True once home or restart has been pressed.
    bool isLeaving() const { return _leaving; }

    BaseButton* _btnHome = nullptr;
    BaseButton* _btnRestart = nullptr;
    BaseButton* _btnMusic = nullptr;
    BaseButton* _btnMusicOff = nullptr;
    BaseButton* _btnSound = nullptr;
    BaseButton* _btnSoundOff = nullptr;
    engine::Sprite* _musicIcon = nullptr;
    engine::Sprite* _soundIcon = nullptr;

    PauseLayer() = default;
    ~PauseLayer() override = default;

private:
    void findButtons();
    void addIcons();
    void bindButtons();
    void goHome();
    void restart();
    void close();

    bool _leaving = false;
};
