// The enemy brain: initialisation, the frame, perception and movement. Hits, death and drops are
// in EnemyAIHits.cpp.

#include "enemies/EnemyAI.h"

#include <algorithm>
#include <cmath>

#include "core/BroadcastEvent.h"
#include "engine/director/Director.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyAttackBoxPhysics.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/PlayerBulletPhysics.h"
#include "objects/PlayerPhysics.h"
#include "progression/Commons.h"
#include "spine/SkeletonAnimation.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"

namespace {

// Both ends of the wall ray are this high above the points they start from.
constexpr float kWallRayLift = 40.0f;
// Counted from the body's front edge, not from its centre.
constexpr float kWallRayReach = 40.0f;
constexpr float kHeroChestLift = 20.0f;
// Serves both as the gap beyond the body's edge and as the side of the probed square.
constexpr float kGroundProbe = 5.0f;
constexpr float kTrapRayLift = 5.0f;
constexpr float kTrapRayReach = 50.0f;
// Seconds after facing the hero during which checkOnMovingPath leaves the facing alone.
constexpr float kFaceSeconds = 1.0f;
constexpr float kLowHealthShare = 0.3f;
// The _moveMode in which a walker low on hit points moves at charge speed.
constexpr int kChargeWhenLowMode = 2;

// The match is exact: a fixture whose category holds other bits besides Ground does not count.
bool isGround(const b2Fixture* fixture) {
    return fixture && fixture->GetFilterData().categoryBits == PhysicsCategory::Ground;
}

// A rectangle without width or height switches its check off, so an enemy lacking a vision or
// attack rectangle does not see or reach the hero.
bool hasArea(const engine::Rect& rect) { return rect.size.width > 0.0f && rect.size.height > 0.0f; }

}  // namespace

// The shared cell holds this brain's address. Listeners keep weak references to the cell instead
// of a pointer to the brain.
EnemyAI::EnemyAI() : _self(std::make_shared<EnemyAI*>(this)) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The margin is added on both sides: a window 1000 wide gives a range from -400 to 1400.
    _screenRect = engine::Rect(-kAwakeMarginX, -kAwakeMarginY, window.width + 2.0f * kAwakeMarginX,
                               window.height + 2.0f * kAwakeMarginY);
}

// The cell is cleared as well as released, so a listener that holds a lock on it at this moment
// reads null and not a dangling address.
EnemyAI::~EnemyAI() { *_self = nullptr; }

// ---- initialisation

void EnemyAI::lazyInit() {
    // 1. The body and the configuration.
    EnemyPhysics::lazyInit();
    // 2. and 3. The hero and the siblings; the skeleton data is read now.
    refreshTarget();
    _animation = getComponent<EnemyAnimation>(SpineComponent::kName);
    if (_animation) _animation->initComponent();
    _state = getComponent<EnemyState>(EnemyState::kName);
    if (_state) _state->initComponent();
    _sound = getComponent<EnemySound>(SoundComponent::kName);
    // 4. The attack box, off until an attack switches it on.
    _attackBox = attachComponent<EnemyAttackBoxPhysics>(_owner, PlayerAttackBoxPhysics::kName);
    // When attaching yields nothing, a box already registered on the owner under that name is
    // used.
    if (!_attackBox) _attackBox = getComponent<EnemyAttackBoxPhysics>(PlayerAttackBoxPhysics::kName);
    if (_attackBox) {
        _attackBox->initComponent();
        if (_config) _attackBox->setHitInfo(_config->hitInfo);
        _attackBox->setActive(false);
    }
    // 5. Asleep until it first comes on screen.
    setEnabled(false);
    // onUpdate enables the brain again and onInScreen makes the body active, both when the enemy
    // is first found on screen.
    setActive(false);
    // 7. Where the patrol is measured from (the body may be placed after the step).
    changeWhenUnlocked([this] { _startPosition = getPosition(); });
    _hp = configuredHP();
    // 8. What the state machine reports.
    if (_state) {
        // Each listener checks twice: the lock fails once the cell is freed, and the inner pointer
        // is null once the destructor has run.
        std::weak_ptr<EnemyAI*> self = _self;
        _state->_endAnimationListener = [self](int state) {
            if (auto alive = self.lock(); alive && *alive) (*alive)->onEndAnimation(state);
        };
        _state->setEventListener([self](const std::string& name) {
            if (auto alive = self.lock(); alive && *alive) (*alive)->onSpineEvent(name);
        });
        _state->_leaveStateListener = [self](int left, int entered) {
            if (auto alive = self.lock(); alive && *alive) (*alive)->onLeaveState(left, entered);
        };
    }
    // 9. Facing.
    setFaceDirection(!_config || _config->getInt("direction", 1) > 0);
}

