/*
 * Records where a moving node has been and builds a fading triangle strip through those points.
 * Setting a position marks the head as valid; each update then ages the history, drops expired
 * points and may append the head, and draw turns what remains into a mesh. Points are stored in
 * the parent's space, oldest first, and makeRibbon relies on that order for its texture direction
 * and segment joins. Nothing is drawn until two points exist.
 */
#include "engine/nodes/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "engine/textures/TextureCache.h"

namespace engine {

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float stroke, const Color3B& color,
                                   const std::string& textureFile) {
    return createAutoreleasedWith<MotionStreak>(
        [&](MotionStreak* s) { return s->initWithFade(fadeTime, minSegment, stroke, color, textureFile); });
}

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float stroke, const Color3B& color,
                                   Texture2D* texture) {
    return createAutoreleasedWith<MotionStreak>(
        [&](MotionStreak* s) { return s->initWithFade(fadeTime, minSegment, stroke, color, texture); });
}

bool MotionStreak::initWithFade(float fadeTime, float minSegment, float stroke, const Color3B& color,
                                const std::string& textureFile) {
    // An empty name skips the cache and leads to an untextured ribbon.
    Texture2D* texture =
        textureFile.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(textureFile);
    return initWithFade(fadeTime, minSegment, stroke, color, texture);
}

bool MotionStreak::initWithFade(float fadeTime, float minSegment, float stroke, const Color3B& color,
                                Texture2D* texture) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives; the
    // fade time is later a divisor in makeRibbon.
    if (!(fadeTime > 0.0f) || !Node::init()) return false;
    // The ribbon lives in the parent's space, so the streak's own transform stays neutral.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ZERO);
    _fadeTime = fadeTime;
    // At zero the distance test in update passes even for a head that stands still, so a point is
    // added every frame.
    _minSegment = std::max(0.0f, minSegment);
    _stroke = stroke;
    _texture = texture;
    setColor(color);
    // The history never holds more than the fade's points and the new head: a streak's frames
    // then never grow it. Very long fades take their room as they go.
    constexpr std::size_t kMostPointsReserved = 1024;
    // The extra place is there because update appends before it trims. A one-second fade allows 62
    // points, so 63 places are reserved.
    _points.reserve(std::min(maxPoints() + 1, kMostPointsReserved));
    scheduleUpdate();
    return true;
}

void MotionStreak::restart() {
    _points.clear();
    _startingPositionInitialized = false;
    // The flag is cleared by unscheduleUpdate, which cleanup calls; a streak that was never
    // cleaned up keeps its existing schedule.
    if (!_updateScheduled) scheduleUpdate();
}

// Any position set through here counts as a start, even one equal to the current position.
void MotionStreak::setPosition(const Vec2& position) {
    _startingPositionInitialized = true;
    Node::setPosition(position);
}

// About one point per frame at 60 frames a second for the whole fade, plus the two ends.
std::size_t MotionStreak::maxPoints() const {
    // Two vertices a point must stay within the mesh's 16-bit indices.
    return std::min<std::size_t>(static_cast<std::size_t>(_fadeTime * 60.0f) + 2, 30000);
}

void MotionStreak::update(float dt) {
    if (!_startingPositionInitialized) return;
    // Ageing comes before the append, so a new head starts at age 0. With a fade of 0.5 and steps
    // of 0.125, a point is dropped on the fourth update after it was added.
    for (Point& point : _points) point.age += dt;
    std::erase_if(_points, [this](const Point& point) { return point.age >= _fadeTime; });

    const Vec2 head = getPosition();
    // Distance is measured from the last recorded point, not from the last frame, so slow movement
    // adds up. With a minimum of 3 and a head moving 1 a frame in a straight line, every third
    // frame records a point. The empty test must come first, since back() needs an element.
    const bool moved = _points.empty() || _points.back().position.distance(head) >= _minSegment;
    if (moved) _points.push_back({head, 0.0f});
    // Keeps the newest points by cutting from the front, which holds the oldest.
    if (_points.size() > maxPoints())
        _points.erase(_points.begin(), _points.end() - static_cast<long>(maxPoints()));
}

// Emits two vertices per point, one on either side of the path, and joins neighbouring pairs with
// two triangles. With fewer than two points it returns the texture and blend settings with no
// geometry.
TexturedTriangles MotionStreak::makeRibbon(const AffineTransform& parentToWorld) const {
    TexturedTriangles ribbon;
    ribbon.blend = _blendFunc;
    ribbon.globalZ = _globalZOrder;
    if (_texture) {
        ribbon.texturePath = _texture->getPath();
        ribbon.textureSize = _texture->getContentSizeInPixels();
    }
    const std::size_t count = _points.size();
    if (count < 2) return ribbon;
    const Color3B color = getDisplayedColor();
    const float opacity = static_cast<float>(getDisplayedOpacity());
    const float half = _stroke * 0.5f;
    for (std::size_t i = 0; i < count; ++i) {
        // The ribbon's side direction at each point follows the neighbouring segment(s).
        const Vec2 before = _points[i == 0 ? 0 : i - 1].position;
        const Vec2 after = _points[i + 1 < count ? i + 1 : i].position;
        // An end point has one neighbour and uses itself for the missing one, so its direction
        // comes from a single segment.
        const Vec2 along = (after - before).getNormalized();
        // A quarter turn of the direction, scaled to half the stroke. For a stroke of 4 heading
        // along (1, 0), side is (0, 2), so a point at (10, 5) gives (10, 7) and (10, 3).
        const Vec2 side(-along.y * half, along.x * half);
        const Vec2 center = _points[i].position;
        ribbon.positions.push_back(parentToWorld.apply(center + side));
        ribbon.positions.push_back(parentToWorld.apply(center - side));
        // Runs from 0 at the oldest point to 1 at the newest, by index and not by distance, so the
        // texture stretches once over the whole ribbon. The early return keeps the divisor at 1 or
        // more.
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        ribbon.texCoords.emplace_back(0.0f, t * ribbon.textureSize.height);
        ribbon.texCoords.emplace_back(ribbon.textureSize.width, t * ribbon.textureSize.height);
        // Opacity falls linearly with age: at opacity 200, a point a quarter of the way through
        // its fade has life 0.75 and alpha 150.
        const float life = std::clamp(1.0f - _points[i].age / _fadeTime, 0.0f, 1.0f);
        const Color4B vertexColor(color, static_cast<std::uint8_t>(std::lround(opacity * life)));
        ribbon.colors.push_back(vertexColor);
        ribbon.colors.push_back(vertexColor);
        if (i + 1 < count) {
            // Point i owns vertices 2i and 2i+1. For i = 1 the triangles are 2, 3, 4 and 3, 5, 4,
            // sharing the edge between 3 and 4. The last point starts no segment.
            const auto base = static_cast<std::uint16_t>(i * 2);
            ribbon.indices.insert(
                ribbon.indices.end(),
                {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                 static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 3),
                 static_cast<std::uint16_t>(base + 2)});
        }
    }
    return ribbon;
}

void MotionStreak::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || _points.size() < 2) return;
    // nodeToWorld is the parent's transform times this node's own, as built in Node::visit;
    // multiplying by the inverse on the right cancels the node's part and leaves the parent's.
    renderer->drawTriangles(makeRibbon(nodeToWorld * getNodeToParentTransform().inverted()));
}

}  // namespace engine
