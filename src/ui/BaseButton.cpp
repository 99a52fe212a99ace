#include "src/ui/BaseButton.h"

#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Scene.h"
#include "src/core/SoundUtils.h"
#include "src/progression/Commons.h"

BaseButton* BaseButton::create(const std::string& normalImage, const std::string& pressedImage,
                               const std::string& disabledImage, engine::ui::TextureResType type) {
    return engine::createAutoreleasedWith<BaseButton>(
        [&](BaseButton* button) { return button->init(normalImage, pressedImage, disabledImage, type); });
}

BaseButton* BaseButton::create() {
    return engine::createAutoreleased<BaseButton>();
}

void BaseButton::setText(const std::string& text, const engine::Color3B& color, const std::string& fontName,
                         float fontSize) {
    setTitleText(text);
    setTitleColor(color);
    setTitleFontName(fontName);
    setTitleFontSize(fontSize);
}

void BaseButton::setTextOutlineColor(const engine::Color3B& color, int width) {
    if (engine::Label* title = getTitleRenderer()) title->enableOutline(engine::Color4B(color, 255), width);
}

void BaseButton::releaseUpEvent() {
    // The click may remove this button's screen, and with it the last other reference to the
    // button, while this handler still has steps to run.
    engine::RefPtr<BaseButton> self(this);
    // 1. The lock drops every release of a button that does not ignore it; so does a button that
    //    cannot be pressed.
    if (!Commons::getEnableButton() && !ignoreClickLock) return;
    if (!isVisible() || !isEnabled()) return;
    // 2. Lock, sound, click.
    takeClickLock();
    if (playClickSound && !clickSound.empty()) SoundUtils::playSound(clickSound);
    if (delayTime > 0.0f) {
        scheduleOnce([this](float) { engine::ui::Button::releaseUpEvent(); }, delayTime - kDelayLead,
                     kDelayedClickKey);
    } else {
        engine::ui::Button::releaseUpEvent();
    }
    // 3. Unlock later, from the scene: the button may be gone by then.
    scheduleUnlock();
}

void BaseButton::takeClickLock() {
    // A lock-ignoring button without press feedback (zoom 0) is one the player holds or taps
    // rapidly, such as a HUD control: it must not lock every other button.
    if (!ignoreClickLock || getZoomScale() > 0.0f) Commons::setEnableButton(false);
}

void BaseButton::scheduleUnlock() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene) {
        Commons::setEnableButton(true);
        return;
    }
    scene->scheduleOnce(
        [](float) {
            if (!Commons::getEnableButton()) Commons::setEnableButton(true);
        },
        kClickLockSeconds, kUnlockKey);
}

engine::ui::Widget* BaseButton::createCloneInstance() {
    return BaseButton::create();
}

void BaseButton::copySpecialProperties(engine::ui::Widget* model) {
    engine::ui::Button::copySpecialProperties(model);
    if (auto* source = dynamic_cast<BaseButton*>(model)) {
        clickSound = source->clickSound;
        playClickSound = source->playClickSound;
    }
}