// Called every frame while the node is running, so the component lookup and cast are repeated only
// when the manager's node or body pointer has changed. Without a hero node the state becomes null
// too.
void EnemyAI::refreshTarget() {
    EnemyManager* manager = EnemyManager::getInstance();
    if (manager->_target == _target && manager->_targetPhysics == _targetPhysics) return;
    _target = manager->_target;
    _targetPhysics = manager->_targetPhysics;
    _targetState = _target ? dynamic_cast<StateComponent*>(_target->getComponent(StateComponent::kName)) : nullptr;
}

int EnemyAI::configuredHP() const { return _config ? _config->hp : 0; }

// Bounded below only: -5 of 100 points gives 0, while 150 of 100 gives 1.5.
float EnemyAI::hpRatio() const {
    const int full = configuredHP();
    if (full <= 0) return 0.0f;
    return std::max(0.0f, static_cast<float>(_hp) / static_cast<float>(full));
}

// Unlike hpRatio this is not held at zero: -10 of 200 points gives -5.
float EnemyAI::getHPPercent() const {
    const int full = configuredHP();
    return full > 0 ? static_cast<float>(_hp) * 100.0f / static_cast<float>(full) : 0.0f;
}

void EnemyAI::setHP(float hp) {
    // NaN would pass through std::clamp unchanged, and converting it to int is undefined, so
    // non-finite values are caught first.
    if (!std::isfinite(hp)) {
        _hp = 0;
        return;
    }
    // The upper bound is the largest float below 2^31; the int maximum itself would round up to
    // 2^31 as a float and overflow the cast. Fractions are cut off, so 0.9 becomes 0.
    _hp = static_cast<int>(std::clamp(hp, -2147483648.0f, 2147483520.0f));
}

// ---- the frame

void EnemyAI::onUpdate(float dt) {
    // 1. The node follows the body.
    EnemyPhysics::onUpdate(dt);
    // 2. Nothing more off the scene.
    if (!_owner || !_owner->isRunning()) return;
    refreshTarget();
    // 3. to 4. Waking up.
    const bool inScreen = checkInScreen();
    // Read before the waking step, because onInScreen chooses between Move and Idle by it.
    _freezeTime = Commons::getTimeDelayEnemy();
    if (!isEnabled() && inScreen) {
        setEnabled(true);
        onInScreen();
    }
    // 5. The time stop: everything on screen stands still, and no timer runs.
    if (_freezeTime > 0.0f && inScreen) {
        if (_attacking && _sound) _sound->stopPlayingEffect("attack");
        _charging = false;
        // Cleared before the switch to Idle below: onLeaveState then finds no attack running and
        // starts no cooldown for the one cut short.
        _attacking = false;
        _targetInVision = false;
        _targetInAttackRange = false;
        disableAttackBox();
        zeroVelocity();
        const int now = currentState();
        // An enemy in Inactive stays there through the time stop instead of being pulled into
        // Idle.
        if (now != State::Idle && now != State::Inactive) setEnemyState(State::Idle);
        return;
    }
    // 6. Asleep, or falling asleep.
    _freezeTime = 0.0f;
    // Still disabled at this point means off screen, as an enemy on screen was enabled above.
    if (!isEnabled()) return;
    if (!inScreen) {
        setEnabled(false);
        onOutScreen();
        return;
    }
    // 7. The brain.
    updateEnemy(dt);
    // 8. Fallen out through the bottom of the map: gone, without a death. (Its feet below the map's
    //    bottom edge: standing on a floor lower than its own height is no fall.)
    if (_owner && _owner->getParent() && _owner->getPositionY() < 0.0f) removeOutScreen();
}

// Perception comes first because updateMoving reads what it sets: the two target flags, _charging
// and the state. The attack box follows last, and only during an attack. A dead enemy does none of
// this, and its timers stand still.
void EnemyAI::updateEnemy(float dt) {
    if (isDead()) return;
    updateTarget();
    updateMoving();
    if (_attacking) updateAttackBox();
    // Lowered after the decisions, so a timer set this frame is first tested at its full value.
    // One can end slightly below zero, for example 0.01 - 0.016 = -0.006, which is why running
    // timers are tested with > 0.
    for (float* timer : {&_attackCooldown, &_chargeTimer, &_slowTimer, &_holdTimer, &_faceTimer}) {
        if (*timer > 0.0f) *timer -= dt;
    }
}

