#pragma once

#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"

namespace engine {

// A nine-slice sprite: the picture cut by its cap insets into a 3 x 3 grid whose corners keep
// their size, whose edges stretch along one axis and whose centre stretches both ways to fill
// the content size. With nine-slicing off it is a plain sprite stretched to its content size.
//
// Cap insets are the centre rectangle of the texture rectangle, in design units from its
// top-left corner (as the image is stored); Rect::ZERO means the middle third each way. When
// the content size is smaller than two caps, the caps shrink in proportion. The pieces fill
// the whole content box (a trimmed frame's transparent margin is not kept).
//
// Loading another picture resets the content size to that picture's size; set the preferred
// size again afterwards.
class Scale9Sprite : public Sprite {
public:
    enum class State { NORMAL, GRAY };

    // One piece as drawn: where it comes from in the texture and where it goes in node space.
    struct Slice {
        Rect textureRect;  // texture design units, y down; displayed width and height
        Rect quad;         // node space, y up
    };

    static Scale9Sprite* create();
    // Null when the file cannot be read.
    static Scale9Sprite* create(const std::string& fileName);
    static Scale9Sprite* create(const std::string& fileName, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& fileName);
    // Null for a null frame or a missing frame name.
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName,
                                                   const Rect& capInsets = Rect::ZERO);

    bool init() override;
    bool initWithFile(const std::string& fileName) override;
    bool initWithFile(const std::string& fileName, const Rect& rect) override;
    bool initWithFile(const std::string& fileName, const Rect& rect, const Rect& capInsets);
    bool initWithSpriteFrame(SpriteFrame* frame) override;
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    bool initWithSpriteFrameName(const std::string& frameName) override;
    bool initWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);

    void setCapInsets(const Rect& capInsets) { _capInsets = capInsets; }
    const Rect& getCapInsets() const { return _capInsets; }
    // Each inset, resolved (Rect::ZERO gives a third of the picture).
    float getInsetLeft() const;
    float getInsetTop() const;
    float getInsetRight() const;
    float getInsetBottom() const;
    void setInsetLeft(float inset);
    void setInsetTop(float inset);
    void setInsetRight(float inset);
    void setInsetBottom(float inset);

    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    // The picture's own size (its untrimmed size).
    Size getOriginalSize() const { return _untrimmedSize; }

    void setScale9Enabled(bool enabled) { _scale9Enabled = enabled; }
    bool isScale9Enabled() const { return _scale9Enabled; }
    // GRAY draws the picture in grey (a disabled look).
    void setState(State state) { _state = state; }
    State getState() const { return _state; }

    // Nine pieces with nine-slicing on (empty pieces left out), else one.
    std::vector<Slice> getSlices() const;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

public:
    Scale9Sprite() = default;

protected:
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    Insets resolvedInsets() const;
    void setInsets(const Insets& insets);
    void setInset(float Insets::*side, float inset);
    Slice makeSlice(const Rect& picturePart, const Rect& quad) const;

    Rect _capInsets;
    bool _scale9Enabled = true;
    State _state = State::NORMAL;
};

}  // namespace engine
