#include "objects/PlayerPhysics.h"

#include <algorithm>
#include <cmath>

#include "core/BroadcastEvent.h"
#include "objects/PhysicsGround.h"
#include "objects/PlayerAnimation.h"
#include "objects/PlayerAttackBoxPhysics.h"
#include "objects/PlayerConfig.h"
#include "objects/PlayerControl.h"
#include "objects/PlayerState.h"
#include "progression/SkillManager.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {

constexpr std::uint16_t kCheckpointBlockerMask = 0x0005;  // checkpoints and supporter characters

void post(const char* name, const engine::Value& value = engine::Value::Null) {
    BroadcastEvent::getInstance()->postEvent(name, value);
}

bool isGround(const b2Fixture* fixture) {
    return fixture && (fixture->GetFilterData().categoryBits & PhysicsCategory::Ground);
}

// A ray that goes through every fixture it meets and shows each to a test. It lives on the stack
// and stores no callable: the checkpoint button's queries run every frame.
template <class Test>
class FixtureScan : public b2RayCastCallback {
public:
    explicit FixtureScan(Test test) : _test(test) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) override {
        _test(fixture);
        return 1.0f;
    }

private:
    Test _test;
};

}  // namespace

PlayerPhysics::PlayerPhysics() {
    _categoryBits = PhysicsCategory::Player;
    _maskBits = kMask;
    _isSensor = false;
    // Every begin and end with a ground fixture counts, not only the first and last per body.
    setBeginAlwaysMask(PhysicsCategory::Ground);
    setEndAlwaysMask(PhysicsCategory::Ground);
    // Room for the floors touched at once, so that landings in play do not grow the list.
    groundContacts.reserve(8);
}

int PlayerPhysics::currentState() const { return state ? state->getState() : State::None; }

bool PlayerPhysics::isPlayerDie() { return state && state->isDead(); }

// ---- one-time set-up

void PlayerPhysics::lazyInit() {
    // 1. The body.
    PhysicsComponent::lazyInit();
    // 2. The siblings; the state machine (and with it the skeleton) is ready at once.
    config = getComponent<PlayerConfig>(ConfigComponent::kName);
    state = getComponent<PlayerState>(StateComponent::kName);
    if (state) state->initComponent();
    control = getComponent<PlayerControl>(PlayerControl::kName);
    animation = getComponent<PlayerAnimation>(SpineComponent::kName);
    // 3. The sword box, made inactive.
    if (_owner && !_owner->getComponent(PlayerAttackBoxPhysics::kName)) {
        attackBox = attachComponent<PlayerAttackBoxPhysics>(_owner);
    } else {
        attackBox = getComponent<PlayerAttackBoxPhysics>(PlayerAttackBoxPhysics::kName);
    }
    sound = getComponent<SoundComponent>(SoundComponent::kName);
    if (attackBox) {
        attackBox->initComponent();
        attackBox->setActive(false);
    }
    // 4. The weapon and the lives of the moment the stage starts.
    weapon = SkinManager::getInstance()->getCurrentSkinShuriken();
    lives = SkillManager::getInstance()->getCurrentSkillCharacterInfo().life;
    // 5. An upright capsule standing on the node's origin.
    changeWhenUnlocked([this] {
        if (!_body) return;
        bodySize = config ? config->bodySize : engine::Size::ZERO;
        setBodyType(b2_dynamicBody);
        _body->SetFixedRotation(true);
        _body->SetBullet(true);
        PhysicsComponent::setGravityScale(config ? config->gravityScale : 0.0f);
        capsuleFixtures = addCapsuleShape(bodySize.width, bodySize.height, engine::Vec2(0.0f, bodySize.height / 2.0f));
        updatePhysicsTransform(engine::Vec2::ZERO);
    });
    // 6. The skeleton's news.
    if (state) {
        state->_endAnimationListener = [this](int ended) { onEndAnimation(ended); };
        state->_leaveStateListener = [this](int left, int entered) { onLeaveState(left, entered); };
        state->setEventListener([this](const std::string& name) { onSpineEvent(name); });
    }
    // 7.
    bodySize = config ? config->bodySize : engine::Size::ZERO;
    bodyRect = engine::Rect(-bodySize.width / 2.0f, 0.0f, bodySize.width, bodySize.height);
    if (config) weaponHit = config->weaponHit;
}