// ---- on and off screen

bool EnemyAI::checkInScreen() {
    // Only the node's origin is tested, so a large enemy counts as off screen once its origin
    // leaves the rectangle, even if part of its picture is still inside.
    return _owner && _screenRect.containsPoint(_owner->convertToWorldSpace(engine::Vec2::ZERO));
}

void EnemyAI::onInScreen() {
    if (!_owner) return;
    _owner->setVisible(true);
    setActive(true);
    // On a later waking the skeleton already exists: it is shown again and the state is left as it
    // was. Only the first waking goes on to build the animation and choose a state.
    if (_animation && _animation->isAnimationInitialised()) {
        if (spine::SkeletonAnimation* skeleton = _animation->getCurrentSpine()) skeleton->setVisible(true);
        return;
    }
    if (_animation) _animation->initAnimation();
    setEnemyState(canMove() && _freezeTime <= 0.0f ? State::Move : State::Idle);
}

void EnemyAI::onOutScreen() {
    if (_owner) _owner->setVisible(false);
    // The brain does not steer while asleep, so speed left on the body would carry it on.
    zeroVelocity();
    if (_animation) {
        if (spine::SkeletonAnimation* skeleton = _animation->getCurrentSpine()) skeleton->setVisible(false);
    }
}

// Goes round onEnemyDie, so no loot falls and no kill is counted. Removing the node may destroy it
// and this brain, which is why onUpdate calls this as its last step.
bool EnemyAI::removeOutScreen() {
    if (_owner) _owner->removeFromParent();
    return true;
}

// ---- perception

engine::Rect EnemyAI::rectInParent(const engine::Rect& rect) const {
    // The whole node transform applies, including scale and mirroring. For an unscaled node at
    // (100, 50), a rectangle at (0, 0) sized 80 x 40 lies at (100, 50) with the same size.
    return _owner ? _owner->getNodeToParentTransform().applyToRect(rect) : rect;
}

void EnemyAI::updateTarget() {
    // Stored before either reaction runs, since updateMoving and resumeAfterAttack read it later.
    _targetInVision = checkTargetOnVision();
    if (_targetInVision) {
        updateTargetInVision();
    } else {
        updateTargetOutVision();
    }
}

bool EnemyAI::checkTargetOnVision() {
    // A missing, disabled, invisible or dying hero is not seen, whatever the distance.
    if (!_targetPhysics || !_targetPhysics->isEnabled() || _targetPhysics->invisibleActive) return false;
    if (_targetPhysics->isPlayerDie() || !_config || !hasArea(_config->visionRect)) return false;
    if (!rectInParent(_config->visionRect).intersectsRect(_targetPhysics->bodyRectInParent)) return false;
    // The ray is cast last, only for a hero already inside the vision rectangle. Ground between
    // the two hides the hero.
    return !checkWallAhead(true);
}

// Does not look for walls itself; updateTargetInVision asks only after the hero has been seen.
bool EnemyAI::checkTargetOnAttackRange() {
    if (!_targetPhysics || !_config || !hasArea(_config->attackRect)) return false;
    return rectInParent(_config->attackRect).intersectsRect(_targetPhysics->bodyRectInParent);
}

// One ray serves two questions: whether ground hides the hero, or whether it blocks the way in the
// facing direction. Without a world, a body or the needed hero the answer is no wall.
bool EnemyAI::checkWallAhead(bool towardsTarget) {
    if (!_physicsWorld || !_body) return false;
    const engine::Vec2 from = getPosition() + engine::Vec2(0.0f, kWallRayLift);
    engine::Vec2 to;
    if (towardsTarget) {
        if (!_targetPhysics) return false;
        // Ends 60 above the hero's position, while the ray starts 40 above the enemy's.
        to = _targetPhysics->getPosition() + engine::Vec2(0.0f, kHeroChestLift + kWallRayLift);
    } else {
        // Level with the start: a body 60 wide at x 200 facing left is probed as far as x 130.
        to = getPosition() + engine::Vec2(facingSign() * (_bodySize.width / 2.0f + kWallRayReach), kWallRayLift);
    }
    return groundOnRay(from, to);
}

