#pragma once

#include <array>
#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

// The button of one stage on the stage-select screen: the stage number, three scrolls for the
// tokens earned, and one icon that is the lock of a locked stage or the boss icon of a boss stage.
// It reads no progress itself: the stage-select screen re-labels it through the setters whenever it
// shows another zone or mode, in this order: `setIsBossStage` (and, for a normal last stage,
// `setImage` of the lock), `setUnlocked`, `setBossStagePassed`, then `setSelected` on the chosen
// button.
class ButtonStage : public engine::ui::Button {
public:
    static constexpr const char* kFont = "arial-bold.ttf";
    static constexpr const char* kLockFrame = "ic_lock";
    static constexpr const char* kBossFrame = "ic_boss";
    static constexpr const char* kBossDisabledFrame = "ic_boss_disable";
    static constexpr const char* kScrollEmptyFrame = "ic_scroll_empty";
    static constexpr const char* kScrollFilledFrame = "ic_scroll_filled";
    static constexpr int kScrollCount = 3;
    static constexpr float kNumberSize = 50.0f;
    static constexpr float kNumberLift = 15.0f;

    static const engine::Color4B kNumberColor;
    static const engine::Color4B kSelectedNumberColor;

    // Null when the normal image cannot be found.
    static ButtonStage* create(const std::string& normalImage, const std::string& pressedImage,
                               const std::string& disabledImage, engine::ui::TextureResType type);

    using engine::ui::Button::init;
    bool init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage,
              engine::ui::TextureResType type) override;

    // Shows index + 1 as the number.
    void setIndex(int index);
    // The icon's sprite frame.
    void setImage(const std::string& frameName);
    // The locked or unlocked look, and touches only while unlocked; scrolls beyond three show three.
    void setUnlocked(bool unlocked, int scrollCount);
    // Highlights the number; a locked button keeps its state.
    void setSelected(bool selected);
    void setIsBossStage(bool boss);
    // The boss icon of a finished or unfinished boss stage; nothing on a normal stage.
    void setBossStagePassed(bool passed);

    int getIndex() const { return _index; }
    bool isUnlocked() const { return _unlocked; }
    bool isSelected() const { return _selected; }
    bool isBossStage() const { return _bossStage; }
    bool isBossStagePassed() const { return _bossStagePassed; }
    engine::ui::ImageView* getIcon() const { return _icon; }
    engine::ui::Text* getNumber() const { return _number; }
    engine::ui::ImageView* getScroll(int index) const {
        return index >= 0 && index < kScrollCount ? _scrolls[index] : nullptr;
    }

    ButtonStage() = default;
    ~ButtonStage() override = default;

private:
    void showBossIcon();
    void setNumberAndScrollsVisible(bool visible);

    int _index = 0;
    bool _unlocked = false;
    bool _selected = false;
    bool _bossStage = false;
    bool _bossStagePassed = false;
    // Children of the button.
    std::array<engine::ui::ImageView*, kScrollCount> _scrolls{};
    engine::ui::ImageView* _icon = nullptr;
    engine::ui::Text* _number = nullptr;
};
