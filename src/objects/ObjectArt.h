#pragma once

#include <functional>
#include <string>

#include "engine/nodes/Sprite.h"
#include "spine/SkeletonAnimation.h"

// The pictures and skeletons of the level objects, made so that missing art never stalls a stage:
// a picture falls back from its sheet frame to its file, and a one-shot animation that cannot play
// (no skeleton, or no such animation in it) runs its completion at once, so what waits for it
// (a removal, a reward event) still happens.
class ObjectArt {
public:
    // A sprite of the frame when a loaded sheet has it, else of the file (none when `file` is
    // null); null when neither exists.
    static engine::Sprite* spriteOf(const char* frame, const char* file);
    // A skeleton of the cache at scale 1, added to the parent; null when its data cannot be read.
    static spine::SkeletonAnimation* addSkeleton(engine::Node* parent, const std::string& name, int zOrder = 0);
    // Plays on the track, looping; false when there is no skeleton or no such animation.
    static bool playLoop(spine::SkeletonAnimation* skeleton, const std::string& animation, int track = 0);
    // Plays once on the track; `done` runs when the animation completes, or at once when it
    // cannot play. An animation replaced before its end never completes.
    static void playOnce(spine::SkeletonAnimation* skeleton, const std::string& animation,
                         std::function<void()> done = nullptr, int track = 0);
    // Plays `first` once, then `then` looping (at once when `first` cannot play).
    static void playThenLoop(spine::SkeletonAnimation* skeleton, const std::string& first, const std::string& then);
};
