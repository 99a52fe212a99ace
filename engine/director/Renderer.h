#pragma once

#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Node;

// One textured rectangle: the region `textureRect` of an image (in the image's pixels, possibly
// stored rotated 90 degrees clockwise in the image), drawn over `quad` in node space.
struct TexturedQuad {
    std::string texturePath;  // full path of the image file; empty for a missing image
    Size textureSize;         // pixels
    Rect textureRect;
    bool rotated = false;
    Rect quad;
    AffineTransform nodeToWorld;
    Color4B color = Color4B::WHITE;  // tint and opacity
    bool flipX = false;
    bool flipY = false;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    float globalZ = 0.0f;
    // What to show when the image is missing: the frame or file name the node asked for.
    std::string placeholderLabel;
};

// A block of text laid out in a box of node space (origin bottom-left).
struct TextRun {
    std::vector<std::string> lines;
    std::string fontPath;  // empty: the system font
    float fontSize = 12.0f;
    bool bold = false;
    Color4B color = Color4B::WHITE;
    Color4B outlineColor = Color4B::BLACK;
    float outlineWidth = 0.0f;
    Size box;
    float lineHeight = 0.0f;
    int horizontalAlignment = 0;  // 0 left, 1 centre, 2 right
    int verticalAlignment = 0;    // 0 top, 1 centre, 2 bottom
    AffineTransform nodeToWorld;
    float globalZ = 0.0f;
};

// What a frame's drawing is made of. Headless runs have no renderer: nodes keep their state as
// data and nothing is drawn. The desktop host implements this over its window.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const Size& designSize) { (void)designSize; }
    virtual void endFrame() {}

    virtual void drawQuad(const TexturedQuad& quad) = 0;
    // Points in world space; a fill with alpha 0 draws only the border.
    virtual void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                             const Color4F& borderColor, float globalZ) = 0;
    virtual void drawSegment(const Vec2& from, const Vec2& to, float width, const Color4F& color,
                             float globalZ) = 0;
    virtual void drawText(const TextRun& text) = 0;
    // Restricts drawing to a world-space polygon until the matching popClip.
    virtual void pushClip(const std::vector<Vec2>& polygon) { (void)polygon; }
    virtual void popClip() {}
    // A node's custom draw command; the backend decides whether it can show it.
    virtual void drawCustom(Node* node, const AffineTransform& nodeToWorld) {
        (void)node;
        (void)nodeToWorld;
    }
};

}  // namespace engine
