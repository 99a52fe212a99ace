/*
 * Keeps a picture's texture, its rectangle within that texture, its trimming offset and its
 * content size in step, and turns them into one textured quad for the renderer. The init and set
 * methods end in setTextureRect, which stores the rectangle, resets the content size and
 * recomputes the offset position. The trim offset therefore has to be assigned before that call.
 * Drawing only reads this state: draw builds a quad from the pixel rectangle, the stretched
 * node-space rectangle and the displayed colour. The resource name travels along as the label of a
 * placeholder.
 */
#include "engine/nodes/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Renderer.h"
#include "engine/nodes/Creation.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

float contentScale() {
    // Reads the scale without requiring a director: with none alive, design units and pixels count
    // as equal.
    Director* director = Director::getInstanceIfAlive();
    return director ? director->getContentScaleFactor() : 1.0f;
}

Texture2D* loadTexture(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    return Director::getInstance()->getTextureCache()->addImage(fileName);
}

}  // namespace

// ---- creation

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& fileName) {
    return createAutoreleasedWith<Sprite>([&](Sprite* s) { return s->initWithFile(fileName); });
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    return createAutoreleasedWith<Sprite>([&](Sprite* s) { return s->initWithFile(fileName, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createAutoreleasedWith<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // The three-argument initWithTexture accepts a null texture, because init() and frames without
    // an image rely on that, so null has to be turned away here.
    if (!texture) return nullptr;
    return createAutoreleasedWith<Sprite>(
        [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleasedWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createAutoreleasedWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(frameName); });
}

Sprite::~Sprite() = default;

bool Sprite::init() {
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithFile(const std::string& fileName) {
    Texture2D* texture = loadTexture(fileName);
    if (!texture) return false;
    // Goes through the virtual two-argument overload, so a subclass that overrides that one is
    // reached from here as well. The texture is needed at this point only for its size.
    return initWithFile(fileName, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    Texture2D* texture = loadTexture(fileName);
    if (!texture || !initWithTexture(texture, rect, false)) return false;
    _resourceName = fileName;
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _texture = texture;
    _flippedX = _flippedY = false;
    // Must be cleared before setTextureRect below, which derives the offset position from it; a
    // value left from an earlier frame would shift the new picture.
    _unflippedOffsetFromCenter = Vec2::ZERO;
    _blendFunc = texture && texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                             : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // The first step sets up the node, anchor and blend mode; setSpriteFrame then adds what that
    // step does not receive, the trim offset and the original size. A frame whose texture is null
    // still passes, and keeps its rectangle for the placeholder.
    if (!frame || !initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame || !initWithSpriteFrame(frame)) return false;
    _resourceName = frameName;
    return true;
}

// ---- texture

void Sprite::setTexture(const std::string& fileName) {
    Texture2D* texture = loadTexture(fileName);
    if (!texture) {
        log::warning("Sprite: image '" + fileName + "' not found");
        return;
    }
    _texture = texture;
    _resourceName = fileName;
    _unflippedOffsetFromCenter = Vec2::ZERO;
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()), false, texture->getContentSize());
}

void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    // Both sides must be empty for the whole texture to be taken. In every other case the
    // rectangle, content size and offset stay as they were, and only the image beneath them
    // changes.
    if (texture && _rect.size.width <= 0.0f && _rect.size.height <= 0.0f) {
        _unflippedOffsetFromCenter = Vec2::ZERO;
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()), false, texture->getContentSize());
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, _rectRotated, rect.size);
}

// Overwrites any content size set earlier, so a custom size has to be applied again after each
// call. The offset position comes last because it depends on both sizes.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    _untrimmedSize = untrimmedSize;
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