void PlayerPhysics::onExit() {
    PhysicsComponent::onExit();
    setMove(0);
}

// ---- the frame

void PlayerPhysics::onUpdate(float dt) {
    if (!isEnabled() || !_body || !_owner) return;
    bodyRectInParent = _owner->getNodeToParentTransform().applyToRect(bodyRect);
    if (checkFallingOutScreen()) return;
    if (!_body->IsEnabled()) return;

    const int now = currentState();
    if (!isPlayerDie()) {
        if (canSliding()) {
            updateSliding();
            if (now != State::UseTimeStop) post("disable_button_timestop", engine::Value(true));
        } else {
            updateMoving();
            if (now != State::Dash && now != State::Hide && now != State::UseTimeStop) {
                post("disable_button_timestop", engine::Value(false));
            }
        }
    }
    // The hero turns with its motion; slow drifts keep the facing.
    if (controlEnabled) {
        const int vx = static_cast<int>(getVelocity().x);
        if (vx >= 2) setFaceDirection(true);
        if (vx <= -2) setFaceDirection(false);
    }
    updateSkillInvisible(dt);
    updateAttackBox();
    updateBuff(dt);
    updateBtnCheckPoint();
    updateNodeTransform(nodeOffset());
}

engine::Vec2 PlayerPhysics::nodeOffset() const {
    engine::Vec2 offset(-12.5f, 0.0f);
    switch (currentState()) {
        case State::Jump1:
        case State::Fall: offset = engine::Vec2(-12.5f, 15.0f); break;
        case State::Jump2: offset = engine::Vec2(-10.0f, 20.0f); break;
        case State::Stick: offset = engine::Vec2(0.0f, 10.0f); break;
        default: break;
    }
    if (!getFaceDirection()) offset.x = -offset.x;
    return offset;
}

bool PlayerPhysics::checkFallingOutScreen() {
    if (!_body || getPosition().y > kOutOfWorldY) return false;
    controlEnabled = false;
    setVelocity(engine::Vec2::ZERO);
    if (state) state->playerDie(HitEffect::Normal);
    return true;
}

// ---- running, jumping, falling

void PlayerPhysics::setMove(int direction) { moveDirection = direction; }

void PlayerPhysics::setMoveSpeed(float speed) { targetVelocityX = speed; }

void PlayerPhysics::setGravityScale(float scale) { PhysicsComponent::setGravityScale(scale); }

void PlayerPhysics::updateMoving() {
    if (!controlEnabled) {
        targetVelocityX = 0.0f;
        return;
    }
    revived = false;
    if (!state) return;
    const float moveSpeed = config ? config->moveSpeed : 0.0f;
    if (dashing) {
        targetVelocityX = (config ? config->dashSpeed : 0.0f) * (getFaceDirection() ? 1.0f : -1.0f);
    } else {
        targetVelocityX = moveSpeed * static_cast<float>(moveDirection);
        const int now = currentState();
        if (getVelocity().y < kFallSpeed) {
            const bool inTheAir = now == State::Jump1 || now == State::Jump2 || now == State::Fall || !isOnGround();
            state->setState(inTheAir ? State::Fall : State::FallLoop);
        } else if (isOnGround() && jumpCount == 0 && !state->isDisable()) {
            state->setState(targetVelocityX != 0.0f ? State::Move : State::Idle);
        }
    }
    if (groundSlowPercent > 0.0f) targetVelocityX = groundSlowPercent * targetVelocityX / 100.0f;
    updateSpeed();
}

void PlayerPhysics::updateSpeed() {
    const engine::Vec2 velocity = getVelocity();
    if (velocity.x == targetVelocityX) return;
    setVelocity(engine::Vec2(targetVelocityX, currentState() == State::Dash ? 0.0f : velocity.y));
}

bool PlayerPhysics::jump(bool) {
    const int now = currentState();
    if (now == State::Dash || now == State::Hide || now == State::UseTimeStop || jumpCount >= kMaxJumps) return false;
    if (jumpCount == 0) {
        jumpCount = 1;
        if (state) state->setState(State::Jump1);
        if (isOnGround() && animation) animation->showEffectJump();
    } else {
        jumpCount = 2;
        if (state) state->setState(State::Jump2);
    }
    jumpWithVelocity(engine::Vec2(getVelocity().x, config ? config->jumpSpeed : 0.0f));
    if (sound) sound->playSoundEffect("jump", false);
    return true;
}

