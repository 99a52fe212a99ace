#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Button.h"

// The button of every screen: the engine's button with a click sound, the game's click lock and
// an optional delay before the click takes effect.
//
// The click lock is one flag for the whole game (the wallet's click-enable flag): a click clears
// it and a one-shot timer "enable_btn" on the running scene sets it again 0.275 s later, so a
// second tap on any button in that time does nothing. The timer lives on the scene, so a click
// that removes its own screen still unlocks.
class BaseButton : public engine::ui::Button {
public:
    static constexpr const char* kDefaultClickSound = "btn_click.mp3";
    static constexpr const char* kUnlockKey = "enable_btn";
    static constexpr const char* kDelayedClickKey = "delay_time_call_back";
    static constexpr float kClickLockSeconds = 0.275f;
    // A delayed click fires this much before its delay is up, about one frame.
    static constexpr float kDelayLead = 0.017f;

    // Null when the normal image cannot be found. Empty names mean no such image.
    static BaseButton* create(const std::string& normalImage, const std::string& pressedImage,
                              const std::string& disabledImage,
                              engine::ui::TextureResType type = engine::ui::TextureResType::LOCAL);
    // An empty button (clones start from one).
    static BaseButton* create();

    // Title text, colour, font and size, in that order.
    void setText(const std::string& text, const engine::Color3B& color, const std::string& fontName,
                 float fontSize);
    // An opaque outline of the title.
    void setTextOutlineColor(const engine::Color3B& color, int width);

    // The click: lock, sound, then the click callbacks (at once or after `delayTime`).
    void releaseUpEvent() override;

    // Set directly by screens after creating the button.
    std::string clickSound = kDefaultClickSound;
    bool playClickSound = true;
    // Works while the click lock is held (the game scene's HUD buttons).
    bool ignoreClickLock = false;
    // Seconds between the release and the click callbacks; 0 runs them at once.
    float delayTime = 0.0f;

    BaseButton() = default;
    ~BaseButton() override = default;

protected:
    engine::ui::Widget* createCloneInstance() override;
    void copySpecialProperties(engine::ui::Widget* model) override;

private:
    void takeClickLock();
    static void scheduleUnlock();
};
