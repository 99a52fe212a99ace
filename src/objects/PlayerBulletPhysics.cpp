/*
 * Carries a thrown weapon from its set-up to its first contact. The setters only store values,
 * which lazyInit then turns into a body, a picture and a trail. After that the body leads: an
 * update copies its place to the node, pulls the trail along and clears both away once the owner
 * has left the screen. A contact delivers the hit record to an enemy, and vanish then ends the
 * flight.
 */
#include "objects/PlayerBulletPhysics.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyState.h"
#include "world/PhysicsCategory.h"

namespace {
constexpr std::uint16_t kBulletMask = 0x010E;  // enemy, ground, object and a bit no body carries
constexpr std::uint16_t kSolidObjectMask = 0x0011;  // wood boxes, trap bodies, levers, shields
}  // namespace

void setUpThrownBody(PhysicsComponent& thrown, float radius, const std::vector<engine::Vec2>& outline,
                     const engine::Vec2& velocity) {
    b2Body* body = thrown.getBody();
    if (!body) return;
    thrown.setBodyType(b2_dynamicBody);
    thrown.setGravityScale(0.0f);
    body->SetBullet(true);
    // The radius starts at -1, so a weapon that was never given one falls through to its outline.
    if (radius > 0.0f) {
        thrown.addCircleShape(radius);
    } else if (!outline.empty()) {
        thrown.addPolygonShape(outline);
    }
    thrown.updatePhysicsTransform(engine::Vec2::ZERO);
    thrown.setVelocity(velocity);
}

std::vector<engine::Vec2> outlineFacing(const std::vector<engine::Vec2>& points, int direction) {
    std::vector<engine::Vec2> outline = points;
    if (direction < 0) {
        // The direction itself is the factor: -1 turns x 12 into -12, while -2 would also stretch
        // it to -24.
        for (engine::Vec2& point : outline) point.x *= static_cast<float>(direction);
    }
    return outline;
}

PlayerBulletPhysics::PlayerBulletPhysics() {
    _categoryBits = PhysicsCategory::PlayerAttack;
    _maskBits = kBulletMask;
    _isSensor = true;
}

void PlayerBulletPhysics::lazyInit() {
    PhysicsComponent::lazyInit();
    // Box2D creates no fixtures while its world is stepping, hence the detour. The lambda reads
    // the members when it runs, not when it is handed over.
    changeWhenUnlocked([this] { setUpThrownBody(*this, _radius, _polygon, _velocity); });
    initImage();
}

void PlayerBulletPhysics::initImage() {
    if (!_owner) return;
    if (!_image.empty() && engine::SpriteFrameCache::getInstance().hasSpriteFrame(_image)) {
        if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(_image)) {
            picture->setScale(_scale);
            _owner->addChild(picture);
            // Only weapons with a circle spin: 200 degrees every 0.05 s is 4000 a second, about 11
            // turns. One with an outline keeps its picture upright.
            if (_radius > 0.0f) picture->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.05f, 200.0f)));
        }
    }
    engine::Node* layer = _owner->getParent();
    if (!layer) return;
    engine::MotionStreak* trail = engine::MotionStreak::create(0.1f, 1.0f, _strokeWidth, engine::Color3B::WHITE, kTrailTexture);
    if (!trail) return;
    trail->setBlendFunc(engine::BlendFunc::ADDITIVE);
    // The trail hangs on the layer behind the weapon, not on the weapon's node, so removing the
    // node does not remove it.
    layer->addChild(trail, -1);
    _trail = trail;
}

void PlayerBulletPhysics::onUpdate(float) {
    if (!_owner) return;
    updateNodeTransform(engine::Vec2::ZERO);
    // Going through the node's transform mirrors the offset too: with an offset of 10 and the node
    // at x 100, the trail sits at 90 flying right and at 110 flying left. The node must have been
    // moved first, or the trail lags a frame.
    if (_trail) _trail->setPosition(_owner->getNodeToParentTransform().apply(engine::Vec2(-_trailOffset.x, 0.0f)));
    if (!checkOwnerInScreen()) removeFromStage();
}

void PlayerBulletPhysics::removeFromStage() {
    // The trail goes first, because removing the owner may release this component along with it.
    if (_trail) _trail->removeFromParent();
    if (_owner) _owner->removeFromParent();
}

void PlayerBulletPhysics::onBeginContact(b2Fixture* other, b2Contact*) {
    if (_spent || !other) return;
    if (PhysicsComponent* touched = fromBody(other->GetBody())) {
        const b2Filter filter = other->GetFilterData();
        if (filter.categoryBits & PhysicsCategory::Enemy) {
            auto* enemy = dynamic_cast<EnemyAI*>(touched);
            if (enemy) {
                // The idle shadow case returns before vanish, so the weapon stays unspent and can
                // still hit something else.
                auto* enemyState = enemy->getComponent<StateComponent>(EnemyState::kName);
                // A shadow enemy standing idle is not there for a thrown weapon.
                if (enemy->isEnemyShadow() && enemyState && enemyState->getState() == State::Idle) return;
                enemy->bulletHit(_hitInfo, this);
            }
            setVelocity(engine::Vec2::ZERO);
            updateNodeTransform(engine::Vec2::ZERO);
        } else if ((filter.categoryBits & PhysicsCategory::Object) && filter.maskBits == kSolidObjectMask) {
            setVelocity(engine::Vec2::ZERO);
        } else {
            setVelocity(engine::Vec2::ZERO);
            updateNodeTransform(engine::Vec2::ZERO);
        }
    }
    // A body without a component also ends up here, with no hit and no stop.
    vanish();
}

// Runs inside a contact callback, where Box2D lets no body be destroyed, so the removal is left to
// actions.
void PlayerBulletPhysics::vanish() {
    _spent = true;
    if (_owner) {
        _owner->setVisible(false);
        _owner->runAction(engine::RemoveSelf::create());
    }
    if (_trail) _trail->runAction(engine::RemoveSelf::create());
}

// ---- set-up

void PlayerBulletPhysics::setMove(const engine::Vec2& velocity) {
    _velocity = velocity;
    // Needs the owner, so the component must be attached first. A later rightward velocity does
    // not turn the picture back.
    if (velocity.x < 0.0f && _owner) _owner->setScaleX(-1.0f);
}

void PlayerBulletPhysics::setRadius(float radius) { _radius = radius; }

void PlayerBulletPhysics::setImage(const std::string& name, float scale) {
    if (name.empty()) return;
    _image = name;
    _scale = scale;
}

void PlayerBulletPhysics::setStrokeWidth(float width) { _strokeWidth = width; }

void PlayerBulletPhysics::setPolygon(const std::vector<engine::Vec2>& points, int direction) {
    // Copied into the list there is, which keeps its room from one throw to the next.
    if (&points != &_polygon) _polygon.assign(points.begin(), points.end());
    if (direction < 0) {
        for (engine::Vec2& point : _polygon) point.x *= static_cast<float>(direction);
    }
}

void PlayerBulletPhysics::setHitInfo(const HitInfo& hit) { _hitInfo = hit; }