bool EnemyAI::groundOnRay(const engine::Vec2& from, const engine::Vec2& to) {
    if (!_physicsWorld) return false;
    bool ground = false;
    // By Box2D's convention, returning 1 goes on with the ray at full length and 0 ends it.
    // Fixtures may be reported in any order, so one that is not ground must not stop the search.
    _rayCastObject.setCallback([&ground](b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) {
        if (!isGround(fixture)) return 1.0f;
        ground = true;
        return 0.0f;  // one is enough
    });
    _rayCastObject.RayCast(_physicsWorld, toMeters(from), toMeters(to));
    // The callback refers to a local variable, so it must not stay set after this method returns.
    _rayCastObject.setCallback(nullptr);
    return ground;
}

void EnemyAI::faceToTarget() {
    // A blow keeps the direction it began with, and nobody turns during the time stop.
    if (_attacking || _freezeTime > 0.0f || !_target || !_owner) return;
    // Restarted even when the facing stays the same, so the patrol cannot turn the enemy away just
    // after it lost sight of the hero.
    _faceTimer = kFaceSeconds;
    // At equal x the enemy faces left.
    setFaceDirection(_owner->getPositionX() < _target->getPositionX());
}

// ---- reactions to the hero

void EnemyAI::updateTargetInVision() {
    // Kept up to date during an attack as well, although nothing else is decided until the attack
    // is over.
    _targetInAttackRange = checkTargetOnAttackRange();
    if (_attacking) return;
    faceToTarget();
    if (_targetInAttackRange) {
        // In reach but unable to strike, or facing a dead hero, it stands.
        if (_attackCooldown > 0.0f || (_targetState && _targetState->isDead())) {
            _charging = false;
            // Without this, losing sight of the hero now would make updateTargetOutVision run on
            // with the rest of an old charge.
            _chargeTimer = 0.0f;
            setEnemyState(State::Idle);
        } else {
            attackTarget();
        }
        return;
    }
    // A hold outranks the chase but keeps _charging, so updateMoving puts the enemy back into Run
    // when the hold is over.
    if (_holdTimer > 0.0f) {
        setEnemyState(State::Idle);
    } else if (canMove()) {
        // Seen again: the charge lasts its full time from now.
        _chargeTimer = _config ? _config->chargeTime : 0.0f;
        // Only the start of a charge enters Run and plays the sound; repeating this each frame
        // would repeat the sound.
        if (!_charging) {
            _charging = true;
            setEnemyState(State::Run);
            if (_sound) _sound->playChargeSound();
        }
    }
}

void EnemyAI::updateTargetOutVision() {
    _targetInAttackRange = false;
    if (_attacking) return;
    // An enemy without a patrol path also stands here, even if charge time remains.
    if (_holdTimer > 0.0f || !canMove()) {
        setEnemyState(State::Idle);
        zeroVelocity();
        return;
    }
    // A charge runs on for its time after the hero was last seen.
    const float charge = _chargeTimer;
    // The charge time was copied above because this call can be overridden; the state chosen below
    // rests on the timer as it stood before.
    checkOnMovingPath();
    if (charge > 0.0f) {
        setEnemyState(State::Run);
    } else {
        setEnemyState(State::Move);
        _charging = false;
    }
}

// From here _attacking holds back turning, walking and new decisions until onEndAnimation,
// onLeaveState or the time stop clears it. An attack state that ended without one of these would
// leave the enemy standing.
void EnemyAI::attackTarget() {
    _charging = false;
    _attacking = true;
    _chargeTimer = 0.0f;
    zeroVelocity();
    restartEnemyState(State::Attack);
    if (_sound) _sound->playSoundEffect("attack", false);
}

void EnemyAI::onSpineEvent(const std::string&) {}

void EnemyAI::onEndAnimation(int state) {
    if (state == State::Attack) {
        // Cleared before any change of state, so that the onLeaveState which follows does not
        // start the cooldown a second time.
        _attacking = false;
        _attackCooldown = _config ? _config->delayAttack : 0.0f;
        // With a pause, the next frames' perception picks the state.
        if (_attackCooldown == 0.0f) resumeAfterAttack();
    } else if (state == State::Die || state == State::Die2 || state == State::Die3) {
        // A boss pays out when its death has played; others paid when they died.
        if (isBoss()) {
            BroadcastEvent::getInstance()->postEvent("show_boss_hp", engine::Value(false));
            dropResources();
        }
    }
}

