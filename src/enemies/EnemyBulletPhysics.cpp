/*
 * Flies enemy projectiles, spends them on contact and lets them live again from a pool. A life
 * starts in lazyInit, which builds the body and then the picture; a contact leads through spend to
 * removeFromStage, which parks a pooled projectile or removes it for good. rearm only resets the
 * state and marks a relaunch, and the next frame's update runs lazyInit again. Physics changes
 * wait until the world is unlocked, and _life keeps work queued in one life from touching the
 * next.
 */
#include "enemies/EnemyBulletPhysics.h"

#include "core/SpineManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/director/Director.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "enemies/ProjectilePool.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"
#include "world/EnemyManager.h"
#include "world/GamePhysicsWorld.h"
#include "world/PhysicsCategory.h"

namespace {

std::uint64_t currentFrame() { return engine::Director::getInstance()->getTotalFrames(); }

}  // namespace

EnemyBulletPhysics::EnemyBulletPhysics() {
    _categoryBits = PhysicsCategory::EnemyAttack;
    _maskBits = kMask;
}

EnemyBulletPhysics::~EnemyBulletPhysics() = default;

void EnemyBulletPhysics::lazyInit() {
    PhysicsComponent::lazyInit();
    // Box2D does not allow fixtures to be created while its world is stepping, so the shape waits
    // until it is unlocked.
    changeWhenUnlocked([this] { buildFlyingBody(); });
    initImage();
}

void EnemyBulletPhysics::buildFlyingBody() {
    // An outline, when there is one, wins over the radius.
    setUpThrownBody(*this, _polygon.empty() ? _radius : -1.0f, _polygon, _velocity);
}

void EnemyBulletPhysics::initImage() {}

void EnemyBulletPhysics::showWithStreak(engine::Sprite* picture, const char* streakTexture) {
    if (!_owner) return;
    if (picture) {
        _owner->addChild(picture);
        _picture = picture;
    }
    engine::Node* layer = _owner->getParent();
    if (!layer) return;
    engine::MotionStreak* trail = engine::MotionStreak::create(0.07f, 1.0f, 1.0f, engine::Color3B::WHITE, streakTexture);
    if (!trail) return;
    trail->setBlendFunc(engine::BlendFunc::ADDITIVE);
    layer->addChild(trail, -1);
    _trail = trail;
    if (picture) {
        const engine::Size size = picture->getContentSize();
        // Half the picture's size: a 40 by 10 picture gives an offset of (20, 5).
        _trailOffset = engine::Vec2(size.width / 2.0f, size.height / 2.0f);
    }
}

bool EnemyBulletPhysics::showKeptStreak() {
    engine::Node* layer = _owner ? _owner->getParent() : nullptr;
    // With no kept streak or no layer nothing is shown, and the caller learns that it has to build
    // new images.
    if (!_trail || !layer) return false;
    if (_picture) _picture->setVisible(true);
    // Last of its order on the layer, as a streak added now would be; it draws from its next point.
    ProjectilePool::place(layer, _trail.get(), -1);
    _trail->setVisible(true);
    _streakWaitsAFrame = true;
    return true;
}

void EnemyBulletPhysics::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!other) return;
    const std::uint16_t category = other->GetFilterData().categoryBits;
    // A hero touched in the same step as the ground is still hit.
    if (category == PhysicsCategory::Player) {
        if (PlayerPhysics* hero = EnemyManager::getInstance()->_targetPhysics) hero->takeDamage(_hitInfo);
    }
    if (category != PhysicsCategory::EnemyAttack) spend();
}

void EnemyBulletPhysics::spend() {
    // One step can report several contacts; only the first hides the projectile and asks for its
    // removal.
    if (_spent) return;
    _spent = true;
    if (!_owner) return;
    _owner->setVisible(false);
    // The queued action holds a reference, so the projectile still exists when the action runs.
    engine::RefPtr<EnemyBulletPhysics> self(this);
    const std::uint32_t spentLife = _life;
    auto remove = [self, spentLife] {
        // If the projectile was taken again meanwhile, the numbers differ and the removal is
        // dropped: spent in life 3, rearmed as life 4, it flies on.
        if (self->life() == spentLife) self->removeFromStage();
    };
    if (_physicsWorld) {
        _physicsWorld->addAction(remove);
    } else {
        remove();
    }
}

spine::SkeletonAnimation* EnemyBulletPhysics::addSkeleton(const std::string& name, const engine::Vec2& position,
                                                           const std::string& childName) {
    if (!_owner) return nullptr;
    // A kept skeleton is reused only while it still hangs on this owner. The name and childName
    // are not looked at then, so a projectile must ask for the same skeleton in each life.
    if (_skeleton && _skeleton->getParent() == _owner) {
        _skeletonIsNew = false;
        _skeleton->setPosition(position);
        _skeleton->setVisible(true);
        return _skeleton.get();
    }
    spine::SkeletonAnimation* skeleton = SpineManager::getInstance()->newAnim(name, 1.0f);
    if (!skeleton) return nullptr;
    skeleton->setPosition(position);
    if (!childName.empty()) skeleton->setName(childName);
    _owner->addChild(skeleton);
    _skeleton = skeleton;
    _skeletonIsNew = true;
    return skeleton;
}

void EnemyBulletPhysics::startAnimations() {
    if (!_skeleton) return;
    if (_skeletonIsNew) {
        playAnimations(_skeleton.get());
        return;
    }
    _animationsWait = true;
}

void EnemyBulletPhysics::playAnimations(spine::SkeletonAnimation*) {}

