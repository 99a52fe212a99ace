/*
 * Turns touches into highlight changes and callbacks, keeps the content size in step with a custom
 * size or the shown content, and clones widgets. A touch enters through the listener's lambdas, is
 * tested by isHitBy, and goes to widget ancestors before the widget's own callbacks, so an
 * ancestor can clear the highlight before a click is decided. The look follows _bright and
 * _highlighted through the onPressStateChanged hooks. init must run before touches can be enabled,
 * because it makes the listener they depend on.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

Widget::Widget() = default;

Widget::~Widget() {
    // The listener's handlers point at this widget; make sure no dispatch can reach them.
    if (_touchListener && _touchListener->isRegistered()) {
        // A widget can outlive the director at shutdown; asking only for a living one avoids using
        // it after it is gone.
        if (Director* director = Director::getInstanceIfAlive()) {
            director->getEventDispatcher()->removeEventListener(_touchListener.get());
        }
    }
}

bool Widget::init() {
    if (!Node::init()) return false;
    _touchListener = EventListenerTouchOneByOne::create();
    if (!_touchListener) return false;
    _touchListener->setSwallowTouches(_swallowTouches);
    // The handlers capture a raw pointer, so the listener does not keep the widget alive; the
    // destructor has to unregister it. Nothing is registered here: that waits for
    // setTouchEnabled(true).
    _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // A widget's tint and fading reach its images and labels.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// ---- state

void Widget::setEnabled(bool enabled) {
    // The touch listener stays registered while disabled; isHitBy is what refuses the touches.
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    _bright = bright;
    if (_bright) {
        // Forgetting the last style gets past the equality test in setBrightStyle. Without it, a
        // widget going NORMAL, disabled, then bright again would find NORMAL already stored and
        // keep its disabled look.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(_highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (_brightStyle == style) return;
    _brightStyle = style;
    switch (style) {
        case BrightStyle::NORMAL: onPressStateChangedToNormal(); break;
        case BrightStyle::HIGHLIGHT: onPressStateChangedToPressed(); break;
        case BrightStyle::NONE: break;
    }
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    if (_bright) {
        setBrightStyle(highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        // A widget that is not bright keeps the disabled look whatever the highlight does; the
        // flag is still stored, and setBright(true) picks the pressed or normal look from it.
        onPressStateChangedToDisabled();
    }
}

// ---- touches

void Widget::setTouchEnabled(bool enabled) {
    // Before init there is no listener, so the call is dropped and the flag stays as it was. The
    // equality test also prevents registering the same listener twice.
    if (enabled == _touchEnabled || !_touchListener) return;
    _touchEnabled = enabled;
    EventDispatcher* dispatcher = getEventDispatcher();
    if (enabled) {
        dispatcher->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
    } else {
        dispatcher->removeEventListener(_touchListener.get());
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    // Set before init, the value is only stored, and init hands it to the new listener.
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const AffineTransform toWorld = getNodeToWorldTransform();
    if (toWorld.determinant() == 0.0f) return false;  // scaled down to nothing
    // The point is moved into the widget's own space, so rotation and skew need no special
    // handling. With a width of 100 and a scale of 2, a point 150 to the right of the left edge
    // becomes 75 and hits; one at 210 becomes 105 and misses.
    const Vec2 local = toWorld.inverted().apply(worldPoint);
    return Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // The walk covers plain nodes too, since a clipping layout may sit above an ancestor that is
    // not a widget. One layout that hides the point is enough to fail.
    for (const Node* node = getParent(); node; node = node->getParent()) {
        const auto* layout = dynamic_cast<const Layout*>(node);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isPausedOrOffStage() const {
    return !isRunning() || isPaused();
}

bool Widget::isHitBy(const Vec2& worldPoint) const {
    return _enabled && _touchEnabled && isVisibleInTree() && !isPausedOrOffStage() && hitTest(worldPoint) &&
           isClippingParentContainsPoint(worldPoint);
}

// Returning true claims the touch, which is what brings the later moves and the end here. The
// highlight is set before the event goes up, so an ancestor that reacts to BEGAN sees the pressed
// state and may clear it.
bool Widget::onTouchBegan(Touch* touch, Event*) {
    _hitted = false;
    if (!touch) return false;
    const Vec2 location = touch->getLocation();
    if (!isHitBy(location)) return false;
    _hitted = true;
    RefPtr<Widget> self(this);
    _touchBeganPosition = location;
    _touchMovePosition = location;
    setHighlighted(true);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!touch) return;
    RefPtr<Widget> self(this);
    _touchMovePosition = touch->getLocation();
    // The full hit test runs again on each move, so a widget that is disabled, hidden or paused
    // during the touch loses its highlight just as when the finger slides off. Sliding back on
    // restores it.
    setHighlighted(isHitBy(_touchMovePosition));
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!touch) return;
    RefPtr<Widget> self(this);
    _touchEndPosition = touch->getLocation();
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // A scroll view above may have taken the touch over (clearing the highlight) while it was
    // propagated; the click needs the finger still on the widget as well.
    const bool inside = _highlighted && isHitBy(_touchEndPosition);
    // Cleared only after the result is taken, since the test above reads the flag, and before the
    // callbacks, so a click handler finds the widget already released.
    setHighlighted(false);
    if (inside) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> self(this);
    // A cancel may come without a touch; the end position then keeps its earlier value, and
    // ancestors receive a null touch.
    if (touch) _touchEndPosition = touch->getLocation();
    setHighlighted(false);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    cancelUpEvent();
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The original sender is passed on unchanged, so an ancestor knows which descendant was
    // touched. The climb ends at the first widget with propagation off.
    if (_propagateTouchEvents) propagateTouchEvent(type, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::pushDownEvent() { raise(_touchCallback, TouchEventType::BEGAN); }
void Widget::moveEvent() { raise(_touchCallback, TouchEventType::MOVED); }

void Widget::releaseUpEvent() {
    // raise holds its own reference only for one call. This one spans both, so an ENDED handler
    // may remove the widget and the click member can still be read. A click callback replaced by
    // the ENDED handler is the one that runs.
    RefPtr<Widget> self(this);
    raise(_touchCallback, TouchEventType::ENDED);
    raise(_clickCallback);
}

void Widget::cancelUpEvent() { raise(_touchCallback, TouchEventType::CANCELED); }

Widget* Widget::getWidgetParent() const {
    for (Node* node = getParent(); node; node = node->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(node)) return widget;
    }
    return nullptr;
}

// ---- size

void Widget::setContentSize(const Size& size) {
    _customSize = size;
    // The requested size is remembered even when it is not applied. With 40x20 content being
    // followed, asking for 200x100 leaves the content size at 40x20, and
    // ignoreContentAdaptWithSize(false) later brings out the 200x100.
    Node::setContentSize(_ignoreSize ? getVirtualRendererSize() : size);
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
    Node::setContentSize(ignore ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

void Widget::updateContentSizeWithTextureSize(const Size& size) {
    // While the content is followed, its size also becomes the custom size, so switching the
    // following off later keeps the last natural size. Otherwise the custom size is set again, and
    // onSizeChanged still runs so that the renderer is fitted to it.
    if (_ignoreSize) _customSize = size;
    Node::setContentSize(_customSize);
    onSizeChanged();
}

void Widget::setScale9Enabled(bool enabled) {
    if (enabled == _scale9Enabled) return;
    _scale9Enabled = enabled;
    if (enabled) {
        // Remembered so that switching nine-slice off restores the sizing mode in use before it.
        _ignoreSizeBeforeScale9 = _ignoreSize;
        ignoreContentAdaptWithSize(false);
    } else {
        ignoreContentAdaptWithSize(_ignoreSizeBeforeScale9);
    }
}

// ---- renderer nodes

void Widget::applyFont(Label* label, const std::string& fontName, float fontSize) {
    if (!label) return;
    if (!fontName.empty() && FileUtils::getInstance().isFileExist(fontName)) {
        label->setTTFConfig(TTFConfig(fontName, fontSize));
        return;
    }
    if (label->getLabelType() != Label::LabelType::STRING_TEXTURE) {
        // A label only becomes a system-font label when made as one; a font config without a
        // file measures and draws exactly as the system font does.
        label->setTTFConfig(TTFConfig("", fontSize));
    }
    label->setSystemFontName(fontName);
    label->setFontSize(fontSize);
}

// The image is looked up before the renderer is touched, so a missing one leads to an emptied
// node. An empty name empties it too, but without a warning.
bool Widget::loadImage(Sprite* renderer, const std::string& name, TextureResType type) {
    if (!renderer) return false;
    bool found = false;
    if (!name.empty()) {
        if (type == TextureResType::PLIST) {
            found = SpriteFrameCache::getInstance().hasSpriteFrame(name);
        } else {
            found = Director::getInstance()->getTextureCache()->addImage(name) != nullptr;
        }
        if (!found) log::warning("Widget: image '" + name + "' not found");
    }
    if (!found) {
        // The cast picks the texture overload, as a bare null pointer could also match the one
        // taking a name. The rectangle is reset as well, so the old image's area does not linger.
        renderer->setTexture(static_cast<Texture2D*>(nullptr));
        renderer->setTextureRect(Rect::ZERO);
        return false;
    }
    if (type == TextureResType::PLIST) {
        renderer->setSpriteFrame(name);
    } else {
        renderer->setTexture(name);
    }
    return true;
}

void Widget::addRendererNode(Node* node, int order) {
    if (!node) return;
    // The list holds plain pointers and the child list owns the nodes, so an entry must go when
    // its node is removed; removeChild sees to that.
    _rendererNodes.push_back(node);
    Node::addChild(node, kRendererZOrder + order);
}

bool Widget::isRendererNode(const Node* node) const {
    return std::find(_rendererNodes.begin(), _rendererNodes.end(), node) != _rendererNodes.end();
}

void Widget::removeChild(Node* child, bool cleanup) {
    // Dropped from the list first, because the removal may free the node and leave a dangling
    // entry. For an ordinary child this erases nothing.
    _rendererNodes.erase(std::remove(_rendererNodes.begin(), _rendererNodes.end(), child), _rendererNodes.end());
    Node::removeChild(child, cleanup);
}

void Widget::removeAllChildrenWithCleanup(bool cleanup) {
    // Works on a copy because removal changes the child list. The extra reference keeps each node
    // valid if removing one child also removes another, and the parent test skips those already
    // gone.
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->getParent() == this && !isRendererNode(child)) removeChild(child, cleanup);
        child->release();
    }
}

// ---- copies

Widget* Widget::clone() {
    Widget* copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

Widget* Widget::createCloneInstance() { return Widget::create(); }

void Widget::copySpecialProperties(Widget*) {}

void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* child : model->getChildren()) {
        // Renderer nodes are skipped because the copy gets its look through copySpecialProperties.
        // Children that are not widgets are not cloned either.
        if (model->isRendererNode(child)) continue;
        auto* widget = dynamic_cast<Widget*>(child);
        if (!widget) continue;
        if (Widget* copy = widget->clone()) addChild(copy, copy->getLocalZOrder());
    }
}

void Widget::copyProperties(Widget* model) {
    if (!model) return;
    // 1. Node placement and appearance.
    setName(model->getName());
    setTag(model->getTag());
    setVisible(model->isVisible());
    setAnchorPoint(model->getAnchorPoint());
    setIgnoreAnchorPointForPosition(model->isIgnoreAnchorPointForPosition());
    setPosition(model->getPosition());
    setScale(model->getScaleX(), model->getScaleY());
    setRotation(model->getRotation());
    setSkewX(model->getSkewX());
    setSkewY(model->getSkewY());
    setLocalZOrder(model->getLocalZOrder());
    setGlobalZOrder(model->getGlobalZOrder());
    setOpacity(model->getOpacity());
    setColor(model->getColor());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setCascadeColorEnabled(model->isCascadeColorEnabled());

    // 2. What the widget kind shows (images, title, ...).
    copySpecialProperties(model);

    // 3. Size, after the images so that a custom size wins over the image's.
    _ignoreSize = model->_ignoreSize;
    _ignoreSizeBeforeScale9 = model->_ignoreSizeBeforeScale9;
    setContentSize(model->_customSize);

    // 4. Touch and look.
    _propagateTouchEvents = model->_propagateTouchEvents;
    setSwallowTouches(model->_swallowTouches);
    setTouchEnabled(model->_touchEnabled);
    // Set without setEnabled, which would force the look to match; a disabled widget made bright
    // again has to stay so in the copy. The highlight is cleared before setBright reads it, so a
    // widget cloned while pressed starts out unpressed.
    _enabled = model->_enabled;
    _highlighted = false;
    setBright(model->_bright);
}

}  // namespace engine::ui
