/*
 * Lays out and draws a straight chain and supplies the arithmetic for sliding along it. draw
 * places the links that cut works out; clamp and pointAlong keep no state, so the caller holds the
 * distance and direction.
 */
#include "objects/TrapChain.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

namespace TrapChain {

Links cut(int length, int linkWidth) {
    Links links;
    if (length <= 0 || linkWidth < 1) return links;
    const int remainder = length % linkWidth;
    // For 250 px and 40 px links the remainder is 10: 6 + 1 = 7 links, starting at -2, since 10 /
    // 4 is an integer division.
    links.count = std::min(length / linkWidth + (remainder >= 1 ? 1 : 0), kMaxLinks);
    links.firstX = remainder == 0 ? 0.0f : -static_cast<float>(remainder / 4);
    return links;
}

engine::Node* draw(engine::Node* trapNode, int length) {
    if (!trapNode || !trapNode->getParent()) return nullptr;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kLinkFrame);
    if (!frame) return nullptr;
    const int linkWidth = static_cast<int>(frame->getOriginalSize().width);
    const Links links = cut(length, linkWidth);
    if (links.count == 0) return nullptr;
    engine::Node* holder = engine::Node::create();
    if (!holder) return nullptr;
    holder->setPosition(trapNode->getPosition());
    holder->setRotation(trapNode->getRotation());
    for (int k = 0; k < links.count; ++k) {
        engine::Sprite* link = engine::Sprite::createWithSpriteFrame(frame);
        if (!link) continue;
        // Anchored at the left edge, so that k * linkWidth sets each link against the one before.
        link->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        link->setPosition(links.firstX + static_cast<float>(k * linkWidth), 0.0f);
        holder->addChild(link);
    }
    trapNode->getParent()->addChild(holder, trapNode->getLocalZOrder());
    return holder;
}

float clamp(float distance, float travel, int& direction) {
    // Only a distance past an end turns the direction; one exactly on it passes unchanged.
    if (distance > travel) {
        direction = -1;
        return travel;
    }
    if (distance < 0.0f) {
        direction = 1;
        return 0.0f;
    }
    return distance;
}

engine::Vec2 pointAlong(const engine::Vec2& origin, float distance, float rotation) {
    // Nodes turn clockwise while cos and sin take counter-clockwise angles, hence the minus: 50 px
    // at 90 degrees goes 50 px down.
    const float radians = -rotation * 3.14159265358979f / 180.0f;
    return origin + engine::Vec2(distance * std::cos(radians), distance * std::sin(radians));
}

}  // namespace TrapChain
