/*
 * Shows one picture through a Scale9Sprite renderer that init creates and the other methods steer.
 * loadTexture tries the load and hands the resulting size to the widget's sizing; onSizeChanged
 * stretches the renderer to the content size and centres it. The name, type and cap insets are
 * kept on the view, so a clone can load the picture again for itself.
 */
#include "engine/ui/ImageView.h"

namespace engine::ui {

ImageView* ImageView::create() { return createAutoreleased<ImageView>(); }

ImageView* ImageView::create(const std::string& imageName, TextureResType type) {
    return createAutoreleased<ImageView>(imageName, type);
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    _imageRenderer = Scale9Sprite::create();
    if (!_imageRenderer) return false;
    _imageRenderer->setScale9Enabled(false);
    _imageRenderer->setVisible(false);
    addRendererNode(_imageRenderer.get());
    _ignoreSize = true;
    return true;
}

bool ImageView::init(const std::string& imageName, TextureResType type) {
    if (!init()) return false;
    loadTexture(imageName, type);
    return true;
}

// The order matters: the insets are applied again after the load, and the texture size must be
// stored before getVirtualRendererSize reads it. A failed load hides the renderer, and the view is
// then measured by _customSize.
void ImageView::loadTexture(const std::string& imageName, TextureResType type) {
    _imageFileName = imageName;
    _imageType = type;
    _imageLoaded = loadImage(_imageRenderer.get(), imageName, type);
    _imageRenderer->setCapInsets(_capInsets);
    _imageRenderer->setVisible(_imageLoaded);
    _imageTextureSize = _imageLoaded ? _imageRenderer->getOriginalSize() : Size::ZERO;
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

Size ImageView::getVirtualRendererSize() const { return _imageLoaded ? _imageTextureSize : _customSize; }

void ImageView::setScale9Enabled(bool enabled) {
    if (_imageRenderer) _imageRenderer->setScale9Enabled(enabled);
    Widget::setScale9Enabled(enabled);
}

void ImageView::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    if (_imageRenderer) _imageRenderer->setCapInsets(capInsets);
}

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    // Null until init has made the renderer; a size change before that runs only the base part.
    if (!_imageRenderer) return;
    _imageRenderer->setContentSize(_contentSize);
    _imageRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copySpecialProperties(Widget* model) {
    Widget::copySpecialProperties(model);
    auto* image = dynamic_cast<ImageView*>(model);
    if (!image) return;
    setScale9Enabled(image->_scale9Enabled);
    setCapInsets(image->_capInsets);
    // Last, so the load already works with the copied insets and nine-slice setting.
    loadTexture(image->_imageFileName, image->_imageType);
}

}  // namespace engine::ui
