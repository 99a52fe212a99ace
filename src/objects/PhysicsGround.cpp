#include "objects/PhysicsGround.h"

#include <algorithm>
#include <cmath>

#include "app/GlobalInitFunction.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "objects/PlayerBulletPhysics.h"
#include "progression/Commons.h"
#include "progression/StageManager.h"
#include "world/ConfigComponent.h"
#include "world/HitInfo.h"
#include "world/ObjectManager.h"
#include "world/PhysicsCategory.h"
#include "world/SoundTargetComponent.h"
#include "world/TiledMapInfo.h"

namespace {

const GlobalInitFunction registerGround([] {
    ObjectManager::addNewObjectHandler(PhysicsGround::kType, createMapObject<PhysicsGround>);
});

constexpr const char* kGroundFrame = "ground";
constexpr const char* kGroundFile = "ground.png";
constexpr const char* kIceFrame = "slippery_ice";
constexpr const char* kIceFile = "slippery_ice.png";
const engine::Color3B kGroundTint(0, 7, 9);
constexpr float kIceStep = 32.0f;

// A sprite of the frame when it is loaded, else of the file; null when neither exists.
engine::Sprite* spriteOf(const char* frame, const char* file) {
    if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(frame)) {
        return engine::Sprite::createWithSpriteFrameName(frame);
    }
    return file ? engine::Sprite::create(file) : nullptr;
}

// The height in pixels of the stage map the scene builds, or 0 when there is none.
float stageMapHeight() {
    const bool hardMode = engine::UserDefault::getInstance().getBoolForKey(Commons::kHardModeSetting, false);
    const TiledMapInfo* map = StageManager::getInstance()->getCurrentMap(hardMode);
    return map ? map->getMapSize().height * map->getTileSize().height : 0.0f;
}

// One ice picture per 32 px of a face of that height. Ice above the top of the map is never seen,
// and both heights come from the map file, which may say anything: the count stays within
// PhysicsGround::kMaxIcePerFace and is converted only once it fits an int.
int iceCountOnFace(float faceHeight) {
    const float mapHeight = stageMapHeight();
    if (mapHeight > 0.0f) faceHeight = std::min(faceHeight, mapHeight);
    const float count = faceHeight / kIceStep;
    if (!(count >= 1.0f)) return 0;
    return static_cast<int>(std::min(count, static_cast<float>(PhysicsGround::kMaxIcePerFace)));
}

}  // namespace

PhysicsGround::PhysicsGround() {
    _categoryBits = PhysicsCategory::Ground;
    _maskBits = 0x00F7;  // everything but map objects
    _isSensor = false;
}

void PhysicsGround::lazyInit() {
    ObjectComponent::lazyInit();
    _canDestroy = _config && _config->getBool("is_can_destroy", false);
    // Ground sounds play at the effect volume wherever the ground lies.
    if (auto* sound = getComponent<SoundTargetComponent>(SoundComponent::kName)) sound->setEnableUpdateSoundTarget(false);
}

void PhysicsGround::onUpdate(float) {}

void PhysicsGround::initShapeAndPosition() {
    if (!_config || !_owner) return;
    const engine::Vec2 position = _config->getPosition();
    _size = _config->getSize();
    _owner->setPosition(position + engine::Vec2(_size.width / 2.0f, _size.height / 2.0f));
    updatePhysicsTransform(engine::Vec2::ZERO);

    const engine::Size defaultSize = _config->getDefaultSize();
    if (defaultSize.width > 0.0f && defaultSize.height > 0.0f) {
        initWithSize(defaultSize);
        return;
    }
    const std::vector<engine::Vec2> polygon = _config->getPolygon();
    if (!polygon.empty()) {
        initWithPolygon(polygon);
        return;
    }
    initWithSize(_config->getSizeTileMap());
}

void PhysicsGround::initWithSize(const engine::Size& size) {
    addBoxShape(size.width, size.height, engine::Vec2::ZERO, 0.0f);
    applyGroundFriction();
    _size = size;
    initImage();
}

void PhysicsGround::initWithPolygon(const std::vector<engine::Vec2>& points) {
    _polygon = points;
    initImage(_polygon);
    // Box2D would take a concave outline as its hull, and refuses too few or too many points.
    if (!isConvexOutline(_polygon) || !addPolygonShape(_polygon)) {
        engine::log::warning(engine::log::format("ground %d: its polygon cannot be a body (%zu points)",
                                                 _config ? _config->getId() : -1, _polygon.size()));
        return;
    }
    applyGroundFriction();
}

bool PhysicsGround::isConvexOutline(const std::vector<engine::Vec2>& points) {
    if (points.size() < 3 || points.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
    int turn = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const engine::Vec2& a = points[i];
        const engine::Vec2& b = points[(i + 1) % points.size()];
        const engine::Vec2& c = points[(i + 2) % points.size()];
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (cross == 0.0f) continue;  // a point on a straight edge
        const int sign = cross > 0.0f ? 1 : -1;
        if (turn != 0 && sign != turn) return false;
        turn = sign;
    }
    return turn != 0;
}

void PhysicsGround::applyGroundFriction() {
    changeWhenUnlocked([this] {
        if (!_body) return;
        for (b2Fixture* fixture = _body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            fixture->SetFriction(kFriction);
        }
    });
}

