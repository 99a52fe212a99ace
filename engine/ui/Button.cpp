/*
 * Draws a button from three stacked image renderers, for the normal, pressed and disabled looks,
 * and a title label made on first use. The normal image sets the button's natural size, and the
 * other two are fitted to the current size. Changes of image, zoom or pressed action end in
 * refreshLook, which picks one of three state methods from _bright and _brightStyle; that method
 * sets visibility, zoom and greying together. The title is placed relative to the button's centre
 * and keeps its offset when the size changes.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

namespace {
// Above the image renderers, which take orders 0 to 2.
constexpr int kTitleOrder = 10;
}  // namespace

Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage, TextureResType type) {
    return createAutoreleased<Button>(normalImage, pressedImage, disabledImage, type);
}

bool Button::init() {
    if (!Widget::init()) return false;
    // The state methods and onSizeChanged test only _normalRenderer and then use all three, so the
    // three must be made before the style is set below.
    _normalRenderer = makeRenderer(0);
    _pressedRenderer = makeRenderer(1);
    _disabledRenderer = makeRenderer(2);
    if (!_normalRenderer || !_pressedRenderer || !_disabledRenderer) return false;
    _ignoreSize = true;
    setTouchEnabled(true);
    setBrightStyle(BrightStyle::NORMAL);
    return true;
}

bool Button::init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage,
                  TextureResType type) {
    if (!init()) return false;
    loadTextures(normalImage, pressedImage, disabledImage, type);
    // A button made with images counts as initialised only if its normal image loaded; a missing
    // pressed or disabled image is covered by the fallbacks in the state methods.
    return _normalLoaded;
}

// Renderers start hidden; showOnly reveals one once its image is loaded.
Scale9Sprite* Button::makeRenderer(int order) {
    Scale9Sprite* renderer = Scale9Sprite::create();
    if (!renderer) return nullptr;
    renderer->setScale9Enabled(false);
    renderer->setVisible(false);
    addRendererNode(renderer, order);
    return renderer;
}

// ---- images

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    _normalFileName = name;
    _normalType = type;
    // The order matters: getVirtualRendererSize reads _normalLoaded and _normalTextureSize, so
    // both must be current before the content size is updated from it. The stored cap insets are
    // applied again after each load.
    _normalLoaded = loadImage(_normalRenderer.get(), name, type);
    _normalRenderer->setCapInsets(_capInsets);
    _normalTextureSize = _normalLoaded ? _normalRenderer->getOriginalSize() : Size::ZERO;
    updateContentSizeWithTextureSize(getVirtualRendererSize());
    refreshLook();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    _pressedFileName = name;
    _pressedType = type;
    _pressedLoaded = loadImage(_pressedRenderer.get(), name, type);
    _pressedRenderer->setCapInsets(_capInsets);
    // Unlike the normal image, this one does not change the button's size: on a 100x40 button a
    // 120x50 pressed image is set to 100x40 and centred at (50, 20).
    fitRenderer(_pressedRenderer.get());
    refreshLook();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    _disabledFileName = name;
    _disabledType = type;
    _disabledLoaded = loadImage(_disabledRenderer.get(), name, type);
    _disabledRenderer->setCapInsets(_capInsets);
    fitRenderer(_disabledRenderer.get());
    refreshLook();
}

// The normal renderer is greyed only when the button is not bright and has no disabled image.
bool Button::isDrawnGrey() const { return _normalRenderer->getState() == Scale9Sprite::State::GRAY; }

void Button::setScale9Enabled(bool enabled) {
    for (Scale9Sprite* renderer : {_normalRenderer.get(), _pressedRenderer.get(), _disabledRenderer.get()}) {
        renderer->setScale9Enabled(enabled);
    }
    Widget::setScale9Enabled(enabled);
}

void Button::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    for (Scale9Sprite* renderer : {_normalRenderer.get(), _pressedRenderer.get(), _disabledRenderer.get()}) {
        renderer->setCapInsets(capInsets);
    }
}

Size Button::getVirtualRendererSize() const { return _normalLoaded ? _normalTextureSize : _customSize; }

// Follows the same choice as refreshLook, falling back to the normal renderer where the wanted
// image is not loaded.
Node* Button::getVirtualRenderer() {
    if (!_bright) return _disabledLoaded ? _disabledRenderer.get() : _normalRenderer.get();
    if (_brightStyle == BrightStyle::HIGHLIGHT && _pressedLoaded) return _pressedRenderer.get();
    return _normalRenderer.get();
}

// ---- size and looks

void Button::fitRenderer(Scale9Sprite* renderer) {
    renderer->setContentSize(_contentSize);
    renderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

void Button::onSizeChanged() {
    Widget::onSizeChanged();
    if (!_normalRenderer) return;  // still being made
    for (Scale9Sprite* renderer : {_normalRenderer.get(), _pressedRenderer.get(), _disabledRenderer.get()}) {
        fitRenderer(renderer);
    }
    const Vec2 centre(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
    // The title moves by as much as the centre does, which keeps a custom offset. Growing from
    // 100x40 to 200x60 moves the centre from (50, 20) to (100, 30), so a title at (50, 25) goes to
    // (100, 35).
    if (_titleRenderer) _titleRenderer->setPosition(_titleRenderer->getPosition() + (centre - _titleAnchorPosition));
    _titleAnchorPosition = centre;
}

// _zoomScale is the part added to full size: 0.1 draws the renderer at 1.1.
void Button::setZoomed(Scale9Sprite* renderer, bool zoomed) { renderer->setScale(zoomed ? 1.0f + _zoomScale : 1.0f); }

void Button::showOnly(Scale9Sprite* shown) {
    // The loaded flag is tested as well, so a button whose chosen image is missing shows no image
    // at all rather than an empty renderer.
    _normalRenderer->setVisible(shown == _normalRenderer.get() && _normalLoaded);
    _pressedRenderer->setVisible(shown == _pressedRenderer.get() && _pressedLoaded);
    _disabledRenderer->setVisible(shown == _disabledRenderer.get() && _disabledLoaded);
}

// Disabled wins over highlighted: a button that is not bright looks disabled whatever its bright
// style.
void Button::refreshLook() {
    if (!_bright) {
        onPressStateChangedToDisabled();
    } else if (_brightStyle == BrightStyle::HIGHLIGHT) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Button::onPressStateChangedToNormal() {
    if (!_normalRenderer) return;
    showOnly(_normalRenderer.get());
    _normalRenderer->setState(Scale9Sprite::State::NORMAL);
    setZoomed(_normalRenderer.get(), false);
    setZoomed(_pressedRenderer.get(), false);
    if (_titleRenderer) _titleRenderer->setScale(1.0f);
}

void Button::onPressStateChangedToPressed() {
    if (!_normalRenderer) return;
    // Undoes the grey that a disabled look without its own image may have left on the normal
    // renderer.
    _normalRenderer->setState(Scale9Sprite::State::NORMAL);
    // Without a pressed image the zoom is the only sign of a press, so it is applied even when the
    // pressed action is off. With one, image and title grow only if the action is on. At a zoom
    // scale of 0.1 the title is drawn at 1.1 or 1.0 accordingly.
    const bool zoomTitle = !_pressedLoaded || _pressedActionEnabled;
    if (_pressedLoaded) {
        showOnly(_pressedRenderer.get());
        setZoomed(_pressedRenderer.get(), _pressedActionEnabled);
        setZoomed(_normalRenderer.get(), false);
    } else {
        showOnly(_normalRenderer.get());
        setZoomed(_normalRenderer.get(), true);
    }
    if (_titleRenderer) _titleRenderer->setScale(zoomTitle ? 1.0f + _zoomScale : 1.0f);
}

void Button::onPressStateChangedToDisabled() {
    if (!_normalRenderer) return;
    // The button may be disabled in the middle of a press, so the zoom is taken back first. The
    // disabled renderer is not zoomed by any state and needs no reset.
    setZoomed(_normalRenderer.get(), false);
    setZoomed(_pressedRenderer.get(), false);
    if (_titleRenderer) _titleRenderer->setScale(1.0f);
    if (_disabledLoaded) {
        showOnly(_disabledRenderer.get());
        _normalRenderer->setState(Scale9Sprite::State::NORMAL);
    } else {
        showOnly(_normalRenderer.get());
        _normalRenderer->setState(Scale9Sprite::State::GRAY);
    }
}

void Button::setZoomScale(float scale) {
    _zoomScale = scale;
    // Applied at once, so a button that is being held down changes its zoom without waiting for
    // the next press.
    refreshLook();
}

void Button::setPressedActionEnabled(bool enabled) {
    _pressedActionEnabled = enabled;
    refreshLook();
}

// ---- title

Label* Button::getTitleRenderer() {
    if (!_titleRenderer) {
        Label* label = Label::create();
        if (!label) return nullptr;
        label->setFontSize(_titleFontSize);
        label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        _titleAnchorPosition = Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
        label->setPosition(_titleAnchorPosition);
        addRendererNode(label, kTitleOrder);
        _titleRenderer = label;
    }
    return _titleRenderer.get();
}

void Button::setTitleText(const std::string& text) {
    if (Label* label = getTitleRenderer()) label->setString(text);
}

std::string Button::getTitleText() const { return _titleRenderer ? _titleRenderer->getString() : std::string(); }

void Button::setTitleColor(const Color3B& color) {
    if (Label* label = getTitleRenderer()) label->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const {
    return _titleRenderer ? Color3B(_titleRenderer->getTextColor()) : Color3B::WHITE;
}

void Button::setTitleFontSize(float size) {
    _titleFontSize = size;
    if (Label* label = getTitleRenderer()) label->setFontSize(size);
}

void Button::setTitleFontName(const std::string& fontName) {
    _titleFontName = fontName;
    applyFont(getTitleRenderer(), fontName, _titleFontSize);
}

void Button::setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (Label* label = getTitleRenderer()) label->setAlignment(hAlignment, vAlignment);
}

// ---- copies

Widget* Button::createCloneInstance() { return Button::create(); }

void Button::copySpecialProperties(Widget* model) {
    Widget::copySpecialProperties(model);
    auto* button = dynamic_cast<Button*>(model);
    if (!button) return;
    _pressedActionEnabled = button->_pressedActionEnabled;
    _zoomScale = button->_zoomScale;
    // Scale-9 mode and cap insets come before the images, because each load applies the stored
    // _capInsets and the normal one updates the content size.
    setScale9Enabled(button->_scale9Enabled);
    setCapInsets(button->_capInsets);
    loadTextureNormal(button->_normalFileName, button->_normalType);
    loadTexturePressed(button->_pressedFileName, button->_pressedType);
    loadTextureDisabled(button->_disabledFileName, button->_disabledType);
    // A model without a title leaves the copy without one too, as getTitleRenderer would create
    // it.
    if (Label* source = button->_titleRenderer.get()) {
        _titleFontSize = button->_titleFontSize;
        if (!button->_titleFontName.empty()) setTitleFontName(button->_titleFontName);
        Label* title = getTitleRenderer();
        // Set after the font name, which applies _titleFontSize, so the size the model's label
        // really has is the one that stays.
        title->setFontSize(source->getFontSize());
        title->setString(source->getString());
        title->setTextColor(source->getTextColor());
        if (source->isOutlineEnabled()) title->enableOutline(source->getOutlineColor(), source->getOutlineSize());
        title->setDimensions(source->getDimensions().width, source->getDimensions().height);
        title->setAlignment(source->getHorizontalAlignment(), source->getVerticalAlignment());
        // The title keeps its offset from the centre.
        title->setPosition(_titleAnchorPosition + (source->getPosition() - button->_titleAnchorPosition));
    }
}

}  // namespace engine::ui
