#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class GLProgram;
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
    // Drawn in shades of grey (a disabled widget's look).
    bool grayscale = false;
    // A program to draw with instead of the backend's own; null for the default.
    const GLProgram* program = nullptr;
};

// Triangles cut from an image: a motion streak's ribbon, a radial progress timer's fan.
// `positions` are in world space; `texCoords` in the image's pixels (y down), one per position;
// `colors` one per position (or empty for white). `indices` name three positions per triangle.
struct TexturedTriangles {
    std::string texturePath;  // empty: untextured
    Size textureSize;         // pixels
    std::vector<Vec2> positions;
    std::vector<Vec2> texCoords;
    std::vector<Color4B> colors;
    std::vector<std::uint16_t> indices;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    bool grayscale = false;
    float globalZ = 0.0f;
};

// A clip made from a stencil: drawing is kept inside the union of the polygons (world space),
// or outside it when inverted. Stencil pixels at or below the alpha threshold do not count
// (1 keeps every drawn pixel).
struct ClipRegion {
    std::vector<std::vector<Vec2>> polygons;
    bool inverted = false;
    float alphaThreshold = 1.0f;
};

// A node's own drawing, queued in the frame's order. `run`, when set, does the drawing on a
// backend that can execute it; headless it is recorded, not run.
struct CustomCommand {
    Node* node = nullptr;
    AffineTransform nodeToWorld;
    float globalZ = 0.0f;
    std::function<void(const AffineTransform&)> run;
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
    // A bitmap font: fontPath is its .fnt file.
    bool bitmapFont = false;
    bool shadow = false;
    Color4B shadowColor = Color4B(0, 0, 0, 128);
    Vec2 shadowOffset;
    // Where each line starts (x from the box's left edge) and the widths the engine measured,
    // so a backend can place lines as the layout did.
    std::vector<float> lineStarts;
    std::vector<float> lineWidths;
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
    // Backends without meshes may leave this out.
    virtual void drawTriangles(const TexturedTriangles& triangles) { (void)triangles; }
    // Restricts drawing to a world-space polygon until the matching popClip.
    virtual void pushClip(const std::vector<Vec2>& polygon) { (void)polygon; }
    virtual void popClip() {}
    // A stencil's clip, matched by popClipRegion. Backends that clip to one polygon get the one
    // polygon, or the bounding box of several; an inverted region falls back to no clip.
    virtual void pushClipRegion(const ClipRegion& region) { pushClip(fallbackClipPolygon(region)); }
    virtual void popClipRegion() { popClip(); }
    // A node's custom draw command; the backend decides whether it can show it.
    virtual void drawCustom(Node* node, const AffineTransform& nodeToWorld) {
        (void)node;
        (void)nodeToWorld;
    }
    // A queued custom command; backends that cannot run it see it as drawCustom.
    virtual void addCustomCommand(const CustomCommand& command) { drawCustom(command.node, command.nodeToWorld); }

protected:
    // An empty polygon restricts nothing.
    static std::vector<Vec2> fallbackClipPolygon(const ClipRegion& region) {
        if (region.inverted || region.polygons.empty()) return {};
        if (region.polygons.size() == 1) return region.polygons.front();
        bool first = true;
        Vec2 low, high;
        for (const auto& polygon : region.polygons) {
            for (const Vec2& p : polygon) {
                if (first) {
                    low = high = p;
                    first = false;
                }
                low = Vec2(std::min(low.x, p.x), std::min(low.y, p.y));
                high = Vec2(std::max(high.x, p.x), std::max(high.y, p.y));
            }
        }
        if (first) return {};
        return {low, Vec2(high.x, low.y), high, Vec2(low.x, high.y)};
    }
};

}  // namespace engine
