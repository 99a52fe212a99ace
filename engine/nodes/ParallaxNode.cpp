/*
 * Scrolls children at different speeds by keeping a list of layers beside the node's child list
 * and computing each child's position from it. Adding attaches the child first and then records
 * its layer; removing drops the layer first and then detaches. Moving the node, the frame update
 * and the visit before drawing share one recalculation, so a position set directly on a tracked
 * child is overwritten the next time it runs.
 */
#include "engine/nodes/ParallaxNode.h"

#include <algorithm>

namespace engine {

bool ParallaxNode::init() {
    if (!Node::init()) return false;
    // Ancestors move without telling their children, so the layers follow every frame.
    scheduleUpdate();
    return true;
}

void ParallaxNode::track(Node* child, const Vec2& ratio, const Vec2& offset) {
    _layers.push_back({child, ratio, offset});
    updateChildPositions();
}

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
    // Checked here because Node::addChild reports no result: tracking a child that belongs
    // elsewhere would move another parent's node.
    if (!child || child->getParent()) return;
    Node::addChild(child, localZOrder);
    track(child, ratio, offset);
}

void ParallaxNode::addChild(Node* child) {
    if (child) addChild(child, child->getLocalZOrder());
}

void ParallaxNode::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, Vec2(1, 1), child->getPosition());
}

void ParallaxNode::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child->getParent()) return;
    Node::addChild(child, localZOrder, tag);
    track(child, Vec2(1, 1), child->getPosition());
}

void ParallaxNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->getParent()) return;
    Node::addChild(child, localZOrder, name);
    track(child, Vec2(1, 1), child->getPosition());
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    // The layer holds a plain pointer, so it goes before the detach, which may release the child.
    std::erase_if(_layers, [child](const Layer& layer) { return layer.child == child; });
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    _layers.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

const ParallaxNode::Layer* ParallaxNode::getLayer(const Node* child) const {
    auto found = std::find_if(_layers.begin(), _layers.end(),
                              [child](const Layer& layer) { return layer.child == child; });
    return found == _layers.end() ? nullptr : &*found;
}

Vec2 ParallaxNode::getScenePosition() const {
    Vec2 position = getPosition();
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        position += ancestor->getPosition();
    }
    return position;
}

void ParallaxNode::updateChildPositions() {
    const Vec2 p = getScenePosition();
    for (const Layer& layer : _layers) {
        // With ratio 0.5, offset 10 and P 100 on one axis, the child is placed at 10 - 0.5 * 100 =
        // -40, which puts it at 60 in the scene.
        layer.child->setPosition(Vec2(layer.offset.x + (layer.ratio.x - 1.0f) * p.x,
                                      layer.offset.y + (layer.ratio.y - 1.0f) * p.y));
    }
}

void ParallaxNode::setPosition(const Vec2& position) {
    Node::setPosition(position);
    updateChildPositions();
}

void ParallaxNode::update(float) {
    updateChildPositions();
}

void ParallaxNode::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    updateChildPositions();
    Node::visit(renderer, parentToWorld);
}

}  // namespace engine
