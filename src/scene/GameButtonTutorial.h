#pragma once

#include <cstdint>
#include <string>

#include "scene/TutorialNode.h"

namespace engine {
class LayerColor;
namespace ui {
class Widget;
}
}  // namespace engine

class BaseButton;

// A tutorial that teaches one button of the stage's HUD: the screen goes dark, a copy of the
// button lies above the dark layer at the real button's place, with a text scroll in the middle of
// the screen and an arrow bouncing towards the copy.
//
// Touching the copy closes the tutorial. The copy lets the touch through, and the real button,
// resumed while the rest of the stage is paused, lies at the same place: the same touch reaches it
// and does what the button does (a jump, a throw...). A touch anywhere else does nothing.
//
// Without the button to copy the tutorial cannot be made: its init fails.
class GameButtonTutorial : public TutorialNode {
public:
    static constexpr std::uint8_t kShade = 200;

    bool init() override;
    // Shown over the paused stage, with the real button working again under its copy.
    void show() override;
    // Claims every touch while it swallows; the copy stops that the moment it is touched.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Finds the five buttons that tutorials copy among the stage scene's HUD.
    virtual void initGameButton();

    // The copy of a widget at the same place on screen, added to this node; null when the node is
    // none or no widget. Touched, it closes the tutorial (through `hide`, so an override runs).
    engine::ui::Widget* cloneButton(engine::Node* node);
    // The scroll with the text of a string id at a position of this node, at z 1.
    engine::Sprite* newTutorialText(const std::string& textId, const engine::Vec2& position);
    // The arrow at `from` bouncing towards `to`, at z 2.
    engine::Sprite* newArrow(const engine::Vec2& from, const engine::Vec2& to);

    bool isSwallowing() const { return _swallow; }
    engine::LayerColor* getDarkLayer() const { return _darkLayer; }
    // The button this tutorial teaches, and its copy.
    BaseButton* getRealButton() const { return _realButton; }
    engine::ui::Widget* getCopy() const { return _copy; }

protected:
    // The steps every button tutorial's init shares: the copy of the real button, the scroll in the
    // middle of the window and the arrow from the copy's position plus `arrowOffset` to the copy.
    // False without the button to copy.
    bool teach(BaseButton* realButton, const std::string& textId, const engine::Vec2& arrowOffset);

    bool _swallow = true;
    engine::LayerColor* _darkLayer = nullptr;
    // The stage's HUD buttons (owned by the stage scene, which outlives the tutorial on it).
    BaseButton* _btnMoveRight = nullptr;
    BaseButton* _btnJump = nullptr;
    BaseButton* _btnShuriken = nullptr;
    BaseButton* _btnBurrowed = nullptr;
    BaseButton* _btnDash = nullptr;
    BaseButton* _realButton = nullptr;
    engine::ui::Widget* _copy = nullptr;  // a child of this node
};
