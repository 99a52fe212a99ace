/*
 * Settles a boss drop in one call: the stored amount is zeroed and the credit posted before the
 * animation starts, so only the received event and the node's removal wait for the skeleton.
 */
#include "objects/ObjectActions.h"

#include "core/BroadcastEvent.h"
#include "engine/platform/UserDefault.h"
#include "objects/ObjectArt.h"
#include "objects/ObjectComponent.h"
#include "world/SoundComponent.h"

namespace object_actions {

void collectBossDrop(ObjectComponent& drop, spine::SkeletonAnimation* skeleton, const char* dropEvent, int amount,
                     const char* recoveryKey, const char* receivedEvent) {
    drop.setActive(false);
    engine::UserDefault::getInstance().setIntegerForKey(recoveryKey, 0);
    BroadcastEvent::getInstance()->postEvent(dropEvent, engine::Value(amount));
    engine::Node* owner = drop.getOwner();
    // Copied because the completion may run after this call has returned, when the caller's
    // pointer need not be valid.
    const std::string received = receivedEvent;
    ObjectArt::playOnce(skeleton, "collect", [owner, received] {
        BroadcastEvent::getInstance()->postEvent(received);
        removeLater(owner)();
    });
    if (auto* sound = drop.getComponent<SoundComponent>(SoundComponent::kName)) sound->playSound("sfx_goldbag", false);
}

}  // namespace object_actions
