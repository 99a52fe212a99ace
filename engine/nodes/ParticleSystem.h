#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/director/Renderer.h"
#include "engine/nodes/Node.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// An emitter of short-lived textured particles, simulated headless so that its state (active,
// how many particles live, where they are) means what it says.
//
// Emission: while active, `emissionRate` particles a second (the file's total divided by the
// particle life unless given), never more than the total alive at once. The system stops
// itself once it has run for `duration` seconds (-1: never). Each particle lives `life` +/-
// `lifeVar` seconds. Frames stop while the node is paused or off the scene. With auto-remove,
// a stopped system removes itself from its parent once its last particle has died.
//
// Position types: FREE particles stay where they were emitted in the world when the emitter
// moves; RELATIVE ones stay put in the emitter's parent; GROUPED ones move with the emitter.
//
// Randomness comes from the system's own generator, so particles never shift the draws the
// game makes from the shared random engine.
class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;

    struct Particle {
        Vec2 position;       // from the emitter, node space
        Vec2 startPosition;  // where the emitter was at emission (FREE: world, RELATIVE: parent)
        Color4F color;
        Color4F deltaColor;
        float size = 0.0f;
        float deltaSize = 0.0f;
        float rotation = 0.0f;
        float deltaRotation = 0.0f;
        float timeToLive = 0.0f;
        // gravity mode
        Vec2 direction;
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        // radius mode
        float angle = 0.0f;
        float degreesPerSecond = 0.0f;
        float radius = 0.0f;
        float deltaRadius = 0.0f;
    };

    // Null when the file is missing or not a particle description.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int count);

    bool init() override { return initWithTotalParticles(150); }
    bool initWithFile(const std::string& plistFile);
    // `folder` (ending in '/', or empty) is where the texture is looked for first.
    bool initWithDictionary(const ValueMap& dictionary, const std::string& folder);
    bool initWithTotalParticles(int count);

    // ---- running
    void stopSystem();
    // Starts again from nothing: no particle, the duration counted from now.
    void resetSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return static_cast<int>(_particles.size()) >= _totalParticles; }
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& getParticles() const { return _particles; }
    float getElapsed() const { return _elapsed; }
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    // ---- emitter
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    int getTotalParticles() const { return _totalParticles; }
    // Fewer than are alive drops the newest.
    void setTotalParticles(int count);
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    Mode getEmitterMode() const { return _mode; }
    void setEmitterMode(Mode mode) { _mode = mode; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getPosVar() const { return _positionVar; }
    void setPosVar(const Vec2& variance) { _positionVar = variance; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float variance) { _lifeVar = variance; }
    // Degrees, counter-clockwise from +x.
    float getAngle() const { return _angle; }
    void setAngle(float degrees) { _angle = degrees; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float degrees) { _angleVar = degrees; }

    // ---- gravity mode
    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    float getSpeedVar() const { return _speedVar; }
    void setSpeedVar(float variance) { _speedVar = variance; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccel(float accel) { _radialAccel = accel; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    void setRadialAccelVar(float variance) { _radialAccelVar = variance; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccel(float accel) { _tangentialAccel = accel; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    void setTangentialAccelVar(float variance) { _tangentialAccelVar = variance; }
    bool getRotationIsDir() const { return _rotationIsDir; }
    void setRotationIsDir(bool rotationIsDir) { _rotationIsDir = rotationIsDir; }

    // ---- radius mode
    float getStartRadius() const { return _startRadius; }
    void setStartRadius(float radius) { _startRadius = radius; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    void setStartRadiusVar(float variance) { _startRadiusVar = variance; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadius(float radius) { _endRadius = radius; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    void setEndRadiusVar(float variance) { _endRadiusVar = variance; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
    void setRotatePerSecondVar(float degrees) { _rotatePerSecondVar = degrees; }

    // ---- look
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float size) { _startSizeVar = size; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float size) { _endSizeVar = size; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float degrees) { _startSpin = degrees; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float degrees) { _startSpinVar = degrees; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float degrees) { _endSpin = degrees; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float degrees) { _endSpinVar = degrees; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    bool isBlendAdditive() const {
        return _blendFunc.src == blend::SRC_ALPHA && _blendFunc.dst == blend::ONE;
    }
    void setBlendAdditive(bool additive);
    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    // The texture name as the file gives it (the image may be missing).
    const std::string& getTextureFileName() const { return _textureFileName; }
    // The file the system was read from, full path ("" when made in code).
    const std::string& getPlistFile() const { return _plistFile; }

    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
    // One quad per live particle, as draw() emits them.
    std::vector<TexturedQuad> makeQuads(const AffineTransform& nodeToWorld) const;

public:
    ParticleSystem();

protected:
    float random11();
    void addParticle();
    void stepParticle(Particle& particle, float dt) const;
    Vec2 currentEmitterPosition() const;

    std::minstd_rand _random;
    std::vector<Particle> _particles;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0.0f;
    float _emitCounter = 0.0f;

    float _duration = DURATION_INFINITY;
    int _totalParticles = 0;
    float _emissionRate = 0.0f;
    Mode _mode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    Vec2 _sourcePosition;
    Vec2 _positionVar;
    float _life = 0.0f, _lifeVar = 0.0f;
    float _angle = 0.0f, _angleVar = 0.0f;

    Vec2 _gravity;
    float _speed = 0.0f, _speedVar = 0.0f;
    float _radialAccel = 0.0f, _radialAccelVar = 0.0f;
    float _tangentialAccel = 0.0f, _tangentialAccelVar = 0.0f;
    bool _rotationIsDir = false;

    float _startRadius = 0.0f, _startRadiusVar = 0.0f;
    float _endRadius = 0.0f, _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f, _rotatePerSecondVar = 0.0f;

    Color4F _startColor, _startColorVar = Color4F(0, 0, 0, 0);
    Color4F _endColor, _endColorVar = Color4F(0, 0, 0, 0);
    float _startSize = 0.0f, _startSizeVar = 0.0f;
    float _endSize = 0.0f, _endSizeVar = 0.0f;
    float _startSpin = 0.0f, _startSpinVar = 0.0f;
    float _endSpin = 0.0f, _endSpinVar = 0.0f;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<Texture2D> _texture;
    std::string _textureFileName;
    std::string _plistFile;
};

}  // namespace engine
