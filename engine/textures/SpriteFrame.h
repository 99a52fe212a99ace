#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Texture2D;

// One picture of a sheet: a region of a texture, possibly stored rotated 90 degrees clockwise,
// trimmed of its transparent margin. `offset` is how far the trimmed region's centre lies from
// the centre of the untrimmed picture (y up), `originalSize` the untrimmed size.
//
// Rectangles, offsets and sizes exist in pixels (as the sheet gives them) and in design units
// (pixels divided by the director's content scale factor); the pixel values are the source.
// A region is always given with its displayed width and height, rotated or not.
//
// The texture may be null: a sheet whose image is missing still describes its frames, so
// layout works and the drawing backend shows a placeholder.
class SpriteFrame : public Ref {
public:
    // The whole image file, or a region of it (design units); null when the file cannot be read.
    static SpriteFrame* create(const std::string& fileName, const Rect& rect);
    static SpriteFrame* create(const std::string& fileName, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    // The region (design units) of a texture, which may be null.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    // As createWithTexture, the values in pixels.
    static SpriteFrame* createWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                                  const Vec2& offsetInPixels,
                                                  const Size& originalSizeInPixels);

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);
    bool initWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels);

    // A new frame (autoreleased) with the same texture and values.
    SpriteFrame* clone() const;

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture);
    // The image file's full path; "" without a texture.
    const std::string& getTextureFileName() const;

    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);
    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rectInPixels);

    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }

    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset);
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offsetInPixels);

    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size);
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& sizeInPixels);

    // Same texture and same region, rotation, offset and original size.
    bool isSameAs(const SpriteFrame* other) const;

public:
    SpriteFrame() = default;

private:
    static float contentScale();

    RefPtr<Texture2D> _texture;
    Rect _rect;
    Rect _rectInPixels;
    bool _rotated = false;
    Vec2 _offset;
    Vec2 _offsetInPixels;
    Size _originalSize;
    Size _originalSizeInPixels;
};

}  // namespace engine