void Sprite::updateOffsetPosition() {
    // The frame's offset runs from centre to centre, while the result is the bottom-left corner,
    // hence half the trimmed-away size is added. With 60 of 100 units kept and an offset of 5, x
    // is 5 + 20 = 25; flipped, it is -5 + 20 = 15, which mirrors the margins of 25 and 15.
    Vec2 relative = _unflippedOffsetFromCenter;
    if (_flippedX) relative.x = -relative.x;
    if (_flippedY) relative.y = -relative.y;
    _offsetPosition = Vec2(relative.x + (_untrimmedSize.width - _rect.size.width) * 0.5f,
                           relative.y + (_untrimmedSize.height - _rect.size.height) * 0.5f);
}

Rect Sprite::rectInPixels() const {
    const float factor = contentScale();
    return Rect(_rect.origin * factor, _rect.size * factor);
}

// ---- frames

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    _spriteFrame = frame;
    _texture = frame->getTexture();
    // Assigned before setTextureRect, which turns it into the offset position.
    _unflippedOffsetFromCenter = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        log::warning("Sprite: sprite frame '" + frameName + "' not found");
        return;
    }
    // Picture and name change only once the frame is found, so a failed lookup leaves the sprite
    // as it was.
    setSpriteFrame(frame);
    _resourceName = frameName;
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // The stored frame is reused only while it still describes what is shown. After a change of
    // texture or rectangle a new one is built and replaces it, which is why the member is mutable.
    // The sprite holds the reference, so a caller who keeps the frame longer needs its own.
    if (_spriteFrame && isFrameDisplayed(_spriteFrame.get())) return _spriteFrame.get();
    _spriteFrame = SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated,
                                                  _unflippedOffsetFromCenter, _untrimmedSize);
    return _spriteFrame.get();
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect &&
           frame->isRotated() == _rectRotated && frame->getOffset() == _unflippedOffsetFromCenter;
}

// ---- look

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    updateOffsetPosition();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    updateOffsetPosition();
}

// ---- drawing

Rect Sprite::getQuadRect() const {
    Rect quad(_offsetPosition, _rect.size);
    if (!_stretchEnabled) return quad;
    // Edges as fractions of the untrimmed box, so an untrimmed picture fills the content exactly.
    auto stretch = [](float low, float length, float untrimmed, float content) {
        // An untrimmed side of zero would divide by zero, so the position and length are returned
        // unstretched.
        if (untrimmed <= 0.0f) return std::pair<float, float>(low, length);
        // With an untrimmed size of 100, a picture from 25 to 85 and a content size of 200, the
        // near edge lands at 50 and the far edge at 170, giving a length of 120.
        const float from = content * (low / untrimmed);
        return std::pair<float, float>(from, content * ((low + length) / untrimmed) - from);
    };
    const auto [x, width] = stretch(quad.origin.x, quad.size.width, _untrimmedSize.width, _contentSize.width);
    const auto [y, height] =
        stretch(quad.origin.y, quad.size.height, _untrimmedSize.height, _contentSize.height);
    return Rect(x, y, width, height);
}

TexturedQuad Sprite::makeQuad(const AffineTransform& nodeToWorld) const {
    TexturedQuad quad;
    // Without a texture, path and size keep their defaults, while the rectangle, colour and label
    // are still filled in.
    if (_texture) {
        quad.texturePath = _texture->getPath();
        quad.textureSize = _texture->getContentSizeInPixels();
    }
    quad.textureRect = rectInPixels();
    quad.rotated = _rectRotated;
    quad.quad = getQuadRect();
    quad.nodeToWorld = nodeToWorld;
    quad.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
    quad.flipX = _flippedX;
    quad.flipY = _flippedY;
    quad.blend = _blendFunc;
    quad.globalZ = _globalZOrder;
    quad.placeholderLabel = _resourceName;
    quad.program = _program.get();
    return quad;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    // The texture is deliberately not tested here: a sprite with a rectangle but no image must
    // still reach the renderer to show its placeholder.
    if (!renderer || _rect.size.width <= 0.0f || _rect.size.height <= 0.0f) return;
    renderer->drawQuad(makeQuad(nodeToWorld));
}

}  // namespace engine
