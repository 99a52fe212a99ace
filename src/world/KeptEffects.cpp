/*
 * Plays one-shot animations on a pool of skeleton nodes that grows only when no kept node is idle.
 * Playing takes the first idle node or makes one, starts the animation and hangs a listener on its
 * track entry; when the animation completes, the listener hides the node and marks it idle again.
 * The listener reaches the pool through a weak pointer, as it can outlive it.
 */
#include "world/KeptEffects.h"

#include "core/SpineManager.h"
#include "engine/nodes/Node.h"
#include "spine/SkeletonAnimation.h"

KeptEffects::KeptEffects(std::string skeleton)
    : _skeleton(std::move(skeleton)), _self(std::make_shared<KeptEffects*>(this)) {}

KeptEffects::~KeptEffects() { *_self = nullptr; }

spine::SkeletonAnimation* KeptEffects::play(engine::Node* layer, const std::string& animation, int z) {
    if (!layer) return nullptr;
    Kept* free = nullptr;
    for (Kept& kept : _effects) {
        if (!kept.playing) {
            free = &kept;
            break;
        }
    }
    spine::SkeletonAnimation* effect = free ? free->node.get() : SpineManager::getInstance()->newAnim(_skeleton, 1.0f);
    spine::TrackEntry* entry = effect ? effect->setAnimation(0, animation, false) : nullptr;
    // Tested before anything is attached or marked, so a failed start leaves an idle node hidden
    // and still free.
    if (!entry) return nullptr;
    if (!free) {
        layer->addChild(effect, z);
        _effects.push_back({effect, true});
    } else {
        if (effect->getParent() == layer) {
            effect->setLocalZOrder(z);  // drawn over what the layer got since, as a new node would be
        } else {
            // The reference in _effects keeps the node alive while it has no parent.
            effect->removeFromParent();
            layer->addChild(effect, z);
        }
        // Undoes what the previous caller set.
        effect->setScale(1.0f, 1.0f);
        effect->setRotation(0.0f);
        effect->setVisible(true);
        free->playing = true;
    }
    std::weak_ptr<KeptEffects*> self = _self;
    auto onComplete = [self, effect](spine::TrackEntry*) {
        auto alive = self.lock();
        if (alive && *alive) {
            (*alive)->end(effect);
        } else {
            effect->removeFromParent();  // nobody will play it again
        }
    };
    static_assert(spine::TrackEntry::Listener::keepsInside<decltype(onComplete)>(), "kept inside the entry");
    entry->setCompleteListener(onComplete);
    return effect;
}

void KeptEffects::end(spine::SkeletonAnimation* effect) {
    for (Kept& kept : _effects) {
        if (kept.node.get() != effect) continue;
        kept.playing = false;
        effect->setVisible(false);
        // Nothing left to pose until it plays again, from the setup pose as a new skeleton does.
        effect->clearTrack(0);
        return;
    }
    effect->removeFromParent();
}
