#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {
class Node;
}
namespace spine {
class SkeletonAnimation;
}

// The one-shot effects of one skeleton (a dust, a smoke) that an entity raises again and again,
// each made once and played again: an effect that has played out waits hidden on its layer, with
// nothing left to pose, until a later one takes it; while every one is playing, another is made
// beside them, as a new node would be. When the entity goes, an effect still playing leaves its
// layer as it ends; one played out stays hidden there and goes with the layer.
class KeptEffects {
public:
    explicit KeptEffects(std::string skeleton);
    ~KeptEffects();
    KeptEffects(const KeptEffects&) = delete;
    KeptEffects& operator=(const KeptEffects&) = delete;

    // Plays the animation once on the layer at that z order, drawn over what the layer holds as a
    // node added now would be; the effect, standing as a new one does (unscaled, unturned), for the
    // caller to place. Null without a layer, or when the skeleton or the animation cannot be had.
    spine::SkeletonAnimation* play(engine::Node* layer, const std::string& animation, int z);
    // Effects made so far.
    std::size_t size() const { return _effects.size(); }

private:
    struct Kept {
        engine::RefPtr<spine::SkeletonAnimation> node;
        bool playing = false;
    };
    void end(spine::SkeletonAnimation* effect);

    std::string _skeleton;
    std::vector<Kept> _effects;
    // Tells an effect's end whether the set it belongs to is still there.
    std::shared_ptr<KeptEffects*> _self;
};