void PlayerPhysics::jumpWithVelocity(const engine::Vec2& velocity) {
    setGravityScale(config ? config->gravityScale : 0.0f);
    setVelocity(velocity);
}

// ---- walls

bool PlayerPhysics::canSliding() {
    if (currentState() == State::UseTimeStop) return false;
    sliding = false;
    if (isOnGround() || getVelocity().y >= kFallSpeed) return false;
    // Pushing away from the wall lets go of it.
    if (moveDirection != 0 && getFaceDirection() != (moveDirection > 0)) return false;
    sliding = checkHitWall();
    return sliding;
}

bool PlayerPhysics::checkHitWall() {
    if (!_owner) return false;
    const engine::Vec2 p = _owner->getPosition();
    const bool right = getFaceDirection();
    const float halfWidth = bodySize.width / 2.0f;
    const float lead = currentState() == State::Stick ? 0.0f : (right ? 10.0f : -10.0f);
    const float y = p.y + bodySize.height / 2.0f;
    const engine::Vec2 from(right ? p.x + halfWidth + lead : p.x - halfWidth + lead, y);
    const engine::Vec2 to(right ? from.x + 5.0f : from.x - 5.0f, y);
    b2Fixture* wall = rayCastObject(from, to, PhysicsCategory::Ground);
    if (!wall) return false;
    PhysicsComponent* owner = fromBody(wall->GetBody());
    if (!owner) return true;
    // Walls that are no solid ground (a fountain, rocks, a spike pole) have no ice.
    auto* ground = dynamic_cast<PhysicsGround*>(owner);
    const int ice = ground ? ground->getSlipperySide() : PhysicsGround::kNoIce;
    switch (ice) {
        case PhysicsGround::kIceBoth: return false;
        case PhysicsGround::kIceRight: return right;
        case PhysicsGround::kIceLeft: return !right;
        default: return true;
    }
}

void PlayerPhysics::updateSliding() {
    const engine::Vec2 velocity = getVelocity();
    if (velocity.y >= 0.0f) return;
    targetVelocityX = 0.0f;
    float vx = velocity.x;
    // A small push keeps the hero pressed to the wall.
    if (std::fabs(vx) < 10.0f) vx = getFaceDirection() ? 1.0f : -1.0f;
    setVelocity(engine::Vec2(vx, -std::fabs(config ? config->slidingSpeed : 0.0f)));
    if (state) state->setState(State::Stick);
}

// ---- ground contacts

bool PlayerPhysics::isOnGround() { return !groundContacts.empty(); }

bool PlayerPhysics::isOnStaticGround() {
    // Without the body the fixtures may be gone: only their number may be read then.
    if (groundContacts.empty() || !_body) return false;
    for (b2Fixture* ground : groundContacts) {
        auto* groundConfig = [&]() -> ConfigComponent* {
            PhysicsComponent* owner = fromBody(ground->GetBody());
            return owner ? owner->getComponent<ConfigComponent>(ConfigComponent::kName) : nullptr;
        }();
        if (groundConfig && groundConfig->getType() != PhysicsGround::kType) return false;
    }
    return true;
}

void PlayerPhysics::onBeginContact(b2Fixture* other, b2Contact* contact) {
    if (!isGround(other) || !_physicsWorld) return;
    _physicsWorld->addLazyUpdate([this, other, contact] {
        handleContactGround(other, contact);
        const engine::Vec2 normal = getContactManifoldVector(contact);
        if (normal.y < -0.7f || (normal.x == 1.0f && sliding)) jumpCount = 0;
    });
}

void PlayerPhysics::onPreSolve(b2Fixture* other, b2Contact* contact, const b2Manifold*) {
    if (!other || !contact) return;
    // A dead hero falls through moving things and rests on static ground.
    if (isPlayerDie() && other->GetBody()->GetType() != b2_staticBody) {
        contact->SetEnabled(false);
        return;
    }
    if (isGround(other) && _physicsWorld) {
        _physicsWorld->addLazyUpdate([this, other, contact] { handleContactGround(other, contact); });
    }
    const bool blocked = other->GetFilterData().maskBits == kSpecialGroundMask || nearCheckpointBlocker;
    post("disable_button_checkpoint", engine::Value(blocked));
}

