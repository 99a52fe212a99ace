/*
 * Runs the pause popup with its music and sound switches and its three exits. A switch flips the
 * setting in SoundUtils, then setMusic or setSound reads it back and redraws, so the icon and the
 * visible button follow the setting. Home and restart set _leaving before their ad begins, which
 * blocks the other exits; close only checks it. init must find the buttons and add the icons
 * before it binds and draws them.
 */
#include "src/scene/PauseLayer.h"

#include "engine/nodes/Creation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/SoundUtils.h"
#include "src/progression/Commons.h"
#include "src/scene/GameLayer.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"

namespace {

engine::Sprite* iconAt(engine::Node* parent, const engine::Vec2& position) {
    if (!parent) return nullptr;
    // The sprite starts without a picture; setSound and setMusic give it one through showFrame.
    engine::Sprite* icon = engine::Sprite::create();
    if (!icon) return nullptr;
    icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    icon->setPosition(position);
    parent->addChild(icon, 1);
    return icon;
}

void showFrame(engine::Sprite* sprite, const char* frame) {
    // The frame is looked up first, so a missing one leaves the previous picture in place.
    if (sprite && engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame)) sprite->setSpriteFrame(frame);
}

void showNode(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

PauseLayer* PauseLayer::create() {
    return engine::createAutoreleasedWith<PauseLayer>([](PauseLayer* popup) { return popup->init(); });
}

bool PauseLayer::init() {
    // 1.
    if (!BaseLayer::init(200.0f)) return false;
    // 2.
    SoundUtils::playSound(BaseButton::kDefaultClickSound);
    // 3. - 4.
    findButtons();
    addIcons();
    // 5.
    bindButtons();
    setSound();
    // Besides drawing the buttons, this call can start or stop the music as soon as the popup is
    // built.
    setMusic();
    return true;
}

void PauseLayer::findButtons() {
    engine::Node* parent = getChildByName(kParentNode);
    auto button = [parent](const char* name) {
        // A missing parent, a missing child or a child of another type all give null, and the
        // later steps skip such a button.
        return parent ? dynamic_cast<BaseButton*>(parent->getChildByName(name)) : nullptr;
    };
    _btnHome = button("btnHome");
    _btnRestart = button("btnRestart");
    _btnMusic = button("btnMusic");
    _btnMusicOff = button("btnMusicOff");
    _btnSound = button("btnSound");
    _btnSoundOff = button("btnSoundOff");
    // The titles are centred over the width of the two wide buttons.
    auto centreTitle = [](BaseButton* target, float width) {
        if (!target) return;
        target->delayTime = kDelayedRelease;
        if (engine::Label* title = target->getTitleRenderer()) {
            title->setDimensions(width, 0.0f);
            title->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        }
    };
    centreTitle(_btnHome, 248.0f);
    centreTitle(_btnRestart, 238.0f);
}

void PauseLayer::addIcons() {
    engine::Node* parent = getChildByName(kParentNode);
    _musicIcon = iconAt(parent, engine::Vec2(510.0f, -280.0f));
    _soundIcon = iconAt(parent, engine::Vec2(770.0f, -280.0f));
}

void PauseLayer::bindButtons() {
    auto bind = [](BaseButton* button, std::function<void()> action) {
        if (button) button->addClickEventListener([action = std::move(action)](engine::Ref*) { action(); });
    };
    // Both buttons of a pair share one action, since only the one matching the current state is
    // visible. With music on, btnMusic shows; pressing it turns music off and brings up
    // btnMusicOff.
    auto switchMusic = [this] {
        SoundUtils::setMusicOn(!SoundUtils::isMusicOn());
        setMusic();
    };
    auto switchSound = [this] {
        SoundUtils::setSoundOn(!SoundUtils::isSoundOn());
        setSound();
    };
    bind(_btnMusic, switchMusic);
    bind(_btnMusicOff, switchMusic);
    bind(_btnSound, switchSound);
    bind(_btnSoundOff, switchSound);
    bind(_btnHome, [this] { goHome(); });
    bind(_btnRestart, [this] { restart(); });
    // The close button resumes the stage rather than only popping.
    if (_closeButton) _closeButton->addClickEventListener([this](engine::Ref*) { close(); });
}

void PauseLayer::setSound() {
    const bool on = SoundUtils::isSoundOn();
    showFrame(_soundIcon, on ? "ic_soundon" : "ic_soundoff");
    showNode(_btnSound, on);
    showNode(_btnSoundOff, !on);
}

void PauseLayer::setMusic() {
    if (SoundUtils::isMusicOn()) {
        showFrame(_musicIcon, "ic_music");
        showNode(_btnMusic, true);
        showNode(_btnMusicOff, false);
        // The last track starts only when nothing is playing, so opening the popup does not
        // restart music that is already running. With no track remembered there is nothing to
        // start.
        if (!SoundUtils::isMusicPlaying() && !SoundUtils::getLastMusic().empty()) {
            SoundUtils::playMusic(SoundUtils::getLastMusic(), true);
        }
    } else {
        showFrame(_musicIcon, "ic_musicoff");
        showNode(_btnMusic, false);
        showNode(_btnMusicOff, true);
        SoundUtils::stopMusic(false);
    }
}

void PauseLayer::goHome() {
    if (_leaving) return;
    _leaving = true;
    // The name falls back to a fixed text because goHome does not rely on the button being there.
    Analytics::Event::exitPause(_btnHome ? _btnHome->getName().c_str() : "btnHome");
    Commons::showAdBeforeHome();
}

void PauseLayer::restart() {
    if (_leaving) return;
    _leaving = true;
    Analytics::Event::exitPause(_btnRestart ? _btnRestart->getName().c_str() : "btnRestart");
    // Sent at the press, before the ad, and not when the new stage is built.
    BroadcastEvent::getInstance()->postEvent("reset_game");
    // A failed interstitial rebuilds the stage all the same.
    corvane::admob::showInterstitial(
        0,
        [](bool) {
            // The callback captures nothing from the popup, so it works even if the popup has gone
            // by the time the ad ends.
            if (GameLayer* stage = GameLayer::create()) LayerManager::getInstance()->setLayer(stage);
        },
        false);
}

void PauseLayer::close() {
    // Closing while Home or restart waits for its ad would resume a stage that is about to be
    // replaced.
    if (_leaving) return;
    Analytics::Event::exitPause(_closeButton ? _closeButton->getName().c_str() : kCloseButtonName);
    // The stack may hold the last reference to this popup.
    engine::RefPtr<PauseLayer> self(this);
    LayerManager* stack = LayerManager::getInstance();
    // Popped only when on top, so that no other layer is removed in its place.
    if (stack->getTopLayer() == this) stack->popLayer();
    // The stage is looked up by name, as the popup keeps no pointer to it. Without one in the
    // stack, the sounds are still resumed.
    if (BaseLayer* stage = stack->getLayerByName(GameLayer::kSceneName)) stage->resume();
    SoundUtils::resumeAllSounds();
}
