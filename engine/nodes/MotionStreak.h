#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/director/Renderer.h"
#include "engine/nodes/Node.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// A fading ribbon behind a moving point. The streak's position is the head of the ribbon, in
// its parent's space; each frame the head is added to the history when it has moved at least
// the minimum segment from the last point, and points older than the fade time are dropped.
// The ribbon is drawn in the parent's space (the streak's own scale and rotation do not apply),
// `stroke` wide, fading from the head to the tail.
//
// A texture that cannot be read leaves the ribbon untextured. Frames stop while the streak is
// paused or off the scene.
class MotionStreak : public Node {
public:
    struct Point {
        Vec2 position;  // parent space
        float age = 0.0f;
    };

    // Null for a fade time of 0 or less.
    static MotionStreak* create(float fadeTime, float minSegment, float stroke, const Color3B& color,
                                const std::string& textureFile);
    static MotionStreak* create(float fadeTime, float minSegment, float stroke, const Color3B& color,
                                Texture2D* texture);
    bool initWithFade(float fadeTime, float minSegment, float stroke, const Color3B& color,
                      const std::string& textureFile);
    bool initWithFade(float fadeTime, float minSegment, float stroke, const Color3B& color,
                      Texture2D* texture);

    // Oldest first.
    const std::vector<Point>& getPoints() const { return _points; }
    // Forgets the history; the ribbon starts again from the next frame's head.
    void reset() { _points.clear(); }
    // Back to the state a new streak starts in, for a streak that is kept to be shown again (the
    // trail of a projectile made over an old one): no history, no head until a position is set,
    // and its frames scheduled again when a cleanup (a removal from its parent) stopped them. The
    // fade, segment, stroke, texture, colour and blend stay; the streak then draws as a new one
    // made with them would.
    void restart();
    void tintWithColor(const Color3B& color) { setColor(color); }

    float getFadeTime() const { return _fadeTime; }
    float getMinSegment() const { return _minSegment; }
    float getStroke() const { return _stroke; }
    void setStroke(float stroke) { _stroke = stroke; }
    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    bool isFastMode() const { return _fastMode; }
    // Until a position is set, no point is recorded.
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool initialized) { _startingPositionInitialized = initialized; }

    using Node::setPosition;
    void setPosition(const Vec2& position) override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
    // The ribbon's mesh in world space for a given transform of the parent.
    TexturedTriangles makeRibbon(const AffineTransform& parentToWorld) const;

public:
    MotionStreak() = default;

private:
    std::size_t maxPoints() const;

    float _fadeTime = 0.0f;
    float _minSegment = 0.0f;
    float _stroke = 0.0f;
    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    std::vector<Point> _points;
};

}  // namespace engine
