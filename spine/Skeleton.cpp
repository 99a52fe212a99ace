/*
 * Poses a hierarchy of bones and their slots from shared skeleton data. The skeleton builds its
 * bones and slots once; after that callers change local bone poses and slot attachments, and a
 * pass over the bones turns the local poses into world matrices. That pass has to follow a change
 * to a local pose, because the world getters and the coordinate conversions read the stored
 * matrix. A slot keeps an attachment name and a pointer resolved through the skeleton's current
 * skin, so a change of skin resolves the slots again.
 */
#include "spine/Skeleton.h"

#include <cmath>

namespace spine {

namespace {
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
float cosDegrees(float degrees) {
    return std::cos(degrees * kDegreesToRadians);
}
float sinDegrees(float degrees) {
    return std::sin(degrees * kDegreesToRadians);
}
}  // namespace

// ---- Bone

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent)
    : _data(data), _skeleton(skeleton), _parent(parent) {
    setToSetupPose();
}

void Bone::setToSetupPose() {
    x = _data.x;
    y = _data.y;
    rotation = _data.rotation;
    scaleX = _data.scaleX;
    scaleY = _data.scaleY;
    shearX = _data.shearX;
    shearY = _data.shearY;
}

void Bone::updateWorldTransform() {
    // The two axes are built apart so that each can have its own shear and scale. With rotation
    // 90, scales of 1 and no shear, the x axis becomes (0, 1) and the y axis, at 180 degrees, (-1,
    // 0).
    const float rotationY = rotation + 90.0f + shearY;
    const float la = cosDegrees(rotation + shearX) * scaleX;
    const float lb = cosDegrees(rotationY) * scaleY;
    const float lc = sinDegrees(rotation + shearX) * scaleX;
    const float ld = sinDegrees(rotationY) * scaleY;

    if (!_parent) {
        _a = la;
        _b = lb;
        _c = lc;
        _d = ld;
        _worldX = x;
        _worldY = y;
        return;
    }
    // Parent matrix times local pose. Under a root at (10, 0) turned by 90 degrees, a child at x =
    // 5, y = 0 lands at (10, 5).
    const float pa = _parent->_a, pb = _parent->_b, pc = _parent->_c, pd = _parent->_d;
    _worldX = pa * x + pb * y + _parent->_worldX;
    _worldY = pc * x + pd * y + _parent->_worldY;
    // The parent has still placed this bone's origin above; only the axes ignore it.
    if (_data.transformMode == TransformMode::OnlyTranslation) {
        _a = la;
        _b = lb;
        _c = lc;
        _d = ld;
        return;
    }
    // The other inheritance modes are not produced by our content; they inherit fully.
    _a = pa * la + pb * lc;
    _b = pa * lb + pb * ld;
    _c = pc * la + pd * lc;
    _d = pc * lb + pd * ld;
}

float Bone::getWorldRotationX() const {
    return std::atan2(_c, _a) / kDegreesToRadians;
}
float Bone::getWorldScaleX() const {
    // The length of the x axis, so a mirrored bone still gives a positive scale.
    return std::sqrt(_a * _a + _c * _c);
}
float Bone::getWorldScaleY() const {
    return std::sqrt(_b * _b + _d * _d);
}

engine::Vec2 Bone::localToWorld(const engine::Vec2& local) const {
    return {_a * local.x + _b * local.y + _worldX, _c * local.x + _d * local.y + _worldY};
}

engine::Vec2 Bone::worldToLocal(const engine::Vec2& world) const {
    // Inverts localToWorld. A bone with a scale of 0 has no inverse and yields a default point
    // instead of a division by zero.
    const float determinant = _a * _d - _b * _c;
    if (determinant == 0.0f) return {};
    const float dx = world.x - _worldX, dy = world.y - _worldY;
    return {(dx * _d - dy * _b) / determinant, (dy * _a - dx * _c) / determinant};
}

// ---- Slot

Slot::Slot(const SlotData& data, Bone& bone, Skeleton& skeleton)
    : _data(data), _bone(bone), _skeleton(skeleton) {}

void Slot::setToSetupPose() {
    color = _data.color;
    setAttachmentName(_data.attachmentName);
}

void Slot::setAttachmentName(const std::string& name) {
    // An equal name skips the lookup. That is why setSkin has to call refreshAttachment itself:
    // the names stay the same while the skin behind them changes.
    if (name == _attachmentName) return;
    _attachmentName = name;
    refreshAttachment();
}

void Slot::refreshAttachment() {
    _attachment = _attachmentName.empty() ? nullptr : _skeleton.getAttachment(_data.index, _attachmentName);
}

// ---- Skeleton

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    // Bones and slots are allocated singly, so the raw pointers and references between them stay
    // valid while the vectors fill.
    _bones.reserve(_data->bones.size());
    for (const BoneData& boneData : _data->bones) {
        // The reader guarantees that parents come first.
        Bone* parent = boneData.parentIndex >= 0
                           ? _bones[static_cast<std::size_t>(boneData.parentIndex)].get()
                           : nullptr;
        _bones.push_back(std::make_unique<Bone>(boneData, *this, parent));
    }
    _slots.reserve(_data->slots.size());
    for (const SlotData& slotData : _data->slots) {
        _slots.push_back(
            std::make_unique<Slot>(slotData, *_bones[static_cast<std::size_t>(slotData.boneIndex)], *this));
    }
    setToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) const {
    return getBone(_data->findBoneIndex(name));
}
Slot* Skeleton::findSlot(const std::string& name) const {
    return getSlot(_data->findSlotIndex(name));
}

Bone* Skeleton::getBone(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < _bones.size()
               ? _bones[static_cast<std::size_t>(index)].get()
               : nullptr;
}

Slot* Skeleton::getSlot(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < _slots.size()
               ? _slots[static_cast<std::size_t>(index)].get()
               : nullptr;
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = nullptr;
    if (!name.empty()) {
        skin = _data->findSkin(name);
        if (!skin) return false;
    }
    // The skin is stored before the slots refresh, because their lookups read it.
    _skin = skin;
    for (auto& slot : _slots) slot->refreshAttachment();
    return true;
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const {
    if (_skin) {
        if (Attachment* attachment = _skin->getAttachment(slotIndex, name)) return attachment;
    }
    const Skin* defaultSkin = _data->getDefaultSkin();
    return defaultSkin ? defaultSkin->getAttachment(slotIndex, name) : nullptr;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (auto& bone : _bones) bone->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (auto& slot : _slots) slot->setToSetupPose();
}

void Skeleton::updateWorldTransform() {
    for (auto& bone : _bones) bone->updateWorldTransform();
}

}  // namespace spine