void EnemyAI::onLeaveState(int left, int) {
    if (left != State::Attack) return;
    // The blow's box goes with its state, and an attack that did not get to its end counts as
    // over: the brain would otherwise wait for that end for ever.
    disableAttackBox();
    // The attack was already closed by its own end or by the time stop, so the cooldown stays as
    // they left it.
    if (!_attacking) return;
    _attacking = false;
    _attackCooldown = _config ? _config->delayAttack : 0.0f;
}

// ---- movement

void EnemyAI::updateMoving() {
    // 1. and 2. Standing.
    if (_attacking) return;
    if (_holdTimer > 0.0f || (_targetInAttackRange && _attackCooldown > 0.0f)) {
        zeroVelocity();
        return;
    }
    // 3. No ground ahead: wait for a hero in sight, else turn.
    if (!checkMovingOnGround()) {
        if (_targetInVision) {
            setEnemyState(State::Idle);
            zeroVelocity();
            return;
        }
        // The speed is given its sign at the end of this method, so the enemy already walks the
        // new way in this frame.
        setFaceDirection(!getFaceDirection());
    }
    // 4. The speed of the state.
    float speed = 0.0f;
    // Neither charging nor in Move leaves the speed at 0, so an idle enemy stops.
    if (_charging) {
        speed = _config ? _config->chargeSpeed : 0.0f;
        setEnemyState(State::Run);
        // A charge turns round at a wall instead of pushing against it.
        if (checkWallAhead(false)) setFaceDirection(!getFaceDirection());
    } else if (currentState() == State::Move && _config) {
        speed = _config->moveSpeed;
        // With 100 configured points and 20 left, 30 > 20 holds and the walker takes the charge
        // speed; its state remains Move.
        if (_moveMode == kChargeWhenLowMode && kLowHealthShare * static_cast<float>(configuredHP()) > static_cast<float>(_hp)) {
            speed = _config->chargeSpeed;
        }
    }
    // 5. and 6. Slowed.
    if (_slowTimer > 0.0f) speed -= speed * _slowPercent / 100.0f;
    // Applied on top of the slow: 100 slowed by 40 percent is 60, and a fifth of that is 12.
    if (isDieByDash() && _hp <= 1) speed *= 0.2f;
    // 7. Horizontally only.
    setHorizontalVelocity(getFaceDirection() ? speed : -speed);
}

// For a body 60 wide the near edge lies 35 ahead of the centre.
bool EnemyAI::checkMovingOnGround() { return groundAhead(_bodySize.width / 2.0f + kGroundProbe); }

bool EnemyAI::groundAhead(float nearEdge) {
    // Without a world or body no ground is found, which updateMoving treats like a ledge.
    if (!_physicsWorld || !_body) return false;
    const engine::Vec2 feet = getPosition();
    const float edge = feet.x + facingSign() * nearEdge;
    // A rectangle starts at its left side, so facing left the square is shifted by its width. From
    // x 200 with a near edge of 35 it covers 235 to 240 facing right and 160 to 165 facing left.
    const float left = getFaceDirection() ? edge : edge - kGroundProbe;
    bool found = false;
    // Returning true asks the query for the next fixture, false ends it.
    _groundQuery.setCallback([&found](b2Fixture* fixture) {
        if (!isGround(fixture)) return true;
        found = true;
        return false;
    });
    // The square's top is level with the feet, so it covers the 5 units just below them.
    _groundQuery.query(_physicsWorld, engine::Rect(left, feet.y - kGroundProbe, kGroundProbe, kGroundProbe));
    _groundQuery.setCallback(nullptr);
    return found;
}

// True when no ground fixture crosses a level ray 50 long, 5 above the feet, in the facing
// direction. Unlike groundAhead, it also answers true without a world or body.
bool EnemyAI::checkMovingOnGroundWithoutTrap() {
    if (!_physicsWorld || !_body) return true;
    const engine::Vec2 from = getPosition() + engine::Vec2(0.0f, kTrapRayLift);
    const engine::Vec2 to = from + engine::Vec2(facingSign() * kTrapRayReach, 0.0f);
    return !groundOnRay(from, to);
}

