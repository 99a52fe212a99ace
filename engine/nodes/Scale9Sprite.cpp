/*
 * Draws a picture at any content size while its borders keep their own size, by cutting it into up
 * to nine slices. The init functions load through Sprite and store the cap insets as a centre
 * rectangle measured from the picture's top left. resolvedInsets() derives the four margins from
 * it and the current texture rectangle on each call, getSlices() pairs picture parts with
 * node-space quads, and draw() emits one quad per slice.
 */
#include "engine/nodes/Scale9Sprite.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/director/Renderer.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/TextureRegion.h"
#include "engine/textures/SpriteFrameCache.h"

namespace engine {

namespace {

// Three spans along one axis: two caps that keep their length and a middle that takes the rest;
// caps shrink in proportion when the length cannot hold them.
struct Spans {
    float first, middle, last;
};

Spans fit(float length, float firstCap, float lastCap) {
    const float caps = firstCap + lastCap;
    if (length >= caps) return {firstCap, length - caps, lastCap};
    // The test on caps avoids dividing by zero when neither end has a cap.
    const float k = caps > 0.0f ? length / caps : 0.0f;
    return {firstCap * k, 0.0f, lastCap * k};
}

}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    return createAutoreleased<Scale9Sprite>();
}

Scale9Sprite* Scale9Sprite::create(const std::string& fileName) {
    return createAutoreleasedWith<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(fileName); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& fileName, const Rect& rect, const Rect& capInsets) {
    return createAutoreleasedWith<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithFile(fileName, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& fileName) {
    return createAutoreleasedWith<Scale9Sprite>([&](Scale9Sprite* s) {
        // The load must come first, because initWithFile() resets the insets to zero.
        if (!s->initWithFile(fileName)) return false;
        s->setCapInsets(capInsets);
        return true;
    });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return createAutoreleasedWith<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    return createAutoreleasedWith<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrameName(frameName, capInsets); });
}

bool Scale9Sprite::init() {
    return Sprite::init();
}

bool Scale9Sprite::initWithFile(const std::string& fileName) {
    // Zero insets are not "no caps": resolvedInsets() reads them as a split into equal thirds.
    _capInsets = Rect::ZERO;
    return Sprite::initWithFile(fileName);
}

bool Scale9Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    _capInsets = Rect::ZERO;
    return Sprite::initWithFile(fileName, rect);
}

