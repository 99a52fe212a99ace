#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "spine/Animation.h"
#include "spine/Attachment.h"

namespace spine {

// How a bone takes over its parent's transform.
enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

// A bone's setup pose. Angles in degrees counter-clockwise, lengths in skeleton units (pixels at the
// load scale).
struct BoneData {
    int index = 0;
    std::string name;
    int parentIndex = -1;
    float length = 0.0f;
    float x = 0.0f, y = 0.0f, rotation = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f, shearX = 0.0f, shearY = 0.0f;
    TransformMode transformMode = TransformMode::Normal;
};

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct SlotData {
    int index = 0;
    std::string name;
    int boneIndex = 0;
    engine::Color4F color;
    std::string attachmentName;  // shown in the setup pose; empty for none
    BlendMode blendMode = BlendMode::Normal;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// A named set of attachments, keyed by slot and attachment name.
class Skin {
public:
    explicit Skin(std::string name) : _name(std::move(name)) {}
    const std::string& getName() const { return _name; }

    void setAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
    // Null when the skin has no attachment of that name for the slot.
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    std::size_t size() const { return _attachments.size(); }
    // Every attachment, for walking over the skin (slot index, attachment name, attachment).
    template <class Visitor>
    void forEach(Visitor&& visitor) const {
        for (const auto& [key, attachment] : _attachments) visitor(key.first, key.second, *attachment);
    }

private:
    using Key = std::pair<int, std::string>;
    using KeyView = std::pair<int, std::string_view>;
    // Looks names up without copying them: slots switch attachments every frame.
    struct KeyLess {
        using is_transparent = void;
        static KeyView view(const Key& key) { return {key.first, key.second}; }
        static const KeyView& view(const KeyView& key) { return key; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return view(a) < view(b);
        }
    };

    std::string _name;
    std::map<Key, std::unique_ptr<Attachment>, KeyLess> _attachments;
};

// Everything read from one skeleton file: shared by every skeleton node made from it, never
// changed once loaded. Bones are stored parents first.
class SkeletonData {
public:
    SkeletonData() = default;
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    std::string name;
    float width = 0.0f, height = 0.0f;
    std::string version;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    // The skin named "default" first when the file has one.
    std::vector<std::unique_ptr<Skin>> skins;
    std::vector<EventData> events;
    std::vector<std::unique_ptr<Animation>> animations;

    const BoneData* findBone(const std::string& boneName) const;
    int findBoneIndex(const std::string& boneName) const;
    const SlotData* findSlot(const std::string& slotName) const;
    int findSlotIndex(const std::string& slotName) const;
    const Skin* findSkin(const std::string& skinName) const;
    const Skin* getDefaultSkin() const;
    const EventData* findEvent(const std::string& eventName) const;
    const Animation* findAnimation(const std::string& animationName) const;
};

}  // namespace spine
