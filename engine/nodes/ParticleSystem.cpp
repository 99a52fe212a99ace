/*
 * Emits, moves and draws short-lived particles from settings read out of a plist dictionary or set
 * on a system created with a bare particle count. Each frame the update emits at the configured
 * rate, checks the duration, ages the particles and erases the dead ones. A particle's random
 * choices are made once at emission and stored as start values and per-second changes, so stepping
 * is plain arithmetic. Drawing turns the living particles into one quad each, placed relative to
 * where the emitter is now.
 */
#include "engine/nodes/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// An absent or null entry gives the fallback, so a file may leave out settings it does not need.
float number(const ValueMap& map, const char* key, float fallback = 0.0f) {
    auto found = map.find(key);
    if (found == map.end() || found->second.isNull()) return fallback;
    return found->second.asFloat();
}

Color4F color(const ValueMap& map, const char* prefix) {
    const std::string p(prefix);
    return Color4F(number(map, (p + "Red").c_str()), number(map, (p + "Green").c_str()),
                   number(map, (p + "Blue").c_str()), number(map, (p + "Alpha").c_str()));
}

float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Gives each system its own random sequence. The multiplier is odd, so seeds do not repeat until
// the 32-bit counter wraps, and the atomic counter keeps them distinct across threads.
std::uint32_t nextSeed() {
    static std::atomic<std::uint32_t> counter{0};
    return 0x9E3779B9u * (counter.fetch_add(1) + 1);
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ParticleSystem::ParticleSystem() : _random(nextSeed()) {}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleasedWith<ParticleSystem>(
        [&](ParticleSystem* s) { return s->initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    return createAutoreleasedWith<ParticleSystem>(
        [&](ParticleSystem* s) { return s->initWithTotalParticles(count); });
}

bool ParticleSystem::initWithTotalParticles(int count) {
    if (count <= 0 || !Node::init()) return false;
    _totalParticles = count;
    _particles.reserve(static_cast<std::size_t>(count));
    _active = true;
    // The emitter sits at its own origin, whatever its content size.
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setIgnoreAnchorPointForPosition(true);
    scheduleUpdate();
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(plistFile);
    if (fullPath.empty()) {
        log::warning("ParticleSystem: '" + plistFile + "' not found");
        return false;
    }
    const ValueMap dictionary = FileUtils::getInstance().getValueMapFromFile(fullPath);
    // A dictionary without maxParticles reads as a total of 0 and is refused here, which is how a
    // plist of another kind is told apart.
    if (!initWithDictionary(dictionary, folderOf(fullPath))) {
        log::warning("ParticleSystem: '" + plistFile + "' is not a particle file");
        return false;
    }
    _plistFile = fullPath;
    return true;
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& folder) {
    const float total = number(d, "maxParticles");
    // Written as a negated comparison so that NaN is refused too. The upper bound keeps the cast
    // within int range and limits the memory reserved up front. The base setup runs before the
    // other settings are read because the emission rate below may need _totalParticles.
    if (!(total >= 1.0f) || total > 1e6f || !initWithTotalParticles(static_cast<int>(total))) return false;

    _angle = number(d, "angle");
    _angleVar = number(d, "angleVariance");
    _duration = number(d, "duration", DURATION_INFINITY);
    _blendFunc.src = static_cast<unsigned>(number(d, "blendFuncSource", static_cast<float>(blend::ONE)));
    _blendFunc.dst = static_cast<unsigned>(
        number(d, "blendFuncDestination", static_cast<float>(blend::ONE_MINUS_SRC_ALPHA)));
    _startColor = color(d, "startColor");
    _startColorVar = color(d, "startColorVariance");
    _endColor = color(d, "finishColor");
    _endColorVar = color(d, "finishColorVariance");
    _startSize = number(d, "startParticleSize");
    _startSizeVar = number(d, "startParticleSizeVariance");
    _endSize = number(d, "finishParticleSize");
    _endSizeVar = number(d, "finishParticleSizeVariance");
    _sourcePosition = Vec2(number(d, "sourcePositionx"), number(d, "sourcePositiony"));
    _positionVar = Vec2(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    _startSpin = number(d, "rotationStart");
    _startSpinVar = number(d, "rotationStartVariance");
    _endSpin = number(d, "rotationEnd");
    _endSpinVar = number(d, "rotationEndVariance");
    // Only type 1 selects radius mode; any other value, or none, means gravity. Both groups of
    // settings are read either way, but addParticle and stepParticle use only the group of the
    // current mode.
    _mode = static_cast<int>(number(d, "emitterType")) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    const int positionType = static_cast<int>(number(d, "positionType"));
    _positionType = positionType == 1   ? PositionType::RELATIVE
                    : positionType == 2 ? PositionType::GROUPED
                                        : PositionType::FREE;

    _gravity = Vec2(number(d, "gravityx"), number(d, "gravityy"));
    _speed = number(d, "speed");
    _speedVar = number(d, "speedVariance");
    _radialAccel = number(d, "radialAcceleration");
    _radialAccelVar = number(d, "radialAccelVariance");
    _tangentialAccel = number(d, "tangentialAcceleration");
    _tangentialAccelVar = number(d, "tangentialAccelVariance");
    _rotationIsDir = number(d, "rotationIsDir") != 0.0f;

    // Particles start at maxRadius and travel towards minRadius, so "max" supplies the start value
    // and "min" the end value.
    _startRadius = number(d, "maxRadius");
    _startRadiusVar = number(d, "maxRadiusVariance");
    _endRadius = number(d, "minRadius");
    _endRadiusVar = number(d, "minRadiusVariance");
    _rotatePerSecond = number(d, "rotatePerSecond");
    _rotatePerSecondVar = number(d, "rotatePerSecondVariance");

    _life = std::max(0.0f, number(d, "particleLifespan"));
    _lifeVar = number(d, "particleLifespanVariance");
    const float rate = number(d, "emissionRate");
    // Without a positive rate, one is derived that keeps about the full count alive: 100 particles
    // living 2 seconds give 50 per second. A zero lifespan gives rate 0, and update then emits
    // nothing.
    _emissionRate = rate > 0.0f ? rate : (_life > 0.0f ? static_cast<float>(_totalParticles) / _life : 0.0f);

    auto name = d.find("textureFileName");
    _textureFileName = name == d.end() ? std::string() : name->second.asString();
    if (!_textureFileName.empty()) {
        FileUtils& files = FileUtils::getInstance();
        std::string path;
        // A texture lying next to the plist wins over one of the same name found through the
        // general file lookup.
        if (!FileUtils::isAbsolutePath(_textureFileName) && files.isFileExist(folder + _textureFileName)) {
            path = folder + _textureFileName;
        } else {
            path = files.fullPathForFilename(_textureFileName);
        }
        if (!path.empty()) _texture = Director::getInstance()->getTextureCache()->addImage(path);
        // A missing texture does not fail the load: the system still runs, and its quads carry the
        // file name as a placeholder label.
        if (!_texture) log::warning("ParticleSystem: texture '" + _textureFileName + "' not found");
    }
    return true;
}

// ---- running

void ParticleSystem::stopSystem() {
    // Ends emission only. Living particles stay in the list and age out through update.
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0.0f;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    // Unlike stopSystem, this drops living particles at once, so the effect restarts from an empty
    // list with its full duration ahead.
    _particles.clear();
}

void ParticleSystem::setTotalParticles(int count) {
    if (count < 0) count = 0;
    _totalParticles = count;
    // New particles are appended and erasing keeps the order, so shrinking cuts off the most
    // recently emitted ones.
    if (static_cast<int>(_particles.size()) > count) _particles.resize(static_cast<std::size_t>(count));
}

void ParticleSystem::setBlendAdditive(bool additive) {
    // Turning additive off selects premultiplied alpha; it does not bring back a blend function
    // loaded from the file.
    _blendFunc = additive ? BlendFunc{blend::SRC_ALPHA, blend::ONE} : BlendFunc::ALPHA_PREMULTIPLIED;
}

float ParticleSystem::random11() {
    // Used as base + variance * random11(), so an angle of 90 with variance 10 falls between 80
    // and 100. Each call advances the generator.
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_random);
}

Vec2 ParticleSystem::currentEmitterPosition() const {
    // The emitter's place in the space that the position type measures in: the world for FREE, the
    // parent for RELATIVE. GROUPED particles need no reference point and get zero. addParticle and
    // makeQuads must both use this function, since their results are subtracted from each other.
    switch (_positionType) {
        case PositionType::FREE:
            return convertToWorldSpace(Vec2::ZERO);
        case PositionType::RELATIVE:
            return getPosition();
        case PositionType::GROUPED:
            break;
    }
    return Vec2::ZERO;
}

void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.0f, _life + _lifeVar * random11());
    p.position = Vec2(_sourcePosition.x + _positionVar.x * random11(),
                      _sourcePosition.y + _positionVar.y * random11());
    p.startPosition = currentEmitterPosition();

    const Color4F start(clamp01(_startColor.r + _startColorVar.r * random11()),
                        clamp01(_startColor.g + _startColorVar.g * random11()),
                        clamp01(_startColor.b + _startColorVar.b * random11()),
                        clamp01(_startColor.a + _startColorVar.a * random11()));
    const Color4F end(clamp01(_endColor.r + _endColorVar.r * random11()),
                      clamp01(_endColor.g + _endColorVar.g * random11()),
                      clamp01(_endColor.b + _endColorVar.b * random11()),
                      clamp01(_endColor.a + _endColorVar.a * random11()));
    // The per-second changes below divide by the lifetime; 1 stands in for a zero lifetime to
    // avoid dividing by zero. Such a particle is erased later in the same update, so its values
    // are not drawn.
    const float life = p.timeToLive > 0.0f ? p.timeToLive : 1.0f;
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);

    p.size = std::max(0.0f, _startSize + _startSizeVar * random11());
    // The special end value means "no change": the particle's own randomised start size is reused,
    // which makes deltaSize 0. The end radius below works the same way.
    const float endSize = _endSize == START_SIZE_EQUAL_TO_END_SIZE
                              ? p.size
                              : std::max(0.0f, _endSize + _endSizeVar * random11());
    p.deltaSize = (endSize - p.size) / life;

    p.rotation = _startSpin + _startSpinVar * random11();
    p.deltaRotation = (_endSpin + _endSpinVar * random11() - p.rotation) / life;

    if (_mode == Mode::GRAVITY) {
        const float angle = degreesToRadians(_angle + _angleVar * random11());
        const float speed = _speed + _speedVar * random11();
        p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * random11();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * random11();
        // Negated because the direction's angle grows counter-clockwise while the rotation is
        // drawn clockwise: a particle heading straight up, at 90 degrees, gets -90.
        if (_rotationIsDir) p.rotation = -radiansToDegrees(p.direction.getAngle());
    } else {
        p.radius = _startRadius + _startRadiusVar * random11();
        const float endRadius = _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS
                                    ? p.radius
                                    : _endRadius + _endRadiusVar * random11();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = degreesToRadians(_angle + _angleVar * random11());
        // Held in radians per second, like angle, so that stepParticle can add it without
        // converting.
        p.degreesPerSecond = degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * random11());
    }
    _particles.push_back(p);
}

