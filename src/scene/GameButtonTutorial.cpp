/*
 * Darkens the screen and sets a copy of one HUD button on top, with a text and an arrow, until the
 * copy is touched. The base init must succeed first, then the buttons are looked up, and only
 * after that can teach find one to copy. Touching the copy clears the swallow flag that
 * onTouchBegan reads, then hides the tutorial.
 */
#include "scene/GameButtonTutorial.h"

#include "core/Utils.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Widget.h"
#include "scene/GameLayer.h"
#include "ui/BaseButton.h"

bool GameButtonTutorial::init() {
    if (!TutorialNode::init()) return false;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    _darkLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, kShade), window.width, window.height);
    if (_darkLayer) {
        _darkLayer->setAnchorPoint(engine::Vec2::ZERO);
        _darkLayer->setPosition(engine::Vec2::ZERO);
        addChild(_darkLayer, 0);
    }
    initGameButton();
    return true;
}

void GameButtonTutorial::initGameButton() {
    if (!_stageScene) return;
    engine::Node* footer = _stageScene->getChildByName("footerNode");
    engine::Node* skills = _stageScene->getChildByName("skillNode");
    // A missing parent, a missing child or a child of another type gives null, which teach later
    // answers with false.
    auto button = [](engine::Node* parent, const char* name) {
        return parent ? dynamic_cast<BaseButton*>(parent->getChildByName(name)) : nullptr;
    };
    _btnMoveRight = button(footer, "btnMoveRight");
    _btnJump = button(skills, "btnJump");
    _btnShuriken = button(skills, "btnShuriken");
    _btnBurrowed = button(skills, "btnBurrowed");
    _btnDash = button(skills, "btnDash");
}

engine::ui::Widget* GameButtonTutorial::cloneButton(engine::Node* node) {
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (!widget) return nullptr;
    engine::ui::Widget* copy = widget->clone();
    if (!copy) return nullptr;
    // The touch goes on to the real button under the copy.
    copy->setSwallowTouches(false);
    copy->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::BEGAN) return;
        // Closing takes this node, and the copy with it, off the stage.
        engine::RefPtr<GameButtonTutorial> self(this);
        // Cleared before hide, so onTouchBegan no longer claims touches while the tutorial closes.
        _swallow = false;
        hide();
    });
    // The widget's position is in its parent's space, so it goes through world space into this
    // node's: (40, 30) under an unscaled parent at (600, 0) becomes (640, 30) on screen.
    const engine::Node* parent = widget->getParent();
    const engine::Vec2 onScreen = parent ? parent->convertToWorldSpace(widget->getPosition()) : widget->getPosition();
    copy->setPosition(convertToNodeSpace(onScreen));
    addChild(copy, 0);
    return copy;
}

engine::Sprite* GameButtonTutorial::newTutorialText(const std::string& textId, const engine::Vec2& position) {
    engine::Sprite* scroll = makeScroll(textId, position);
    if (scroll) addChild(scroll, 1);
    return scroll;
}

engine::Sprite* GameButtonTutorial::newArrow(const engine::Vec2& from, const engine::Vec2& to) {
    engine::Sprite* arrow = makeArrow(from, to);
    if (arrow) addChild(arrow, 2);
    return arrow;
}

bool GameButtonTutorial::teach(BaseButton* realButton, const std::string& textId, const engine::Vec2& arrowOffset) {
    // Copied first, so a failure adds no scroll or arrow and leaves _realButton unset.
    _copy = cloneButton(realButton);
    if (!_copy) return false;
    _realButton = realButton;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    newTutorialText(textId, engine::Vec2(window.width / 2.0f, window.height / 2.0f));
    // With the copy at (640, 30) and an offset of (0, 100), the arrow starts at (640, 130).
    newArrow(_copy->getPosition() + arrowOffset, _copy->getPosition());
    return true;
}

void GameButtonTutorial::show() {
    if (!canShow()) return;
    TutorialNode::show();
    // Resumed after the base show, since the button has to work while the stage is paused.
    if (_realButton) Utils::resumeNode(_realButton);
}

bool GameButtonTutorial::onTouchBegan(engine::Touch*, engine::Event*) { return _swallow && isVisibleInTree(); }