void PlayerPhysics::onEndContact(b2Fixture* other, b2Contact*) {
    if (isGround(other)) handleEndContactGround(other);
}

void PlayerPhysics::handleContactGround(b2Fixture* ground, b2Contact* contact) {
    if (!ground || !contact) return;
    // 1. A switched-off contact holds nothing.
    if (!contact->IsEnabled()) {
        handleEndContactGround(ground);
        return;
    }
    // A contact without a manifold point (a sensor) has no normal: it is no floor and no wall.
    const engine::Vec2 normal = getContactManifoldVector(contact);
    if (normal == engine::Vec2::ZERO) {
        handleEndContactGround(ground);
        return;
    }
    // 2. and 3. A face behind the direction of travel is skipped; otherwise the floor test.
    const float direction = targetVelocityX > 0.0f ? 1.0f : -1.0f;
    if (static_cast<int>(normal.x * direction) >= 0) {
        const bool floor = ground->GetFriction() == 0.0f ? normal.y <= -0.99f : normal.y < -0.5f;
        if (!floor) {
            handleEndContactGround(ground);
        } else if (std::find(groundContacts.begin(), groundContacts.end(), ground) == groundContacts.end()) {
            // 4. A new floor: the landing.
            if (currentState() == State::Fall && state) state->setState(State::Idle);
            groundContacts.push_back(ground);
            if (endingStage) endGame();
        }
    }
    // 5. A floor or a wall slide gives the jumps back.
    if ((normal.y < -0.7f || sliding) && jumpCount == kMaxJumps) jumpCount = 0;
    // 6. Standing still holds on slopes; running and falling are frictionless.
    float friction = 0.0f;
    if (isPlayerDie()) {
        friction = 1.0f;
    } else if (isOnGround() && targetVelocityX == 0.0f) {
        friction = ground->GetFriction();
    }
    contact->SetFriction(friction);
}

void PlayerPhysics::handleEndContactGround(b2Fixture* ground) {
    auto it = std::find(groundContacts.begin(), groundContacts.end(), ground);
    if (it != groundContacts.end()) groundContacts.erase(it);
}

// ---- the checkpoint button

void PlayerPhysics::updateBtnCheckPoint() {
    if (!_owner || !_physicsWorld) return;
    const engine::Vec2 p = _owner->getPosition();
    const float w = bodySize.width;
    const float h = bodySize.height;
    bool blocker = false;
    bool movingGround = false;
    auto cast = [this](b2RayCastCallback& scan, const engine::Vec2& from, const engine::Vec2& to) {
        _physicsWorld->RayCast(&scan, toMeters(from), toMeters(to));
    };
    // 1. A checkpoint or a supporter within 200 px.
    FixtureScan blockers([&blocker](b2Fixture* fixture) {
        const b2Filter filter = fixture->GetFilterData();
        if (filter.maskBits == kCheckpointBlockerMask &&
            (filter.categoryBits == PhysicsCategory::PickUp || filter.categoryBits == PhysicsCategory::Object)) {
            blocker = true;
        }
    });
    cast(blockers, engine::Vec2(p.x - 200.0f, p.y + 20.0f), engine::Vec2(p.x + 200.0f, p.y + 20.0f));
    // 2. A special ground beside the hero.
    FixtureScan specialGrounds([&movingGround](b2Fixture* fixture) {
        if (fixture->GetFilterData().maskBits == kSpecialGroundMask) movingGround = true;
    });
    cast(specialGrounds, engine::Vec2(p.x + w, p.y + h / 2.0f), engine::Vec2(p.x + w, p.y - h / 2.0f));
    cast(specialGrounds, engine::Vec2(p.x - w, p.y + h / 2.0f), engine::Vec2(p.x - w, p.y - h / 2.0f));
    // 3. and 4. The hero's own ray keeps nothing of these queries.
    _rayCastObject.clearFixture();
    nearCheckpointBlocker = blocker;
    if (blocker || movingGround) post("disable_button_checkpoint", engine::Value(true));
}
