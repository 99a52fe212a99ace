#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/GLProgram.h"
#include "engine/nodes/Node.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"

namespace engine {

struct TexturedQuad;

// A picture: a rectangle of a texture, from an image file or a sprite frame. Anchored at its
// centre by default.
//
// The texture rectangle is in design units of the texture (y down, as the image is stored);
// the content size follows it: setTextureRect(rect) makes the content size rect.size, and with
// an untrimmed size the content size is that size while the picture keeps its trimmed part at
// the frame's offset. A content size set afterwards stretches the picture to fill it.
//
// A sprite whose image is missing (a frame of a sheet whose image could not be read) keeps its
// rectangle and size, and draws as a placeholder labelled with the file or frame name.
class Sprite : public Node {
public:
    // An empty sprite: no texture, no size; give it a frame or a texture later.
    static Sprite* create();
    // Null when the file cannot be found or read.
    static Sprite* create(const std::string& fileName);
    static Sprite* create(const std::string& fileName, const Rect& rect);
    // Null for a null texture.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the sprite-frame cache holds no frame of that exact name.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    ~Sprite() override;
    bool init() override;
    virtual bool initWithFile(const std::string& fileName);
    virtual bool initWithFile(const std::string& fileName, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& frameName);

    // ---- texture
    // Shows the whole image; does nothing when the file cannot be read.
    virtual void setTexture(const std::string& fileName);
    // Keeps the texture rectangle, except that an empty sprite takes the whole texture.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }

    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Where the trimmed picture's bottom-left corner lies in the content box (before stretching).
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    // ---- frames
    // Null does nothing.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // Does nothing when the cache holds no frame of that name.
    virtual void setSpriteFrame(const std::string& frameName);
    // The frame shown: the one given, or one describing the current texture and rectangle.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // The file or frame name this sprite was made from ("" for none).
    const std::string& getResourceName() const { return _resourceName; }

    // ---- look
    void setFlippedX(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return _flippedY; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // A shader program the backend draws this sprite with instead of its own.
    void setGLProgram(GLProgram* program) { _program = program; }
    GLProgram* getGLProgram() const { return _program.get(); }
    // Stretched to the content size (true, the default) or drawn at the texture rectangle's size.
    void setStretchEnabled(bool enabled) { _stretchEnabled = enabled; }
    bool isStretchEnabled() const { return _stretchEnabled; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
    // The quad draw() emits, for the backend and for tests.
    TexturedQuad makeQuad(const AffineTransform& nodeToWorld) const;
    // The picture's rectangle in node space, after trimming offset and stretching.
    Rect getQuadRect() const;

public:
    Sprite() = default;

protected:
    void updateOffsetPosition();
    // Texture rectangle in the texture's pixels.
    Rect rectInPixels() const;

    RefPtr<Texture2D> _texture;
    mutable RefPtr<SpriteFrame> _spriteFrame;
    RefPtr<GLProgram> _program;
    std::string _resourceName;
    Rect _rect;
    bool _rectRotated = false;
    // The content size that setTextureRect gave; a different content size stretches the picture.
    Size _untrimmedSize;
    // The frame's offset of the trimmed centre from the untrimmed centre, y up.
    Vec2 _unflippedOffsetFromCenter;
    Vec2 _offsetPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _stretchEnabled = true;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
