#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// The straight chain the chain-riding traps slide along, and their slide.
namespace TrapChain {

constexpr const char* kLinkFrame = "chain_link";
// A chain longer than this many links is cut: a map with an absurd length must not build a
// million sprites.
constexpr int kMaxLinks = 2048;

// How a chain of `length` px is cut into links of `linkWidth` px: whole links, and one more for a
// remainder, the chain drawn from a quarter of that remainder before the start.
struct Links {
    int count = 0;
    float firstX = 0.0f;
};
Links cut(int length, int linkWidth);

// Draws the chain on a holder placed and turned as the trap's node is, in the trap's parent, so
// that it stays while the trap slides. Null, and nothing drawn, without the "chain_link" frame, a
// frame under 1 px wide, a chain without length or a node without a parent.
engine::Node* draw(engine::Node* trapNode, int length);

// The distance along a chain of `travel` px, held between its ends; reaching an end turns the
// direction back.
float clamp(float distance, float travel, int& direction);

// The point `distance` px from `origin` along a chain drawn turned by `rotation` degrees
// clockwise: to the right for 0, downwards for 90.
engine::Vec2 pointAlong(const engine::Vec2& origin, float distance, float rotation);

}  // namespace TrapChain