void ParticleSystem::stepParticle(Particle& p, float dt) const {
    if (_mode == Mode::GRAVITY) {
        // At the origin there is no outward direction to normalise, so radial and tangential
        // acceleration are both zero there and only gravity acts.
        const Vec2 radial = p.position == Vec2::ZERO ? Vec2::ZERO : p.position.getNormalized();
        // The radial vector turned a quarter counter-clockwise. At (10, 0), with radial
        // acceleration 5 and tangential 2, the sum is (5, 2) before gravity.
        const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
        p.direction += (radial * p.radialAccel + tangential + _gravity) * dt;
        p.position += p.direction * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // The position is rebuilt from angle and radius on every step, so the one chosen at
        // emission does not last in this mode. Angle 0 lies on the left, at (-radius, 0).
        p.position = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    // Clamped because a step can run past the end colour when a frame is long.
    p.color = Color4F(clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                      clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt));
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    // 1. Emit what the rate allows this frame, up to the total.
    if (_active && _emissionRate > 0.0f) {
        const float interval = 1.0f / _emissionRate;
        // Time is banked only while there is room, so a full system does not save up a burst for
        // when particles die.
        if (static_cast<int>(_particles.size()) < _totalParticles) _emitCounter += dt;
        // The remainder carries over to the next frame: at rate 10 the interval is 0.1, so a first
        // step of 0.25 emits two particles and keeps 0.05.
        while (static_cast<int>(_particles.size()) < _totalParticles && _emitCounter > interval) {
            addParticle();
            _emitCounter -= interval;
        }
    }
    // 2. Run out the duration.
    _elapsed += dt;
    // Checked after emission, so the frame in which the duration runs out still emits its share.
    if (_active && _duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();

    // 3. Age and move the particles; the dead go.
    for (Particle& particle : _particles) {
        // Particles emitted in step 1 are aged by the full dt as well, so each has been stepped
        // once before it is first drawn.
        particle.timeToLive -= dt;
        if (particle.timeToLive > 0.0f) stepParticle(particle, dt);
    }
    std::erase_if(_particles, [](const Particle& particle) { return particle.timeToLive <= 0.0f; });

    // 4. A finished system may take itself away.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

// ---- drawing

std::vector<TexturedQuad> ParticleSystem::makeQuads(const AffineTransform& nodeToWorld) const {
    std::vector<TexturedQuad> quads;
    quads.reserve(_particles.size());
    const Vec2 emitter = currentEmitterPosition();
    const float opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
    for (const Particle& p : _particles) {
        // FREE and RELATIVE particles keep their place when the emitter moves away from it.
        const Vec2 at =
            _positionType == PositionType::GROUPED ? p.position : p.position + (p.startPosition - emitter);
        TexturedQuad quad;
        if (_texture) {
            quad.texturePath = _texture->getPath();
            quad.textureSize = _texture->getContentSizeInPixels();
            quad.textureRect = Rect(Vec2::ZERO, quad.textureSize);
        }
        const float half = p.size * 0.5f;
        // Centred on the particle's position, so the rotation below turns it about its middle.
        quad.quad = Rect(-half, -half, p.size, p.size);
        // Read from right to left: rotate about the particle's centre, move to its place in the
        // node, then apply the node's own transform.
        quad.nodeToWorld = nodeToWorld * AffineTransform::translation(at.x, at.y) *
                           AffineTransform::rotationClockwise(p.rotation);
        // The node's opacity scales alpha only: a particle alpha of 0.8 at displayed opacity 51
        // becomes 0.16.
        quad.color = Color4B(Color4F(p.color.r, p.color.g, p.color.b, p.color.a * opacity));
        quad.blend = _blendFunc;
        quad.globalZ = _globalZOrder;
        quad.placeholderLabel = _textureFileName;
        quads.push_back(std::move(quad));
    }
    return quads;
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer) return;
    for (const TexturedQuad& quad : makeQuads(nodeToWorld)) renderer->drawQuad(quad);
}

}  // namespace engine
