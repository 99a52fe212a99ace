/*
 * Draws a coloured background, then the widget's children, then an overlay hook, with an optional
 * clip around the last two. visit works out the node-to-world transform once for its own drawing
 * steps, which turn local rectangles into world polygons through corners. The colour setters only
 * store values that drawBackground reads on a later visit.
 */
#include "engine/ui/Layout.h"

#include "engine/director/Renderer.h"

namespace engine::ui {

namespace {
// Goes counter-clockwise from the bottom left in local space. Each corner is transformed on its
// own, so a rotated layout gives a tilted polygon, not an upright box.
std::vector<Vec2> corners(const AffineTransform& toWorld, float left, float bottom, float right, float top) {
    return {toWorld.apply(Vec2(left, bottom)), toWorld.apply(Vec2(right, bottom)), toWorld.apply(Vec2(right, top)),
            toWorld.apply(Vec2(left, top))};
}
}  // namespace

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) { _backGroundColor = color; }

// Does not switch the type: these colours show only while it is GRADIENT, and the single colour
// only while it is SOLID.
void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    _gradientStartColor = start;
    _gradientEndColor = end;
}

std::vector<Vec2> Layout::getWorldPolygon() const {
    return corners(getNodeToWorldTransform(), 0, 0, _contentSize.width, _contentSize.height);
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!renderer) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    drawBackground(renderer, toWorld);
    // The background stays outside the clip. Push and pop both test _clippingEnabled, so it must
    // not change while the children are visited.
    if (_clippingEnabled) {
        ClipRegion clip;
        clip.polygons.push_back(corners(toWorld, 0, 0, _contentSize.width, _contentSize.height));
        renderer->pushClipRegion(clip);
    }
    Widget::visit(renderer, parentToWorld);
    drawOverChildren(renderer, toWorld);
    if (_clippingEnabled) renderer->popClipRegion();
}

void Layout::drawBackground(Renderer* renderer, const AffineTransform& toWorld) {
    if (_backGroundColorType == BackGroundColorType::NONE) return;
    // The two opacities multiply: 128 and 128 give about 0.25.
    const float alpha = (_backGroundColorOpacity / 255.0f) * (getDisplayedOpacity() / 255.0f);
    const float w = _contentSize.width;
    const float h = _contentSize.height;
    if (_backGroundColorType == BackGroundColorType::SOLID) {
        renderer->drawPolygon(corners(toWorld, 0, 0, w, h), Color4F(_backGroundColor, alpha), 0.0f, Color4F(), getGlobalZOrder());
        return;
    }
    // The backend knows only flat polygons: a gradient is drawn as horizontal bands.
    constexpr int kBands = 8;
    for (int i = 0; i < kBands; ++i) {
        // Sampled at the middle of the band, so t runs from 0.0625 to 0.9375: a channel going from
        // 0 to 255 is 15 in the top band and 239 in the bottom one.
        const float t = (i + 0.5f) / kBands;  // 0 at the top band
        const auto mix = [t](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + (b - a) * t); };
        const Color3B color(mix(_gradientStartColor.r, _gradientEndColor.r),
                            mix(_gradientStartColor.g, _gradientEndColor.g),
                            mix(_gradientStartColor.b, _gradientEndColor.b));
        // y grows upwards, so the bands are counted down from h: with h = 80 they span 80 to 70,
        // then 70 to 60, sharing their edges.
        const float top = h * (1.0f - static_cast<float>(i) / kBands);
        const float bottom = h * (1.0f - static_cast<float>(i + 1) / kBands);
        renderer->drawPolygon(corners(toWorld, 0, bottom, w, top), Color4F(color, alpha), 0.0f, Color4F(),
                              getGlobalZOrder());
    }
}

void Layout::drawOverChildren(Renderer*, const AffineTransform&) {}

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copySpecialProperties(Widget* model) {
    Widget::copySpecialProperties(model);
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout) return;
    _backGroundColorType = layout->_backGroundColorType;
    _backGroundColor = layout->_backGroundColor;
    _gradientStartColor = layout->_gradientStartColor;
    _gradientEndColor = layout->_gradientEndColor;
    _backGroundColorOpacity = layout->_backGroundColorOpacity;
    // Goes through the virtual setter so that a subclass override takes part in the copy.
    setClippingEnabled(layout->_clippingEnabled);
}

}  // namespace engine::ui
