#include "enemies/Boss2Soul.h"

#include "core/BroadcastEvent.h"
#include "engine/base/RefPtr.h"
#include "objects/PlayerPhysics.h"
#include "spine/SkeletonAnimation.h"

Boss2Soul::~Boss2Soul() { BroadcastEvent::getInstance()->postEvent("boss_wait_end"); }

void Boss2Soul::lazyInit() {
    BossBulletPhysics::lazyInit();
    _armed = false;
    initImage();
}

void Boss2Soul::initImage() {
    if (!_owner) return;
    spine::SkeletonAnimation* ghost = addSkeleton(kSkeleton);
    // It flies once it has appeared.
    spine::TrackEntry* appear = ghost ? ghost->setAnimation(0, "appear", false) : nullptr;
    auto fly = [this, ghost] {
        if (ghost) ghost->setAnimation(0, "run", true);
        setVelocity(_velocity);
        _armed = true;
    };
    if (appear) {
        appear->setCompleteListener([fly](spine::TrackEntry*) { fly(); });
    } else {
        fly();
    }
    engine::Node* node = _owner;
    node->scheduleOnce(
        [node, ghost](float) {
            if (ghost) ghost->setAnimation(0, "disappear", false);
            engine::RefPtr<engine::Node> keep(node);
            keep->removeFromParent();
        },
        kLifeSeconds, "remove_soul");
}

void Boss2Soul::onUpdate(float) {
    // The boss has died.
    PlayerPhysics* target = hero();
    if (target && !target->vulnerable) {
        removeByAction();
        return;
    }
    updateNodeTransform(engine::Vec2::ZERO);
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