void EnemyBulletPhysics::runOwnAction(engine::Action* action) {
    // An action that has a target is already running, and starting it again would add it twice.
    if (_owner && action && !action->getTarget()) _owner->runAction(action);
}

engine::Action* EnemyBulletPhysics::removalAction() {
    // The callback holds a plain pointer because the projectile owns the action; a counted
    // reference would form a cycle and keep both alive.
    if (!_removal) _removal = engine::CallFunc::create([this] { removeFromStage(); });
    return _removal.get();
}

// ---- flight and reuse

void EnemyBulletPhysics::onUpdate(float dt) {
    if (!inFlight()) return;
    PlayerBulletPhysics::onUpdate(dt);
    if (!_streakWaitsAFrame) return;
    _streakWaitsAFrame = false;
    // Done after the base update, so whatever start the streak took in this frame is forgotten and
    // it begins afresh at its next one.
    if (auto* streak = dynamic_cast<engine::MotionStreak*>(_trail.get())) streak->setStartingPositionInitialized(false);
}

bool EnemyBulletPhysics::inFlight() {
    if (_parked) return false;
    // Tested before the relaunch below: lazyInit there may set this flag, which then waits for the
    // following update.
    if (_animationsWait) {
        _animationsWait = false;
        // Unless something of this frame's step has set one already, as it would have replaced
        // what a new skeleton started a frame before.
        if (_skeleton && !_skeleton->getCurrent(0)) playAnimations(_skeleton.get());
    }
    if (!_relaunchPending) return true;
    // Taken in this frame: a new projectile's first update comes only at the next one.
    if (currentFrame() <= _armedFrame) return false;
    _relaunchPending = false;
    lazyInit();
    // The initialisation may itself have sent the projectile back to the pool.
    return !_parked;
}

void EnemyBulletPhysics::initBody() {
    // The first life has no body yet, so the base makes one.
    if (!_body || !_physicsWorld) {
        PhysicsComponent::initBody();
        return;
    }
    // The body of an earlier life, out of the physics since it was parked: back in, awake and still,
    // with no shape, counting no contact.
    clearContactCounts();
    _body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    _body->SetAngularVelocity(0.0f);
    _physicsWorld->setEnabled(_body, true);
    _body->SetAwake(true);
}

void EnemyBulletPhysics::removeFromStage() {
    // A parked projectile is already off the stage, and parking it again would put it in the pool
    // twice.
    if (_parked) return;
    if (_pooled) {
        ProjectilePool* pool = _owner ? ProjectilePool::find(_owner->getParent()) : nullptr;
        // With no pool on the layer, or one that refuses it, the projectile is removed like an
        // unpooled one.
        if (pool && pool->park(this)) return;
    }
    PlayerBulletPhysics::removeFromStage();
}

void EnemyBulletPhysics::park() {
    // The flags go first: from here on inFlight is false, and no relaunch or delayed animation
    // start is left over for the next life.
    _parked = true;
    _relaunchPending = false;
    _streakWaitsAFrame = false;
    _animationsWait = false;
    // Runs before the tracks are cleared, so a kind can still reach its skeleton as it was in
    // flight.
    onPark();
    if (_owner) {
        _owner->stopAllActions();
        _owner->setVisible(false);
        // A parked node may stay in the scene, and without tag and name a search for a live
        // projectile does not find it.
        _owner->setTag(engine::Node::INVALID_TAG);
        _owner->setName(std::string());
    }
    if (_picture) _picture->setVisible(false);
    if (_skeleton) {
        _skeleton->clearTracks();
        _skeleton->setVisible(false);
    }
    if (_trail) {
        _trail->setVisible(false);
        if (auto* streak = dynamic_cast<engine::MotionStreak*>(_trail.get())) streak->restart();
    }
    changeWhenUnlocked([this] {
        // Tested inside the callback because it may run later, when the body could be gone.
        if (!_body || !_physicsWorld) return;
        _body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        _body->SetAngularVelocity(0.0f);
        _physicsWorld->setEnabled(_body, false);
    });
    removeAllShape();
}

void EnemyBulletPhysics::markPooled() {
    _pooled = true;
    _contactCounts.reserve(kUsualBodiesInTouch);
}

void EnemyBulletPhysics::rearm() {
    // Makes any removal still queued by the last life stale.
    ++_life;
    _parked = false;
    _relaunchPending = true;
    _armedFrame = currentFrame();
    // Wipes the shape, velocity and hit, so the shooter must set them after rearm and before the
    // next frame's update reads them.
    resetForReuse();
    clearContactCounts();
    if (_owner) {
        _owner->setVisible(true);
        _owner->setScale(1.0f, 1.0f);
        _owner->setRotation(0.0f);
    }
}

void EnemyBulletPhysics::resetForReuse() {
    _radius = -1.0f;
    _polygon.clear();
    _hitInfo = HitInfo();
    _velocity = engine::Vec2::ZERO;
    _image.clear();
    _strokeWidth = 5.0f;
    _scale = 1.0f;
    // Left true, it would make spend return at once, and a hit would no longer take the projectile
    // away.
    _spent = false;
}

void EnemyBulletPhysics::buildForPool() {
    // Marks the one-time initialisation as done, so the first shot starts through rearm and
    // inFlight as later ones do.
    _initialized = true;
    changeWhenUnlocked([this] {
        initBody();
        // A shape made and taken away at once (when it is parked), so that the body's bookkeeping
        // already has its room when a life first changes its shape.
        addBoxShape(1.0f, 1.0f);
    });
    // Called only to create the action now; the returned pointer is not needed.
    removalAction();
    buildKeptImages();
}
