/*
 * Builds sprite frames and keeps two copies of their geometry in step, one in pixels and one in
 * design units. The create functions all end in initWithTextureInPixels, whose setters store the
 * pixel values and derive the design values from them; the design-unit setters work the other way
 * round. The content scale is read at the moment of each set, so a later change of it leaves
 * frames that already exist as they were.
 */
#include "engine/textures/SpriteFrame.h"

#include "engine/director/Director.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Scales position and size alike: by 2, a 30x40 rectangle at (10, 20) becomes 60x80 at (20, 40).
Rect scaled(const Rect& rect, float factor) {
    return Rect(rect.origin.x * factor, rect.origin.y * factor, rect.size.width * factor,
                rect.size.height * factor);
}

Texture2D* loadTexture(const std::string& fileName) {
    Director* director = Director::getInstance();
    return director->getTextureCache()->addImage(fileName);
}

// getTextureFileName returns a reference, so its empty answer needs an object that outlives the
// call.
const std::string kNoFile;

}  // namespace

float SpriteFrame::contentScale() {
    Director* director = Director::getInstanceIfAlive();
    // With no director alive the factor is 1, and pixels and design units coincide.
    return director ? director->getContentScaleFactor() : 1.0f;
}

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect) {
    // An untrimmed picture: its centre is not shifted and its full size is that of the region.
    return create(fileName, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    Texture2D* texture = loadTexture(fileName);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame) return nullptr;
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    // The caller gets no reference of its own and must retain the frame to keep it.
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels,
                                                    bool rotated, const Vec2& offsetInPixels,
                                                    const Size& originalSizeInPixels) {
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame) return nullptr;
    frame->initWithTextureInPixels(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    frame->autorelease();
    return frame;
}

// Converts to pixels and lets the pixel setters compute the design values again. At a factor of 2,
// a width of 50 becomes 100 pixels and then 50 units; with other factors the round trip can differ
// from the input by float rounding.
bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    const float factor = contentScale();
    return initWithTextureInPixels(texture, scaled(rect, factor), rotated, offset * factor,
                                   originalSize * factor);
}

bool SpriteFrame::initWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    _texture = texture;
    _rotated = rotated;
    // Each of these setters fills both copies of its value, so no design-unit field is left
    // behind.
    setRectInPixels(rectInPixels);
    setOffsetInPixels(offsetInPixels);
    setOriginalSizeInPixels(originalSizeInPixels);
    return true;
}

SpriteFrame* SpriteFrame::clone() const {
    // Pixel values are passed on and the design values derived afresh, so a clone made after the
    // content scale changed can differ from its source in design units.
    return createWithTextureInPixels(_texture.get(), _rectInPixels, _rotated, _offsetInPixels,
                                     _originalSizeInPixels);
}

void SpriteFrame::setTexture(Texture2D* texture) {
    _texture = texture;
}

const std::string& SpriteFrame::getTextureFileName() const {
    return _texture ? _texture->getPath() : kNoFile;
}

void SpriteFrame::setRect(const Rect& rect) {
    _rect = rect;
    _rectInPixels = scaled(rect, contentScale());
}

// The inverse of setRect: at a factor of 2, a region 100 pixels wide is 50 units wide.
void SpriteFrame::setRectInPixels(const Rect& rectInPixels) {
    _rectInPixels = rectInPixels;
    _rect = scaled(rectInPixels, 1.0f / contentScale());
}

void SpriteFrame::setOffset(const Vec2& offset) {
    _offset = offset;
    _offsetInPixels = offset * contentScale();
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels) {
    _offsetInPixels = offsetInPixels;
    _offset = offsetInPixels / contentScale();
}

void SpriteFrame::setOriginalSize(const Size& size) {
    _originalSize = size;
    _originalSizeInPixels = size * contentScale();
}

void SpriteFrame::setOriginalSizeInPixels(const Size& sizeInPixels) {
    _originalSizeInPixels = sizeInPixels;
    _originalSize = sizeInPixels / contentScale();
}

bool SpriteFrame::isSameAs(const SpriteFrame* other) const {
    // Comparing pixel values is enough, as the design values follow from them. Textures are
    // compared by identity, so two textures holding the same image count as different.
    return other && other->_texture.get() == _texture.get() && other->_rectInPixels == _rectInPixels &&
           other->_rotated == _rotated && other->_offsetInPixels == _offsetInPixels &&
           other->_originalSizeInPixels == _originalSizeInPixels;
}

}  // namespace engine
