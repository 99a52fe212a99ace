#pragma once

#include <memory>
#include <string>

#include "engine/nodes/Node.h"
#include "spine/AnimationState.h"
#include "spine/Skeleton.h"
#include "spine/SkeletonData.h"

namespace spine {

// A skeleton on the scene graph: a Skeleton posed by an AnimationState, both over skeleton data
// that many nodes share. Skeleton coordinates are the node's own space, so the node's position,
// scale (negative x mirrors), rotation and ancestors place the skeleton in the world.
//
// The node updates itself every frame while it is running, hidden or not: tracks advance, the
// pose is rebuilt from the setup pose and the tracks, bones get their world transforms, and then
// the listeners run (they may remove the node; it stays alive until the end of the frame).
//
// Drawing emits each slot's region as a textured quad in draw order, tinted by the slot, the
// attachment and the node's displayed colour and opacity. Meshes are drawn only as outlines, and
// only with the debug outlines on, as are bounding boxes.
class SkeletonAnimation : public engine::Node {
public:
    // Null without data. The node keeps the data alive for as long as it lives.
    static SkeletonAnimation* createWithData(std::shared_ptr<const SkeletonData> data);
    // Reads a JSON skeleton and its atlas (pages through the engine's texture cache); null when the
    // skeleton cannot be read. A missing atlas leaves the images as placeholders.
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonFile,
                                                 const std::string& atlasFile, float scale = 1.0f);

    bool initWithData(std::shared_ptr<const SkeletonData> data);

    // ---- animation
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.0f);
    void clearTrack(int track = 0);
    void clearTracks();
    TrackEntry* getCurrent(int track = 0) const { return _state->getCurrent(track); }
    const Animation* findAnimation(const std::string& name) const {
        return _skeleton->getData().findAnimation(name);
    }
    void setMix(const std::string& fromAnimation, const std::string& toAnimation, float seconds);
    void setDefaultMix(float seconds) { _state->setDefaultMix(seconds); }
    float getDefaultMix() const { return _state->getDefaultMix(); }
    void setTimeScale(float timeScale) { _state->setTimeScale(timeScale); }
    float getTimeScale() const { return _state->getTimeScale(); }

    // Node-wide listeners, called after the entry's own for every track.
    void setEventListener(TrackEntry::EventListener listener) {
        _state->setEventListener(std::move(listener));
    }
    void setCompleteListener(TrackEntry::Listener listener) {
        _state->setCompleteListener(std::move(listener));
    }
    void setEndListener(TrackEntry::Listener listener) { _state->setEndListener(std::move(listener)); }

    // ---- pose
    // An unknown skin name changes nothing and returns false.
    bool setSkin(const std::string& name) { return _skeleton->setSkin(name); }
    // Back to the setup pose now (world transforms included); tracks keep playing from the next update.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    Bone* findBone(const std::string& name) const { return _skeleton->findBone(name); }
    Slot* findSlot(const std::string& name) const { return _skeleton->findSlot(name); }
    // The attachment the named slot would show under that name; null when either is unknown.
    Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;

    Skeleton* getSkeleton() const { return _skeleton.get(); }
    AnimationState* getState() const { return _state.get(); }
    const SkeletonData& getSkeletonData() const { return _skeleton->getData(); }

    void setDebugOutlines(bool enabled) { _debugOutlines = enabled; }
    bool getDebugOutlines() const { return _debugOutlines; }

    // ---- node
    void onEnter() override;
    void update(float dt) override;
    void draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) override;

public:
    SkeletonAnimation() = default;

private:
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    bool _debugOutlines = false;
};

}  // namespace spine
