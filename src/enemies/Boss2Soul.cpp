#include "enemies/Boss2Soul.h"

#include "core/BroadcastEvent.h"
#include "engine/director/Scheduler.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"

namespace {
constexpr const char* kAppear = "appear";
}  // namespace

Boss2Soul::~Boss2Soul() {
    // A parked soul has told its end already, unless it goes before its next frame.
    if (!isParked() || _endUntold) BroadcastEvent::getInstance()->postEvent("boss_wait_end");
}

void Boss2Soul::lazyInit() {
    BossBulletPhysics::lazyInit();
    _armed = false;
    initImage();
}

void Boss2Soul::initImage() {
    if (!_owner) return;
    spine::SkeletonAnimation* ghost = addSkeleton(kSkeleton);
    // It flies once it has appeared.
    if (ghost && ghost->findAnimation(kAppear)) {
        startAnimations();
    } else {
        fly();
    }
    _lifeElapsed = 0.0;
    _lifeCounting = false;
}

void Boss2Soul::playAnimations(spine::SkeletonAnimation* ghost) {
    if (spine::TrackEntry* appear = ghost->setAnimation(0, kAppear, false)) {
        appear->setCompleteListener([this](spine::TrackEntry*) { fly(); });
    }
}

void Boss2Soul::fly() {
    if (_skeleton) _skeleton->setAnimation(0, "run", true);
    setVelocity(_velocity);
    _armed = true;
}

void Boss2Soul::onUpdate(float dt) {
    // Gone at the frame's action step: told now, in the soul's own slot of the frame.
    tellEnd();
    if (!inFlight()) return;
    // 3.5 s from its initialisation, counted from the frame after it.
    if (_lifeCounting) {
        _lifeElapsed += dt;
    } else {
        _lifeCounting = true;
    }
    if (_lifeCounting && _lifeElapsed + engine::Scheduler::kTimeTolerance >= kLifeSeconds) {
        if (_skeleton) _skeleton->setAnimation(0, "disappear", false);
        removeFromStage();
        tellEnd();
        return;
    }
    // The boss has died.
    PlayerPhysics* target = hero();
    if (target && !target->vulnerable) {
        removeByAction();
        return;
    }
    updateNodeTransform(engine::Vec2::ZERO);
}

void Boss2Soul::onPark() { _endUntold = true; }

void Boss2Soul::resetForReuse() {
    BossBulletPhysics::resetForReuse();
    tellEnd();
    _armed = false;
    _lifeElapsed = 0.0;
    _lifeCounting = false;
}

void Boss2Soul::tellEnd() {
    if (!_endUntold) return;
    _endUntold = false;
    BroadcastEvent::getInstance()->postEvent("boss_wait_end");
}

void Boss2Soul::onBeginContact(b2Fixture* other, b2Contact*) {
    // Ground and walls do not stop it.
    if (!_armed || _removing || !isHero(other)) return;
    if (PlayerPhysics* target = hero()) {
        BroadcastEvent::getInstance()->postEvent("boss_wait_end");
        if (target->isPlayerDie()) return;
        if (target->invisibleActive) target->cancelInvisible();
        target->controlEnabled = false;
        BroadcastEvent::getInstance()->postEvent("hookedPlayer");
    }
    removeByAction();
}
