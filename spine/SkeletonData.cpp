/*
 * Looks up the parts of a loaded skeleton by name. Bones, slots and events are searched from the
 * front through one shared helper that gives an index; skins and animations are held by pointer
 * and searched the same way in their own loops. The pointers returned point into the data, which
 * goes on owning what they refer to.
 */
#include "spine/SkeletonData.h"

namespace spine {

namespace {
template <class Items>
int indexByName(const Items& items, const std::string& name) {
    // With duplicate names the first one wins. The -1 for no match is what the callers turn into
    // null.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

void Skin::setAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment) {
    if (!attachment) return;
    // A second attachment under the same slot and name replaces the first and destroys it.
    _attachments[{slotIndex, name}] = std::move(attachment);
}

Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    // The view key borrows the caller's text for the length of the search, so no string is copied.
    auto found = _attachments.find(KeyView(slotIndex, name));
    return found == _attachments.end() ? nullptr : found->second.get();
}

const BoneData* SkeletonData::findBone(const std::string& boneName) const {
    const int index = findBoneIndex(boneName);
    return index < 0 ? nullptr : &bones[static_cast<std::size_t>(index)];
}

int SkeletonData::findBoneIndex(const std::string& boneName) const {
    return indexByName(bones, boneName);
}

const SlotData* SkeletonData::findSlot(const std::string& slotName) const {
    const int index = findSlotIndex(slotName);
    return index < 0 ? nullptr : &slots[static_cast<std::size_t>(index)];
}

int SkeletonData::findSlotIndex(const std::string& slotName) const {
    return indexByName(slots, slotName);
}

const Skin* SkeletonData::findSkin(const std::string& skinName) const {
    for (const auto& skin : skins) {
        if (skin->getName() == skinName) return skin.get();
    }
    return nullptr;
}

const Skin* SkeletonData::getDefaultSkin() const {
    return findSkin("default");
}

const EventData* SkeletonData::findEvent(const std::string& eventName) const {
    const int index = indexByName(events, eventName);
    return index < 0 ? nullptr : &events[static_cast<std::size_t>(index)];
}

const Animation* SkeletonData::findAnimation(const std::string& animationName) const {
    for (const auto& animation : animations) {
        if (animation->getName() == animationName) return animation.get();
    }
    return nullptr;
}

}  // namespace spine
