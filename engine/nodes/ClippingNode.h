#pragma once

#include "engine/base/RefPtr.h"
#include "engine/director/Renderer.h"
#include "engine/nodes/Node.h"

namespace engine {

// Shows its children only where its stencil draws (or, inverted, only where it does not).
// The stencil is a node of its own, placed in the clipping node's space but not one of its
// children; it enters and leaves the scene with the clipping node.
//
// The clip is what the stencil would draw, as world-space polygons: a sprite's quad, a draw
// node's shapes, a label's box. With an alpha threshold below 1, shapes no more opaque than the
// threshold leave no mark (a sprite's quad always does; its pixels are the backend's to test).
// Without a stencil, or with an invisible one, nothing is shown, or everything when inverted.
class ClippingNode : public Node {
public:
    ENGINE_CREATE_FUNC(ClippingNode)
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    bool init() override;
    bool init(Node* stencil);

    Node* getStencil() const { return _stencil.get(); }
    void setStencil(Node* stencil);
    bool hasContent() const { return getChildrenCount() > 0; }
    // 1 (the default) counts every drawn stencil pixel.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    // The clip as it would be pushed now, from the stencil under the given transform of this node.
    ClipRegion makeClipRegion(const AffineTransform& nodeToWorld) const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

public:
    ClippingNode() = default;

private:
    RefPtr<Node> _stencil;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
};

}  // namespace engine
