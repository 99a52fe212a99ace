/*
 * Builds the popup from the widgets of its description and keeps their look in step with the sound
 * facade. A click flips the state in SoundUtils first; setMusic or setSound then reads it back and
 * redraws, so the switches show what the facade reports. Widgets are looked up by name at each use
 * through part and button, and a switch, icon or button the description lacks is skipped.
 */
#include "src/screens/SettingLayer.h"

#include "engine/nodes/Label.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/LanguageManager.h"
#include "src/core/SoundUtils.h"
#include "src/screens/LanguageLayer.h"
#include "src/services/Common.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"
#include "src/ui/WidgetText.h"

SettingLayer::~SettingLayer() {
    // The listener added in init captures this and is registered under it; left in place, a later
    // broadcast would call refreshText on a destroyed screen.
    BroadcastEvent::getInstance()->removeListener(this);
}

bool SettingLayer::init() {
    // 1. A dark popup with the widgets of its description.
    if (!BaseLayer::init(200.0f)) return false;
    _parentNode = getChildByName("parentNode");

    // 2. Either look of a switch toggles it.
    for (const char* name : {"btnMusic_on", "btnMusic_off"}) {
        // Both looks get the same handler because showLook leaves just one of the pair visible,
        // and that one has to take the click.
        if (BaseButton* toggle = button(name)) {
            toggle->addClickEventListener([this](engine::Ref*) {
                SoundUtils::setMusicOn(!SoundUtils::isMusicOn());
                setMusic();
            });
        }
    }
    for (const char* name : {"btnSound_on", "btnSound_off"}) {
        if (BaseButton* toggle = button(name)) {
            toggle->addClickEventListener([this](engine::Ref*) {
                SoundUtils::setSoundOn(!SoundUtils::isSoundOn());
                setSound();
            });
        }
    }

    // 3. The current states.
    setSound();
    // This can also start sound: with music on and nothing playing, opening the popup resumes the
    // last track.
    setMusic();

    // 4-5. The privacy policy and the language screen.
    if (BaseButton* policy = button("btnPolicy")) {
        policy->delayTime = kPolicyClickDelay;
        wrapTitle(policy, kButtonTitleWidth);
        policy->addClickEventListener([](engine::Ref*) { corvane::common::openPolicy(); });
    }
    if (BaseButton* language = button("btnLanguage")) {
        wrapTitle(language, kButtonTitleWidth);
        language->addClickEventListener([](engine::Ref*) {
            if (LanguageLayer* screen = LanguageLayer::create()) LayerManager::getInstance()->pushLayer(screen, true);
        });
    }

    // 6-7. The title, and every text again whenever the language changes.
    WidgetText::setString(part("titleSetting"), LanguageManager::getInstance()->getString("setting"));
    BroadcastEvent::getInstance()->addListener(
        kRefreshEvent, [this](const std::string&, const engine::Value&) { refreshText(); }, this);
    return true;
}

engine::Node* SettingLayer::part(const char* name) const {
    return _parentNode ? _parentNode->getChildByName(name) : nullptr;
}

// Null both when the widget is missing and when it is not a BaseButton, since dynamic_cast passes
// null through; one test at the call covers both.
BaseButton* SettingLayer::button(const char* name) const {
    return dynamic_cast<BaseButton*>(part(name));
}

void SettingLayer::wrapTitle(BaseButton* button, float width) {
    engine::Label* title = button->getTitleRenderer();
    if (!title) return;
    title->setDimensions(width, 0.0f);
    title->setHorizontalAlignment(engine::TextHAlignment::CENTER);
}

void SettingLayer::showLook(const char* onName, const char* offName, bool on) const {
    if (engine::Node* node = part(onName)) node->setVisible(on);
    if (engine::Node* node = part(offName)) node->setVisible(!on);
}

void SettingLayer::setSound() {
    const bool on = SoundUtils::isSoundOn();
    showLook("iconSound_on", "iconSound_off", on);
    showLook("btnSound_on", "btnSound_off", on);
}

void SettingLayer::setMusic() {
    const bool on = SoundUtils::isMusicOn();
    showLook("iconMusic_on", "iconMusic_off", on);
    showLook("btnMusic_on", "btnMusic_off", on);
    if (on) {
        // Nothing was ever asked for before the first track: there is nothing to resume.
        const std::string last = SoundUtils::getLastMusic();
        // Without the playing check, opening the popup would restart a track that is already
        // running.
        if (!SoundUtils::isMusicPlaying() && !last.empty()) SoundUtils::playMusic(last, true);
    } else if (SoundUtils::isMusicPlaying()) {
        SoundUtils::stopMusic();
    }
}

// Runs from the broadcast listener. Each widget is found afresh, so no pointer to a text has to
// stay valid between language changes.
void SettingLayer::refreshText() {
    const LanguageManager* texts = LanguageManager::getInstance();
    if (BaseButton* language = button("btnLanguage")) language->setTitleText(texts->getString("language_text"));
    if (BaseButton* policy = button("btnPolicy")) policy->setTitleText(texts->getString("privacy_policy"));
    WidgetText::setString(part("titleSetting"), texts->getString("setting"));
    WidgetText::setString(part("txtSound"), texts->getString("sound"));
    WidgetText::setString(part("txtMusic"), texts->getString("music"));
}