void EnemyAI::checkOnMovingPath() {
    // The two-number test in canMove is what makes indexing movePath below valid.
    if (!canMove() || _faceTimer > 0.0f || !_config) return;
    const float x = getPosition().x;
    const float dx = x - _startPosition.x;
    const float left = static_cast<float>(_config->movePath[0]);
    const float right = static_cast<float>(_config->movePath[1]);
    // The path is relative to the start: from x 500 with a path of -100 and 150, the enemy turns
    // right at 400 and left at 650. While charge time remains the ends do not bind, and only the
    // blocked case below can turn it.
    if (dx <= left && _chargeTimer <= 0.0f) {
        setFaceDirection(true);
    } else if (dx >= right && _chargeTimer <= 0.0f) {
        setFaceDirection(false);
    } else if (checkWallAhead(false) || std::fabs(x) == _lastPathX) {
        // Blocked, or stuck where it was: back towards the start.
        if (dx < 0.0f) {
            setFaceDirection(true);
        } else if (dx > 0.0f) {
            setFaceDirection(false);
        }
    } else {
        // Recorded only on a frame without a turn or obstacle; finding the same value next time
        // means the body has not moved.
        _lastPathX = std::fabs(x);
    }
}

bool EnemyAI::canMove() { return _config && _config->movePath.size() == 2; }

engine::Size EnemyAI::getBodyEnemy() { return _config ? _config->bodySize : engine::Size::ZERO; }

// ---- the attack box

void EnemyAI::enableAttackBox() {
    if (_attackBox) _attackBox->setActive(true);
}

// The shapes go too, so a box switched on again is empty until updateAttackBox fills it.
void EnemyAI::disableAttackBox() {
    if (!_attackBox) return;
    _attackBox->removeAllShape();
    _attackBox->setActive(false);
}

void EnemyAI::updateAttackBox() {
    // The box follows the skeleton's slot frame by frame, but only between being switched on and
    // off.
    if (!_attackBox || !_attackBox->isActive() || !_animation) return;
    const std::vector<engine::Vec2>& points =
        _attackBox->readSlotOutline(_animation->getSlotAttackBox(), getFaceDirection() ? 1 : -1);
    // A polygon needs three points, and Box2D accepts no more than its vertex limit. Any other
    // outline is skipped and the box keeps the shape it had.
    if (points.size() < 3 || points.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return;
    _attackBox->updateAttackBox(points, engine::Vec2::ZERO);
}

// ---- small steps

int EnemyAI::currentState() const { return _state ? _state->getState() : State::None; }

void EnemyAI::setEnemyState(int state) {
    if (_state) _state->setState(state);
}

void EnemyAI::restartEnemyState(int state) {
    // A dead enemy is not restarted into another state.
    if (!_state || _state->isDead()) return;
    // A one-shot left current by its end (or by art that lacks it) must play again.
    if (_state->getState() == state) {
        _state->setNewState(state);
    } else {
        _state->setState(state);
    }
}

// Other event names are ignored.
void EnemyAI::switchAttackBoxByEvent(const std::string& eventName) {
    if (eventName == "start_attack") {
        enableAttackBox();
    } else if (eventName == "end_attack") {
        disableAttackBox();
    }
}

void EnemyAI::resumeAfterAttack() {
    if (canMove() && _targetInVision) {
        setEnemyState(State::Run);
    } else if (canMove()) {
        setEnemyState(State::Move);
    } else {
        setEnemyState(State::Idle);
    }
}

engine::Node* EnemyAI::launchProjectile(engine::Node* node, PlayerBulletPhysics* projectile, const engine::Vec2& offset,
                                        const engine::Vec2& velocity, const std::vector<engine::Vec2>& outline) {
    engine::Node* layer = _owner ? _owner->getParent() : nullptr;
    // Checked before anything is changed, so a refused launch leaves the projectile untouched.
    if (!layer || !node || !projectile) return nullptr;
    const bool right = getFaceDirection();
    const float side = right ? 1.0f : -1.0f;
    // For an enemy at (200, 50) facing left, an offset of (30, 20) puts the node at (170, 70), and
    // a velocity of (300, 0) becomes (-300, 0).
    node->setPosition(_owner->getPosition() + engine::Vec2(side * offset.x, offset.y));
    projectile->setPolygon(outline, right ? 1 : -1);
    if (_config) projectile->setHitInfo(_config->hitInfo);
    projectile->setMove(engine::Vec2(side * velocity.x, velocity.y));
    // The node joins the layer only after its position, outline, hit and movement are set.
    ProjectilePool::place(layer, node, _owner->getLocalZOrder());
    return node;
}

// Stops vertical movement as well, unlike setHorizontalVelocity.
void EnemyAI::zeroVelocity() { setVelocity(engine::Vec2::ZERO); }

// The vertical speed is kept, so a walking enemy goes on falling or rising as it was.
void EnemyAI::setHorizontalVelocity(float vx) { setVelocity(engine::Vec2(vx, getVelocity().y)); }