// ---- pictures

void PhysicsGround::initImage() {
    _slipperySide = _config ? _config->getInt("slippery_side", kNoIce) : kNoIce;
    // The left boundary wall lies off the map and shows nothing.
    if (!_owner || _owner->getPositionX() < 0.0f) return;
    _image = spriteOf(kGroundFrame, kGroundFile);
    if (_image) {
        _image->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        _image->setColor(kGroundTint);
        _image->setOpacity(255);
        _owner->addChild(_image);
        setImageScale(engine::Size(_size.width + 2.0f, _size.height + 2.0f));
    }
    initIceFaces();
}

void PhysicsGround::initIceFaces() {
    switch (_slipperySide) {
        case kIceRight: initSlipperySideImage(true); break;
        case kIceLeft: initSlipperySideImage(false); break;
        case kIceBoth:
            initSlipperySideImage(true);
            initSlipperySideImage(false);
            break;
        default: break;
    }
}

void PhysicsGround::initSlipperySideImage(bool rightFace) {
    if (!_owner) return;
    const int count = iceCountOnFace(_size.height);
    const float x = rightFace ? _size.width / 2.0f + 4.0f : -(_size.width / 2.0f + 4.0f);
    for (int i = 0; i < count; ++i) {
        engine::Sprite* ice = spriteOf(kIceFrame, kIceFile);
        if (!ice) return;
        if (!rightFace) ice->setScaleX(-1.0f);
        ice->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        ice->setPosition(engine::Vec2(x, static_cast<float>(i) * kIceStep - _size.height / 2.0f));
        _owner->addChild(ice);
    }
}

void PhysicsGround::initImage(std::vector<engine::Vec2>& points) {
    if (!_owner) return;
    // 1. The outline as given is the stencil.
    const std::vector<engine::Vec2> outline = points;
    // 2. Bounds over the points and the node's origin.
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    for (const engine::Vec2& point : points) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    _size = engine::Size(std::fabs(maxX) + std::fabs(minX), std::fabs(maxY) + std::fabs(minY));
    const engine::Vec2 center((maxX + minX) / 2.0f, (maxY + minY) / 2.0f);
    // 3. The body's outline reaches 1 px beyond the picture's on each axis.
    for (engine::Vec2& point : points) {
        point.x += point.x > center.x ? 1.0f : -1.0f;
        point.y += point.y > center.y ? 1.0f : -1.0f;
    }
    // 4. The picture shows only inside the outline.
    engine::DrawNode* stencil = engine::DrawNode::create(2.0f);
    engine::ClippingNode* clip = stencil ? engine::ClippingNode::create(stencil) : nullptr;
    if (!clip) return;
    const engine::Color4F clear(0.0f, 0.0f, 0.0f, 0.0f);
    stencil->drawPolygon(outline, clear, 0.0f, clear);
    _owner->addChild(clip);
    // 5. Without the frame a polygon ground has no picture.
    if (!engine::SpriteFrameCache::getInstance().hasSpriteFrame(kGroundFrame)) return;
    _image = engine::Sprite::createWithSpriteFrameName(kGroundFrame);
    if (!_image) return;
    _image->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _image->setColor(kGroundTint);
    _image->setOpacity(255);
    clip->addChild(_image);
    setImageScale(engine::Size(_size.width + 2.0f, _size.height + 2.0f));
    _image->setPosition(center);
}

void PhysicsGround::setImageScale(const engine::Size& size) {
    if (!_image || (size.width == 0.0f && size.height == 0.0f)) return;
    const engine::Size& content = _image->getContentSize();
    if (content.width <= 0.0f || content.height <= 0.0f) return;
    _image->setScaleX(size.width / content.width);
    _image->setScaleY(size.height / content.height);
}

// ---- moving and carrying

void PhysicsGround::setBodyTransform(const engine::Vec2& position, float degrees) {
    if (!_body) return;
    const engine::Vec2 old = getPosition();
    PhysicsComponent::setBodyTransform(position, degrees);
    const engine::Vec2 delta = position - old;
    for (b2ContactEdge* edge = _body->GetContactList(); edge; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (!contact->IsTouching() || contact->GetManifold()->pointCount <= 0) continue;
        if (getContactManifoldVector(contact).y < 0.5f) continue;  // not lying above
        PhysicsComponent* rider = fromBody(edge->other);
        if (!rider || rider == this) continue;
        // Only what rests on the ground moves with it; a body jumping off or falling on keeps its way.
        if (static_cast<int>(rider->getVelocity().y) != 0) continue;
        rider->setBodyTransform(rider->getPosition() + delta, 0.0f);
        rider->updateNodeTransform(engine::Vec2::ZERO);
    }
}

// ---- weapons

void PhysicsGround::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!other || !(other->GetFilterData().categoryBits & PhysicsCategory::PlayerAttack)) return;
    if (_sound) _sound->playSound(kImpactSound, false);
    if (!_canDestroy || !_owner) return;
    auto* weapon = dynamic_cast<PlayerBulletPhysics*>(fromBody(other->GetBody()));
    if (weapon && weapon->getHitInfo().hitType == HitType::ThrownWeapon) {
        _owner->runAction(engine::RemoveSelf::create());
    }
}
