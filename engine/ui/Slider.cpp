/*
 * Turns a touch position into an integer percent and draws it as a ball on a bar, with a filled
 * part behind it. A touch goes through percentAt to setPercent, which clamps the value and calls
 * layoutForPercent, where the balls and the fill get their places; events follow, so a callback
 * reads the new percent. A size change ends in the same layout. The three ball sprites share one
 * position, and showBall picks the visible one from the press state and the loaded images. The
 * loaders and scale-nine setters use the sprites directly, so init must have succeeded first.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"

namespace engine::ui {

Slider* Slider::create() { return createAutoreleased<Slider>(); }

Slider* Slider::create(const std::string& barImage, const std::string& ballImage, TextureResType type) {
    return createAutoreleased<Slider>(barImage, ballImage, type);
}

// Widget::init runs before any sprite exists, which is why the size and press-state hooks below
// test for null before touching one.
bool Slider::init() {
    if (!Widget::init()) return false;
    _barRenderer = Scale9Sprite::create();
    _progressRenderer = Scale9Sprite::create();
    if (!_barRenderer || !_progressRenderer) return false;
    _barRenderer->setScale9Enabled(false);
    _barRenderer->setVisible(false);
    addRendererNode(_barRenderer.get(), 0);
    _progressRenderer->setScale9Enabled(false);
    // With the anchor at the middle of the left edge, layoutForPercent can pin the fill at x = 0
    // and change only its width to make it grow rightwards.
    _progressRenderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    _progressRenderer->setVisible(false);
    addRendererNode(_progressRenderer.get(), 1);
    // Orders 10 to 12 put the balls after the bar (0) and the fill (1).
    _ballNormal = makeBall(10);
    _ballPressed = makeBall(11);
    _ballDisabled = makeBall(12);
    if (!_ballNormal || !_ballPressed || !_ballDisabled) return false;
    _ignoreSize = true;
    setTouchEnabled(true);
    setBrightStyle(BrightStyle::NORMAL);
    return true;
}

bool Slider::init(const std::string& barImage, const std::string& ballImage, TextureResType type) {
    if (!init()) return false;
    loadBarTexture(barImage, type);
    loadSlidBallTextureNormal(ballImage, type);
    return true;
}

Sprite* Slider::makeBall(int order) {
    Sprite* ball = Sprite::create();
    if (!ball) return nullptr;
    // A ball stays hidden until showBall selects it and its picture has loaded.
    ball->setVisible(false);
    addRendererNode(ball, order);
    return ball;
}

// ---- images

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
    // The name and type are kept even when loading fails, because copySpecialProperties loads the
    // clone's images from this record.
    _bar = {name, type, loadImage(_barRenderer.get(), name, type)};
    _barRenderer->setCapInsets(_capInsets);
    _barRenderer->setVisible(_bar.loaded);
    // The image's original size is remembered because onSizeChanged stretches the sprite, after
    // which its content size no longer tells the natural one.
    _barTextureSize = _bar.loaded ? _barRenderer->getOriginalSize() : Size::ZERO;
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
    _progress = {name, type, loadImage(_progressRenderer.get(), name, type)};
    _progressRenderer->setCapInsets(_capInsets);
    // The layout also decides the fill's visibility, so a fresh image at percent 0 stays hidden.
    layoutForPercent();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type) {
    loadSlidBallTextureNormal(normal, type);
    loadSlidBallTexturePressed(pressed, type);
    loadSlidBallTextureDisabled(disabled, type);
}

void Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType type) {
    _ballNormalPicture = {name, type, loadImage(_ballNormal.get(), name, type)};
    // A new loaded flag can change which ball should show, so the look is applied again with the
    // brightness it already has. The pressed and disabled loaders do the same.
    setBright(_bright);
}

void Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType type) {
    _ballPressedPicture = {name, type, loadImage(_ballPressed.get(), name, type)};
    setBright(_bright);
}

void Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType type) {
    _ballDisabledPicture = {name, type, loadImage(_ballDisabled.get(), name, type)};
    setBright(_bright);
}

void Slider::setScale9Enabled(bool enabled) {
    _barRenderer->setScale9Enabled(enabled);
    _progressRenderer->setScale9Enabled(enabled);
    Widget::setScale9Enabled(enabled);
}

void Slider::setCapInsets(const Rect& capInsets) {
    // Stored as well as applied, since the bar and progress loaders set the insets again after
    // each image change.
    _capInsets = capInsets;
    _barRenderer->setCapInsets(capInsets);
    _progressRenderer->setCapInsets(capInsets);
}

Size Slider::getVirtualRendererSize() const { return _bar.loaded ? _barTextureSize : _customSize; }

// ---- percent and layout

void Slider::setPercent(int percent) {
    // Raises no event: ON_PERCENTAGE_CHANGED comes from the touch handlers, so a callback may call
    // this without triggering itself.
    _percent = std::clamp(percent, 0, _maxPercent);
    layoutForPercent();
}

void Slider::setMaxPercent(int maxPercent) {
    // The maximum must not go below 0, or the clamp in setPercent would have its bounds reversed.
    _maxPercent = std::max(0, maxPercent);
    // Clamps the current percent to the new maximum: 80 becomes 50 when the maximum drops to 50,
    // and raising it again does not bring 80 back.
    setPercent(_percent);
}

void Slider::onSizeChanged() {
    Widget::onSizeChanged();
    if (!_barRenderer) return;
    _barRenderer->setContentSize(_contentSize);
    _barRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    layoutForPercent();
}

void Slider::layoutForPercent() {
    if (!_progressRenderer || !_ballNormal) return;
    // A maximum of 0 gives fraction 0 instead of a division by zero. With width 200, maximum 100
    // and percent 25, the fraction is 0.25 and x is 50: the fill is 50 wide and the balls sit at
    // 50.
    const float fraction = _maxPercent > 0 ? static_cast<float>(_percent) / static_cast<float>(_maxPercent) : 0.0f;
    const float x = _contentSize.width * fraction;
    const float y = _contentSize.height * 0.5f;
    // The filled part is the progress image stretched (or nine-sliced) over the bar up to the ball.
    _progressRenderer->setContentSize(Size(x, _contentSize.height));
    _progressRenderer->setPosition(Vec2(0.0f, y));
    _progressRenderer->setVisible(_progress.loaded && x > 0.0f);
    // Hidden balls move too, so a change of look needs no new layout.
    for (Sprite* ball : {_ballNormal.get(), _ballPressed.get(), _ballDisabled.get()}) ball->setPosition(Vec2(x, y));
}

// Works in the slider's own space, so position, rotation and scale are already taken out. Points
// past either end clamp to 0 or the maximum. With width 200 and maximum 10, a local x of 50 gives
// 2.5, which lround takes to 3.
int Slider::percentAt(const Vec2& worldPoint) const {
    if (_contentSize.width <= 0.0f) return 0;
    const float fraction = std::clamp(convertToNodeSpace(worldPoint).x / _contentSize.width, 0.0f, 1.0f);
    return static_cast<int>(std::lround(fraction * static_cast<float>(_maxPercent)));
}

// ---- looks

void Slider::showBall(Sprite* shown, bool zoomed) {
    const std::pair<Sprite*, bool> balls[] = {{_ballNormal.get(), _ballNormalPicture.loaded},
                                              {_ballPressed.get(), _ballPressedPicture.loaded},
                                              {_ballDisabled.get(), _ballDisabledPicture.loaded}};
    for (const auto& [ball, loaded] : balls) {
        // If the chosen ball has no loaded picture, no ball is visible at all.
        ball->setVisible(ball == shown && loaded);
        // Balls that are not zoomed go back to scale 1, so the growth ends with the press. The
        // default zoom of 0.1 gives a held ball scale 1.1.
        ball->setScale(ball == shown && zoomed ? 1.0f + _zoomScale : 1.0f);
    }
}

void Slider::onPressStateChangedToNormal() {
    if (_ballNormal) showBall(_ballNormal.get(), false);
}

void Slider::onPressStateChangedToPressed() {
    if (!_ballNormal) return;
    // Without a pressed picture the normal ball stands in, still zoomed, so the press remains
    // visible.
    showBall(_ballPressedPicture.loaded ? _ballPressed.get() : _ballNormal.get(), true);
}

void Slider::onPressStateChangedToDisabled() {
    if (!_ballNormal) return;
    showBall(_ballDisabledPicture.loaded ? _ballDisabled.get() : _ballNormal.get(), false);
}

// ---- touches

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (Widget::hitTest(worldPoint)) return true;
    // The ball can stick out of the bar's rectangle, above it or past its ends, so its own box is
    // tested next.
    if (!_ballNormalPicture.loaded) return false;
    const AffineTransform toWorld = getNodeToWorldTransform();
    // A slider scaled to zero has no inverse transform, so the ball cannot be tested.
    if (toWorld.determinant() == 0.0f) return false;
    // The bounding box is in the slider's space, hence the inverse transform on the point. The
    // normal ball's box serves for every look, since all three share one position.
    return _ballNormal->getBoundingBox().containsPoint(toWorld.inverted().apply(worldPoint));
}

void Slider::raiseEvent(EventType type) { raise(_eventCallback, type); }

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    // Holds a reference for the whole call, as a callback may release the slider. The other touch
    // handlers do likewise.
    RefPtr<Widget> self(this);
    const bool claimed = Widget::onTouchBegan(touch, event);
    // Read after the base call, which comes first so that the touch state is current.
    if (_hitted) {
        setPercent(percentAt(_touchBeganPosition));
        raiseEvent(EventType::ON_SLIDEBALL_DOWN);
        raiseEvent(EventType::ON_PERCENTAGE_CHANGED);
    }
    return claimed;
}

void Slider::onTouchMoved(Touch* touch, Event*) {
    // The ball follows the finger wherever it goes: no highlight change, and the drag is the
    // slider's own (not handed to a scroll view above).
    if (!touch) return;
    RefPtr<Widget> self(this);
    _touchMovePosition = touch->getLocation();
    setPercent(percentAt(_touchMovePosition));
    moveEvent();
    raiseEvent(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<Widget> self(this);
    // The percent is not computed again at the end; it stays where the last touch or move put it.
    Widget::onTouchEnded(touch, event);
    raiseEvent(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<Widget> self(this);
    Widget::onTouchCancelled(touch, event);
    raiseEvent(EventType::ON_SLIDEBALL_CANCEL);
}

// ---- copies

Widget* Slider::createCloneInstance() { return Slider::create(); }

void Slider::copySpecialProperties(Widget* model) {
    Widget::copySpecialProperties(model);
    auto* slider = dynamic_cast<Slider*>(model);
    if (!slider) return;
    // Scale-nine mode and insets go first, so the images loaded next already get them.
    setScale9Enabled(slider->_scale9Enabled);
    setCapInsets(slider->_capInsets);
    loadBarTexture(slider->_bar.name, slider->_bar.type);
    loadProgressBarTexture(slider->_progress.name, slider->_progress.type);
    loadSlidBallTextureNormal(slider->_ballNormalPicture.name, slider->_ballNormalPicture.type);
    loadSlidBallTexturePressed(slider->_ballPressedPicture.name, slider->_ballPressedPicture.type);
    loadSlidBallTextureDisabled(slider->_ballDisabledPicture.name, slider->_ballDisabledPicture.type);
    _zoomScale = slider->_zoomScale;
    // Must precede setPercent: a percent of 150 out of 200 would otherwise be clamped to the
    // default maximum of 100.
    _maxPercent = slider->_maxPercent;
    setPercent(slider->_percent);
}

}  // namespace engine::ui