bool Scale9Sprite::initWithFile(const std::string& fileName, const Rect& rect, const Rect& capInsets) {
    // A rectangle with no area stands for the whole image, so callers can give insets without
    // knowing the picture's size.
    const bool wholeImage = rect.size.width <= 0.0f || rect.size.height <= 0.0f;
    if (!(wholeImage ? Sprite::initWithFile(fileName) : Sprite::initWithFile(fileName, rect))) return false;
    // Stored only after a successful load; a failed one leaves the previous insets in place.
    _capInsets = capInsets;
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // A zero rectangle selects the default split into thirds.
    return initWithSpriteFrame(frame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!Sprite::initWithSpriteFrame(frame)) return false;
    _capInsets = capInsets;
    return true;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& frameName) {
    return initWithSpriteFrameName(frameName, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    if (!Sprite::initWithSpriteFrameName(frameName)) return false;
    _capInsets = capInsets;
    return true;
}

// ---- insets

Scale9Sprite::Insets Scale9Sprite::resolvedInsets() const {
    const float width = _rect.size.width;
    const float height = _rect.size.height;
    // A 90 x 60 picture gets margins of 30 at the left and right and 20 at the top and bottom.
    if (_capInsets.equals(Rect::ZERO)) return {width / 3.0f, height / 3.0f, width / 3.0f, height / 3.0f};
    Insets insets;
    insets.left = std::clamp(_capInsets.getMinX(), 0.0f, width);
    insets.top = std::clamp(_capInsets.getMinY(), 0.0f, height);
    // The right margin may take only what the left one leaves, so the middle column never gets a
    // negative width. In a picture 100 wide, insets starting at x 20 with width 50 give left 20
    // and right 100 - 70 = 30. Top and bottom work the same way.
    insets.right = std::clamp(width - _capInsets.getMaxX(), 0.0f, width - insets.left);
    insets.bottom = std::clamp(height - _capInsets.getMaxY(), 0.0f, height - insets.top);
    return insets;
}

void Scale9Sprite::setInsets(const Insets& insets) {
    // The reverse of resolvedInsets(): margins 20 and 30 in a width of 100 are stored as x 20,
    // width 50. Values are stored unclamped, and the clamping happens when they are read back.
    _capInsets = Rect(insets.left, insets.top, _rect.size.width - insets.left - insets.right,
                      _rect.size.height - insets.top - insets.bottom);
}

float Scale9Sprite::getInsetLeft() const {
    return resolvedInsets().left;
}
float Scale9Sprite::getInsetTop() const {
    return resolvedInsets().top;
}
float Scale9Sprite::getInsetRight() const {
    return resolvedInsets().right;
}
float Scale9Sprite::getInsetBottom() const {
    return resolvedInsets().bottom;
}

void Scale9Sprite::setInset(float Insets::*side, float inset) {
    // Starting from the resolved margins keeps the other three sides as they are now. On a 90 wide
    // picture with default thirds, setting the left inset to 10 leaves the right one at 30, from
    // then on as an explicit value.
    Insets insets = resolvedInsets();
    insets.*side = inset;
    setInsets(insets);
}

void Scale9Sprite::setInsetLeft(float inset) {
    setInset(&Insets::left, inset);
}
void Scale9Sprite::setInsetTop(float inset) {
    setInset(&Insets::top, inset);
}
void Scale9Sprite::setInsetRight(float inset) {
    setInset(&Insets::right, inset);
}
void Scale9Sprite::setInsetBottom(float inset) {
    setInset(&Insets::bottom, inset);
}

// ---- slices

Scale9Sprite::Slice Scale9Sprite::makeSlice(const Rect& picturePart, const Rect& quad) const {
    // In a node 100 wide, a left cap at x 0 with width 20 moves to 100 - 20 = 80 when flipped.
    Rect placed = quad;
    // Mirroring moves the pieces as well as flipping each one.
    if (_flippedX) placed.origin.x = _contentSize.width - quad.getMaxX();
    if (_flippedY) placed.origin.y = _contentSize.height - quad.getMaxY();
    // The part is given in upright picture coordinates; the helper receives the rotation flag to
    // find it inside the texture.
    return {textureSubRegion(_rect, _rectRotated, picturePart), placed};
}

std::vector<Scale9Sprite::Slice> Scale9Sprite::getSlices() const {
    if (_rect.size.width <= 0.0f || _rect.size.height <= 0.0f) return {};
    // With slicing off, the whole picture is a single slice on the sprite's ordinary quad.
    if (!_scale9Enabled) return {{_rect, getQuadRect()}};

    const Insets insets = resolvedInsets();
    // Source lengths are in the picture and target lengths in the node; only the target side is
    // stretched or shrunk.
    const float sourceColumns[3] = {insets.left, _rect.size.width - insets.left - insets.right, insets.right};
    const float sourceRows[3] = {insets.top, _rect.size.height - insets.top - insets.bottom, insets.bottom};
    const Spans columns = fit(_contentSize.width, insets.left, insets.right);
    const Spans rows = fit(_contentSize.height, insets.top, insets.bottom);
    const float targetColumns[3] = {columns.first, columns.middle, columns.last};
    const float targetRows[3] = {rows.first, rows.middle, rows.last};  // top, middle, bottom

    std::vector<Slice> slices;
    float sourceY = 0.0f;
    // Rows run from the picture's top, but node y grows upwards, so this starts at the node's
    // height and moves down. In a node 100 high, a top cap of 20 sits at y 80 and the middle row
    // hangs from there.
    float targetTop = _contentSize.height;
    for (int row = 0; row < 3; ++row) {
        float sourceX = 0.0f;
        float targetX = 0.0f;
        for (int column = 0; column < 3; ++column) {
            const Rect part(sourceX, sourceY, sourceColumns[column], sourceRows[row]);
            const Rect quad(targetX, targetTop - targetRows[row], targetColumns[column], targetRows[row]);
            // A zero inset or a squeezed-out middle leaves pieces without area, which are skipped.
            // The running offsets below still advance, so the remaining pieces keep their places.
            if (part.size.width > 0 && part.size.height > 0 && quad.size.width > 0 && quad.size.height > 0) {
                slices.push_back(makeSlice(part, quad));
            }
            sourceX += sourceColumns[column];
            targetX += targetColumns[column];
        }
        sourceY += sourceRows[row];
        targetTop -= targetRows[row];
    }
    return slices;
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer) return;
    const float factor = Director::getInstance()->getContentScaleFactor();
    // The base quad carries what all slices share; the loop replaces just the two rectangles.
    TexturedQuad base = makeQuad(nodeToWorld);
    base.grayscale = _state == State::GRAY;
    for (const Slice& slice : getSlices()) {
        TexturedQuad quad = base;
        // Only the texture rectangle is scaled by the content scale factor; the slice's quad stays
        // in node units.
        quad.textureRect = Rect(slice.textureRect.origin * factor, slice.textureRect.size * factor);
        quad.quad = slice.quad;
        renderer->drawQuad(quad);
    }
}

}  // namespace engine
