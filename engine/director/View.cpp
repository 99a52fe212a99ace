/*
 * Fits a design resolution into the window frame and converts points between the two. A change of
 * frame size or design resolution recomputes the scales and the viewport rectangle, which the
 * conversions then read. Touches pass through screenToDesign on their way to the director's event
 * dispatcher. Until a policy is set, one design unit is one pixel.
 */
#include "engine/director/View.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

namespace {
// One set of attributes shared by all views, built on first use and so independent of static
// initialization order.
ContextAttributes& contextAttributes() {
    static ContextAttributes attributes;
    return attributes;
}
}  // namespace

View* View::create(const std::string& viewName, const Size& frameSize) {
    return createAutoreleased<View>(viewName, frameSize);
}

bool View::init(const std::string& viewName, const Size& frameSize) {
    _viewName = viewName;
    setFrameSize(frameSize.width, frameSize.height);
    return true;
}

void View::setContextAttributes(const ContextAttributes& attributes) { contextAttributes() = attributes; }
ContextAttributes View::getContextAttributes() { return contextAttributes(); }

void View::setFrameSize(float width, float height) {
    // At least one pixel per axis keeps the scales above zero; the conversions divide by them.
    _frameSize = Size(std::max(1.0f, width), std::max(1.0f, height));
    if (_policy == ResolutionPolicy::UNKNOWN) {
        _requestedDesignSize = _frameSize;
        _designResolutionSize = _frameSize;
        _viewPortRect = Rect(0, 0, _frameSize.width, _frameSize.height);
    } else {
        updateDesignResolution();
    }
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A bad request leaves the current setup untouched. Zero sizes would be divided by in
    // updateDesignResolution.
    if (width <= 0.0f || height <= 0.0f || policy == ResolutionPolicy::UNKNOWN) return;
    _requestedDesignSize = Size(width, height);
    _policy = policy;
    updateDesignResolution();
}

void View::updateDesignResolution() {
    // Starts from the requested size, not the last adjusted one, so repeated resizes do not build
    // on each other's rounding.
    Size design = _requestedDesignSize;
    _scaleX = _frameSize.width / design.width;
    _scaleY = _frameSize.height / design.height;
    switch (_policy) {
        // For a 960x640 design in a 1280x720 frame the scales are 1.333 and 1.125. Taking the
        // larger gives a view about 853 pixels high, so the viewport starts near y = -67.
        case ResolutionPolicy::NO_BORDER: _scaleX = _scaleY = std::max(_scaleX, _scaleY); break;
        // In the same frame the smaller scale, 1.125, gives a 1080x720 view with bars of 100
        // pixels left and right.
        case ResolutionPolicy::SHOW_ALL: _scaleX = _scaleY = std::min(_scaleX, _scaleY); break;
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            // Here 1280 / 1.125 = 1137.8 becomes 1138. Rounding up makes the view reach or
            // slightly pass the frame's edge, leaving no gap.
            design.width = std::ceil(_frameSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            design.height = std::ceil(_frameSize.height / _scaleY);
            break;
        default: break;
    }
    _designResolutionSize = design;
    const float viewWidth = design.width * _scaleX;
    const float viewHeight = design.height * _scaleY;
    _viewPortRect = Rect((_frameSize.width - viewWidth) / 2, (_frameSize.height - viewHeight) / 2, viewWidth, viewHeight);
}

Size View::getVisibleSize() const {
    // Only this policy crops: in the 960x640 example about 540 of the 640 units stay visible, and
    // getVisibleOrigin returns a y near 50.
    if (_policy == ResolutionPolicy::NO_BORDER) return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 View::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        const Size visible = getVisibleSize();
        return Vec2((_designResolutionSize.width - visible.width) / 2, (_designResolutionSize.height - visible.height) / 2);
    }
    return Vec2::ZERO;
}

// With the 100-pixel bars above, screen (640, 180) is 540 from the bottom and maps to (480, 480).
// Points on the bars are not clamped and land outside the design area.
Vec2 View::screenToDesign(const Vec2& screenPoint) const {
    const float fromBottom = _frameSize.height - screenPoint.y;
    return Vec2((screenPoint.x - _viewPortRect.origin.x) / _scaleX, (fromBottom - _viewPortRect.origin.y) / _scaleY);
}

Vec2 View::designToScreen(const Vec2& designPoint) const {
    const float fromBottom = designPoint.y * _scaleY + _viewPortRect.origin.y;
    return Vec2(designPoint.x * _scaleX + _viewPortRect.origin.x, _frameSize.height - fromBottom);
}

// The dispatcher gets the design point and the raw screen point; the id is passed on unchanged.
void View::handleTouchBegan(int id, const Vec2& screenPoint) {
    Director::getInstance()->getEventDispatcher()->handleTouchBegan(id, screenToDesign(screenPoint), screenPoint);
}
void View::handleTouchMoved(int id, const Vec2& screenPoint) {
    Director::getInstance()->getEventDispatcher()->handleTouchMoved(id, screenToDesign(screenPoint), screenPoint);
}
void View::handleTouchEnded(int id, const Vec2& screenPoint) {
    Director::getInstance()->getEventDispatcher()->handleTouchEnded(id, screenToDesign(screenPoint), screenPoint);
}
void View::handleTouchCancelled(int id, const Vec2& screenPoint) {
    Director::getInstance()->getEventDispatcher()->handleTouchCancelled(id, screenToDesign(screenPoint), screenPoint);
}

}  // namespace engine
