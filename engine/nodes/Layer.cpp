/*
 * Sets up window-sized layers and colour-filled ones, and turns a colour layer into a polygon for
 * the renderer. Both LayerColor factories funnel through initWithColor, which runs Layer::init
 * first and then overrides the size it set. At draw time the fill comes from the displayed colour
 * and opacity, so values cascaded from parents tint it too.
 */
#include "engine/nodes/Layer.h"

#include "engine/director/Director.h"
#include "engine/director/Renderer.h"

namespace engine {

bool Layer::init() {
    // The position places the local origin, while the middle anchor still serves as the pivot for
    // scale and rotation.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    // Deleting null does nothing, so one path serves both a failed allocation and a failed init.
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must follow Layer::init, which sets the window size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer) return;
    const Color3B c = getDisplayedColor();
    const Color4F fill(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, getDisplayedOpacity() / 255.0f);
    // Corners go round the rectangle in order, so its edges do not cross, and are already in world
    // space.
    const std::vector<Vec2> corners = {
        nodeToWorld.apply({0, 0}), nodeToWorld.apply({_contentSize.width, 0}),
        nodeToWorld.apply({_contentSize.width, _contentSize.height}), nodeToWorld.apply({0, _contentSize.height})};
    renderer->drawPolygon(corners, fill, 0.0f, Color4F(0, 0, 0, 0), _globalZOrder);
}

}  // namespace engine
