#pragma once

#include <vector>

#include "engine/nodes/Node.h"

namespace engine {

// Layers that scroll at their own speeds. Each child has a ratio and an offset; with P the
// parallax node's position in the scene (its own position plus those of all its ancestors,
// without their scale or rotation), a child's position in the parallax node is
//
//     offset + (ratio - 1) * P        (per axis)
//
// so that in the scene it sits at offset + ratio * P: when the parallax node, or anything that
// carries it, moves by d, the child moves by ratio * d. Ratio (1, 1) moves with the node,
// (0, 0) stays fixed on screen.
//
// Positions are brought up to date when the node or a child is added or moved, every frame,
// and before drawing. A child added with the plain addChild gets ratio (1, 1) and its current
// position as offset.
class ParallaxNode : public Node {
public:
    struct Layer {
        Node* child = nullptr;
        Vec2 ratio;
        Vec2 offset;
    };

    ENGINE_CREATE_FUNC(ParallaxNode)
    bool init() override;

    void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Null when the node is not a child of this one.
    const Layer* getLayer(const Node* child) const;
    const std::vector<Layer>& getLayers() const { return _layers; }
    // P in the formula above.
    Vec2 getScenePosition() const;
    void updateChildPositions();

    using Node::setPosition;
    void setPosition(const Vec2& position) override;
    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

public:
    ParallaxNode() = default;

private:
    void track(Node* child, const Vec2& ratio, const Vec2& offset);

    std::vector<Layer> _layers;
};

}  // namespace engine
