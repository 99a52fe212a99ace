#include "scene/SpotLightTutorial.h"

#include <utility>

#include "engine/director/Director.h"
#include "engine/nodes/Sprite.h"
#include "scene/GameLayer.h"
#include "scene/TutorialShadowLayer.h"
#include "world/ConfigComponent.h"

SpotLightTutorial* SpotLightTutorial::s_current = nullptr;

SpotLightTutorial::SpotLightTutorial(std::string textId)
    : _lightRadius(TutorialShadowLayer::kDefaultRadius), _textId(std::move(textId)) {
    s_current = this;
}

SpotLightTutorial::~SpotLightTutorial() {
    if (s_current == this) s_current = nullptr;
}

bool SpotLightTutorial::init() {
    if (!TutorialNode::init()) return false;
    _shadowLayer = TutorialShadowLayer::create();
    if (!_shadowLayer) return false;
    _shadowLayer->setLightPosition(_lightOffset);
    _shadowLayer->setLightRadius(_lightRadius);
    _shadowLayer->setName(kShadowName);
    addChild(_shadowLayer, 0);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    newTutorialText(_textId, engine::Vec2(window.width / 2.0f, window.height / 2.0f));
    return true;
}

void SpotLightTutorial::initWithOwner(engine::Node* owner, const engine::ValueMap& properties) {
    auto property = [&properties](const char* name) -> const engine::Value* {
        auto found = properties.find(name);
        return found == properties.end() ? nullptr : &found->second;
    };
    // 1. The scroll, in a 1280 x 720 frame in the middle of the window.
    if (const engine::Value* text = property("textTutorial")) {
        engine::Vec2 at = ConfigComponent::pointFromValue(*text);
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        if (window.height > kFrameHeight) at.y += (window.height - kFrameHeight) * 0.5f;
        if (window.width > kFrameWidth) at.x += (window.width - kFrameWidth) * 0.5f;
        if (engine::Node* scroll = getChildByName(kTextName)) scroll->setPosition(at);
    }
    // 2. The shadow refuses a radius it could not divide by, and keeps its own.
    if (const engine::Value* radius = property("spotLightRadius")) _shadowLayer->setLightRadius(radius->asFloat());
    // 3. - 4. The light, where the trigger is now on screen.
    const engine::Value* position = property("spotLightPosition");
    const engine::Vec2 offset = position ? ConfigComponent::pointFromValue(*position) : _lightOffset;
    engine::Vec2 light = offset;
    if (owner) {
        light = owner->getPosition() + offset;
        if (const engine::Node* parent = owner->getParent()) light = parent->convertToWorldSpace(light);
    }
    _shadowLayer->setLightPosition(light);
    // 5.
    newArrow(light + _arrowOffset, light);
}

void SpotLightTutorial::show() {
    TutorialNode::show();
    // The one on the stage is the one a touch closes, whatever was made after it (a second
    // trigger touched in the same step makes a tutorial that is never shown).
    if (auto* shown = dynamic_cast<SpotLightTutorial*>(findOn(_stageScene))) s_current = shown;
}

bool SpotLightTutorial::onTouchBegan(engine::Touch*, engine::Event*) { return isVisibleInTree(); }

void SpotLightTutorial::onTouchEnded(engine::Touch*, engine::Event*) {
    if (s_current == this) hide();
}

engine::Sprite* SpotLightTutorial::newTutorialText(const std::string& textId, const engine::Vec2& position) {
    engine::Sprite* scroll = makeScroll(textId, position);
    if (!scroll) return nullptr;
    scroll->setName(kTextName);
    addChild(scroll, 1);
    return scroll;
}

engine::Sprite* SpotLightTutorial::newArrow(const engine::Vec2& from, const engine::Vec2& to) {
    engine::Sprite* arrow = makeArrow(from, to);
    if (!arrow) return nullptr;
    arrow->setName(kArrowName);
    addChild(arrow, 2);
    return arrow;
}
