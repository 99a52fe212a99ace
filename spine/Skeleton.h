#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "spine/SkeletonData.h"

namespace spine {

class Skeleton;

// One bone of a posed skeleton: its local pose (set from the setup pose and the animations) and
// the world transform computed from it. "World" means skeleton coordinates: the skeleton node's
// own space, y up, angles counter-clockwise.
class Bone {
public:
    Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);
    Bone(const Bone&) = delete;
    Bone& operator=(const Bone&) = delete;

    const BoneData& getData() const { return _data; }
    const std::string& getName() const { return _data.name; }
    Bone* getParent() const { return _parent; }
    Skeleton& getSkeleton() const { return _skeleton; }

    void setToSetupPose();
    // Needs the parent's world transform to be current (the skeleton updates bones parents first).
    void updateWorldTransform();

    // Local pose.
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f, shearX = 0.0f, shearY = 0.0f;

    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    // World transform: x' = a*x + b*y + worldX, y' = c*x + d*y + worldY.
    float getA() const { return _a; }
    float getB() const { return _b; }
    float getC() const { return _c; }
    float getD() const { return _d; }
    float getWorldX() const { return _worldX; }
    float getWorldY() const { return _worldY; }
    engine::Vec2 getWorldPosition() const { return {_worldX, _worldY}; }
    float getWorldRotationX() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    engine::Vec2 localToWorld(const engine::Vec2& local) const;
    engine::Vec2 worldToLocal(const engine::Vec2& world) const;

private:
    const BoneData& _data;
    Skeleton& _skeleton;
    Bone* _parent;
    float _a = 1.0f, _b = 0.0f, _c = 0.0f, _d = 1.0f, _worldX = 0.0f, _worldY = 0.0f;
};

// One slot of a posed skeleton: its colour and the attachment it shows now.
class Slot {
public:
    Slot(const SlotData& data, Bone& bone, Skeleton& skeleton);
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    const SlotData& getData() const { return _data; }
    const std::string& getName() const { return _data.name; }
    Bone& getBone() const { return _bone; }
    Skeleton& getSkeleton() const { return _skeleton; }

    void setToSetupPose();
    // Null when the slot shows nothing or its attachment name is in neither the current skin nor
    // the default skin.
    Attachment* getAttachment() const { return _attachment; }
    const std::string& getAttachmentName() const { return _attachmentName; }
    // Shows the attachment of that name (looked up in the current skin, then the default skin);
    // an empty name shows nothing.
    void setAttachmentName(const std::string& name);
    // Looks the current name up again, after a change of skin.
    void refreshAttachment();

    engine::Color4F color;

private:
    const SlotData& _data;
    Bone& _bone;
    Skeleton& _skeleton;
    std::string _attachmentName;
    Attachment* _attachment = nullptr;
};

// A posable instance of skeleton data. The data is shared, so that many skeletons of one kind cost
// one copy of it.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return *_data; }
    const std::shared_ptr<const SkeletonData>& getSharedData() const { return _data; }

    const std::vector<std::unique_ptr<Bone>>& getBones() const { return _bones; }
    const std::vector<std::unique_ptr<Slot>>& getSlots() const { return _slots; }
    Bone* getRootBone() const { return _bones.empty() ? nullptr : _bones.front().get(); }
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    Bone* getBone(int index) const;
    Slot* getSlot(int index) const;

    // An unknown name changes nothing and returns false. The empty name selects no skin (only the
    // default skin's attachments show).
    bool setSkin(const std::string& name);
    const Skin* getSkin() const { return _skin; }
    // The attachment a slot would show under that name: the current skin first, then the default.
    Attachment* getAttachment(int slotIndex, const std::string& name) const;

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void updateWorldTransform();

private:
    std::shared_ptr<const SkeletonData> _data;
    std::vector<std::unique_ptr<Bone>> _bones;
    std::vector<std::unique_ptr<Slot>> _slots;
    const Skin* _skin = nullptr;
};

}  // namespace spine
