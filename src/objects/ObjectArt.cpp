/*
 * Builds the sprites and skeletons of map objects and starts their animations, looking an
 * animation up before setting it. Looping and one-shot playback make the same check, and
 * playThenLoop joins them by handing the loop over as the one-shot's completion.
 */
#include "objects/ObjectArt.h"

#include <utility>

#include "core/SpineManager.h"
#include "engine/textures/SpriteFrameCache.h"

engine::Sprite* ObjectArt::spriteOf(const char* frame, const char* file) {
    if (frame && engine::SpriteFrameCache::getInstance().hasSpriteFrame(frame)) {
        return engine::Sprite::createWithSpriteFrameName(frame);
    }
    return file ? engine::Sprite::create(file) : nullptr;
}

spine::SkeletonAnimation* ObjectArt::addSkeleton(engine::Node* parent, const std::string& name, int zOrder) {
    if (!parent) return nullptr;
    spine::SkeletonAnimation* skeleton = SpineManager::getInstance()->newAnim(name, 1.0f);
    if (skeleton) parent->addChild(skeleton, zOrder);
    return skeleton;
}

bool ObjectArt::playLoop(spine::SkeletonAnimation* skeleton, const std::string& animation, int track) {
    return skeleton && skeleton->findAnimation(animation) && skeleton->setAnimation(track, animation, true);
}

void ObjectArt::playOnce(spine::SkeletonAnimation* skeleton, const std::string& animation,
                         std::function<void()> done, int track) {
    spine::TrackEntry* entry = skeleton && skeleton->findAnimation(animation)
                                   ? skeleton->setAnimation(track, animation, false)
                                   : nullptr;
    if (!entry) {
        // Runs inside this call, so a caller must have settled its own state before calling
        // playOnce.
        if (done) done();
        return;
    }
    // The listener is set on this track entry alone, so the completion belongs to this one
    // playback.
    if (done) entry->setCompleteListener([done = std::move(done)](spine::TrackEntry*) { done(); });
}

void ObjectArt::playThenLoop(spine::SkeletonAnimation* skeleton, const std::string& first, const std::string& then) {
    playOnce(skeleton, first, [skeleton, then] { playLoop(skeleton, then); });
}
