#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"

namespace engine {

// Shows part of a sprite by a percentage (clamped to 0..100).
//
// RADIAL: a sector around the midpoint (fractions of the size), starting straight up and
// sweeping clockwise by percentage x 3.6 degrees; reversed, it sweeps counter-clockwise.
// BAR: a rectangle that grows from the midpoint; along each axis it covers
// (1 - rate) + rate x percentage / 100 of the size, where rate is the bar change rate (0: the
// axis is always whole, 1: it follows the percentage), placed around the midpoint and moved
// inside the sprite. Reversed, it grows from the mirrored midpoint (the other end).
//
// The timer takes its content size from the sprite; the sprite itself is not a child.
class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // A null sprite gives a timer that shows nothing.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    void setType(Type type) { _type = type; }
    bool isReverseDirection() const { return _reverseDirection; }
    void setReverseDirection(bool reverse) { _reverseDirection = reverse; }
    void setReverseProgress(bool reverse) { _reverseDirection = reverse; }
    float getPercentage() const { return _percentage; }
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite.get(); }
    void setSprite(Sprite* sprite);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setBarChangeRate(const Vec2& rate);

    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;

    // The part shown, in node space: a rectangle's four corners (BAR) or the centre followed by
    // the sector's outline (RADIAL); empty at 0 percent.
    std::vector<Vec2> getVisiblePolygon() const;

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

public:
    ProgressTimer() = default;

private:
    std::vector<Vec2> barPolygon() const;
    std::vector<Vec2> radialPolygon() const;
    // The texture pixel under a point of the node.
    Vec2 texturePixelAt(const Vec2& point) const;

    RefPtr<Sprite> _sprite;
    Type _type = Type::RADIAL;
    float _percentage = 0.0f;
    Vec2 _midpoint = Vec2(0.5f, 0.5f);
    Vec2 _barChangeRate = Vec2(1.0f, 1.0f);
    bool _reverseDirection = false;
};

}  // namespace engine
