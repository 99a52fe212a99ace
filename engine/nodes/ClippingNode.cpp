/*
 * Clips a node's children to the shapes its stencil draws. On each visit the stencil is drawn into
 * a capturing renderer that stores outlines instead of pixels; these become a clip region pushed
 * around the normal visit of the children. The stencil is not a child, so each lifecycle call has
 * to be passed on to it by hand.
 */
#include "engine/nodes/ClippingNode.h"

#include "engine/nodes/Creation.h"

namespace engine {

namespace {

// Collects what a stencil draws as the outlines of the areas it covers.
class StencilCapture final : public Renderer {
public:
    explicit StencilCapture(float alphaThreshold) : _threshold(alphaThreshold) {}

    std::vector<std::vector<Vec2>> polygons;

    void drawQuad(const TexturedQuad& quad) override {
        // The quad is local, so its corners are transformed one by one; a rotated sprite keeps its
        // true outline.
        const Rect& r = quad.quad;
        polygons.push_back({quad.nodeToWorld.apply(Vec2(r.getMinX(), r.getMinY())),
                            quad.nodeToWorld.apply(Vec2(r.getMaxX(), r.getMinY())),
                            quad.nodeToWorld.apply(Vec2(r.getMaxX(), r.getMaxY())),
                            quad.nodeToWorld.apply(Vec2(r.getMinX(), r.getMaxY()))});
    }

    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                     const Color4F& borderColor, float) override {
        const bool fillCounts = counts(fill.a);
        const bool borderCounts = borderWidth > 0.0f && counts(borderColor.a);
        // Fewer than three points enclose no area. The outline is stored as given, without the
        // border's width.
        if (points.size() >= 3 && (fillCounts || borderCounts)) polygons.push_back(points);
    }

    void drawSegment(const Vec2& from, const Vec2& to, float width, const Color4F& color, float) override {
        if (!counts(color.a)) return;
        const Vec2 along = (to - from).getNormalized();
        // Half the width to each side: from (0,0) to (10,0) with width 4, side is (0,2) and the
        // corners are (0,-2), (10,-2), (10,2), (0,2).
        const Vec2 side = Vec2(-along.y, along.x) * (width * 0.5f);
        if (side == Vec2::ZERO) return;
        polygons.push_back({from - side, to - side, to + side, from + side});
    }

    void drawText(const TextRun& text) override {
        const Size& box = text.box;
        polygons.push_back({text.nodeToWorld.apply(Vec2(0, 0)), text.nodeToWorld.apply(Vec2(box.width, 0)),
                            text.nodeToWorld.apply(Vec2(box.width, box.height)),
                            text.nodeToWorld.apply(Vec2(0, box.height))});
    }

    void drawTriangles(const TexturedTriangles& triangles) override {
        // Leftover indices that do not fill a triangle are ignored.
        for (std::size_t i = 0; i + 2 < triangles.indices.size(); i += 3) {
            std::vector<Vec2> triangle;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::size_t index = triangles.indices[i + k];
                // An index out of range ends the batch; triangles already stored stay.
                if (index >= triangles.positions.size()) return;
                triangle.push_back(triangles.positions[index]);
            }
            polygons.push_back(std::move(triangle));
        }
    }

private:
    // With the threshold at 1 or more, every drawn pixel marks the stencil.
    bool counts(float alpha) const { return _threshold >= 1.0f || alpha > _threshold; }

    // At 0.5, an alpha of 0.5 leaves no mark and 0.6 does.
    float _threshold;
};

}  // namespace

ClippingNode* ClippingNode::create(Node* stencil) {
    return createAutoreleasedWith<ClippingNode>([&](ClippingNode* node) { return node->init(stencil); });
}

ClippingNode::~ClippingNode() = default;

bool ClippingNode::init() {
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    // Setting the same stencil again must not make it exit and enter.
    if (_stencil.get() == stencil) return;
    // The old stencil exits while _stencil still holds it, as the assignment may drop its last
    // reference.
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    _stencil = stencil;
    if (_stencil && _running) _stencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // The check keeps a stencil that is already running from entering twice.
    if (_stencil && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    // Leaves in the reverse of the entering order, stencil before node.
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

ClipRegion ClippingNode::makeClipRegion(const AffineTransform& nodeToWorld) const {
    ClipRegion region;
    region.inverted = _inverted;
    region.alphaThreshold = _alphaThreshold;
    if (!_stencil || !_stencil->isVisible()) return region;
    StencilCapture capture(_alphaThreshold);
    // Visited under this node's transform, so the stencil's own position counts in this node's
    // space.
    _stencil->visit(&capture, nodeToWorld);
    region.polygons = std::move(capture.polygons);
    return region;
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!_visible || !renderer) return;
    // Needed for the stencil only; Node::visit gets parentToWorld because it applies this node's
    // transform itself.
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    ClipRegion region = makeClipRegion(toWorld);
    if (region.polygons.empty()) {
        // Nothing marked the stencil: all of the content lies outside it.
        if (_inverted) Node::visit(renderer, parentToWorld);
        return;
    }
    renderer->pushClipRegion(region);
    Node::visit(renderer, parentToWorld);
    // Must pair with the push above, or the clip would reach nodes drawn later.
    renderer->popClipRegion();
}

}  // namespace engine
