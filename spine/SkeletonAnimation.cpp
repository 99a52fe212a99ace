/*
 * Puts a posed skeleton on the scene graph and draws it. Creation reads or takes shared skeleton
 * data and gives the same data to a skeleton, which holds the pose, and to an animation state,
 * which holds the tracks. Each update advances the tracks, rebuilds the pose from them and then
 * lets listeners run; drawing later reads the finished bone matrices and slots without changing
 * them. Calls that may run a listener hold a reference to the node, since the listener may release
 * it.
 */
#include "spine/SkeletonAnimation.h"

#include <new>

#include "engine/director/Renderer.h"
#include "spine/Atlas.h"
#include "spine/AtlasAttachmentLoader.h"
#include "spine/SkeletonJson.h"

namespace spine {

namespace {

engine::AffineTransform boneToSkeleton(const Bone& bone) {
    // Bones map x' = a*x + b*y; the engine's transform writes the same matrix as x' = a*x + c*y.
    return {bone.getA(), bone.getC(), bone.getB(), bone.getD(), bone.getWorldX(), bone.getWorldY()};
}

// Premultiplied texels already carry their alpha, so additive blending takes them with ONE;
// SRC_ALPHA would apply the alpha twice. Normal leaves the switch for the shared return at the
// end.
engine::BlendFunc blendFor(BlendMode mode, bool premultiplied) {
    switch (mode) {
        case BlendMode::Additive:
            return {premultiplied ? engine::blend::ONE : engine::blend::SRC_ALPHA, engine::blend::ONE};
        case BlendMode::Multiply:
            return {engine::blend::DST_COLOR, engine::blend::ONE_MINUS_SRC_ALPHA};
        case BlendMode::Screen:
            return {engine::blend::ONE, engine::blend::ONE_MINUS_SRC_COLOR};
        case BlendMode::Normal:
            break;
    }
    return premultiplied ? engine::BlendFunc::ALPHA_PREMULTIPLIED
                         : engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

std::uint8_t channel(float value) {
    // Products of colours can leave the range 0 to 1, and converting a float that does not fit a
    // byte is undefined, hence the clamp. Adding 0.5 rounds to the nearest value: 0.5 becomes 128
    // and 1.2 becomes 255.
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data) {
    // A node whose init fails is deleted here and never reaches the autorelease pool.
    auto* node = new (std::nothrow) SkeletonAnimation();
    if (node && node->initWithData(std::move(data))) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonFile,
                                                         const std::string& atlasFile, float scale) {
    EngineTextureLoader textures;
    // The atlas is only needed while reading: the attachments keep their own texture references.
    std::unique_ptr<Atlas> atlas = Atlas::createFromFile(atlasFile, &textures);
    AtlasAttachmentLoader loader(atlas.get());
    SkeletonJson reader(&loader);
    reader.setScale(scale);
    // A failed read gives null data, which createWithData turns into a null node.
    return createWithData(reader.readSkeletonDataFile(skeletonFile));
}

bool SkeletonAnimation::initWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data || !Node::init()) return false;
    // The skeleton gets a copy of the pointer and the state takes the original by move, so the
    // skeleton has to be made first.
    _skeleton = std::make_unique<Skeleton>(data);
    _state = std::make_unique<AnimationState>(std::move(data));
    scheduleUpdate();
    return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    engine::RefPtr<SkeletonAnimation> keepAlive(this);  // a listener may let go of the node
    return _state->setAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return _state->addAnimation(track, name, loop, delay);
}

void SkeletonAnimation::clearTrack(int track) {
    engine::RefPtr<SkeletonAnimation> keepAlive(this);
    _state->clearTrack(track);
}

void SkeletonAnimation::clearTracks() {
    engine::RefPtr<SkeletonAnimation> keepAlive(this);
    _state->clearTracks();
}

void SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation,
                               float seconds) {
    _state->setMix(fromAnimation, toAnimation, seconds);
}

void SkeletonAnimation::setToSetupPose() {
    _skeleton->setToSetupPose();
    // Drawing reads the world matrices, so without this pass the old pose would stay on screen
    // until the next update.
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
    _skeleton->setBonesToSetupPose();
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::setSlotsToSetupPose() {
    // Slot colours and attachments do not enter the bone matrices, so no world pass is needed.
    _skeleton->setSlotsToSetupPose();
}

Attachment* SkeletonAnimation::getAttachment(const std::string& slotName,
                                             const std::string& attachmentName) const {
    const int slotIndex = _skeleton->getData().findSlotIndex(slotName);
    return slotIndex < 0 ? nullptr : _skeleton->getAttachment(slotIndex, attachmentName);
}

void SkeletonAnimation::onEnter() {
    // A node that was removed with cleanup and added again plays on.
    if (!_updateScheduled) scheduleUpdate();
    Node::onEnter();
}

void SkeletonAnimation::update(float dt) {
    engine::RefPtr<SkeletonAnimation> keepAlive(this);
    // The order matters. The reset drops what the last frame's animations left behind, so a bone
    // or slot that is no longer keyed goes back to its setup pose; changes made by hand to a local
    // pose are lost here too. Listeners run last and so see the finished pose, and nothing of the
    // node is used after them.
    _state->update(dt);
    _skeleton->setToSetupPose();
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
    _state->deliverNotifications();
}

void SkeletonAnimation::draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) {
    if (!renderer) return;
    const engine::Color3B tint = getDisplayedColor();
    const float opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
    for (const auto& slot : _skeleton->getSlots()) {
        Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        const engine::AffineTransform boneToWorld = nodeToWorld * boneToSkeleton(slot->getBone());
        switch (attachment->getType()) {
            case AttachmentType::Region: {
                const auto& region = static_cast<const RegionAttachment&>(*attachment);
                const RegionImage& image = region.image;
                engine::TexturedQuad quad;
                quad.texturePath = image.texturePath;
                quad.textureSize = image.textureSize;
                quad.textureRect = image.packedRect;
                quad.rotated = image.rotated;
                quad.quad = region.getDrawRect();
                // Read from right to left: the attachment's own offset, then the bone, then the
                // node.
                quad.nodeToWorld = boneToWorld * region.getLocalTransform();
                const engine::Color4F& slotColor = slot->color;
                // Tint, slot and attachment colours multiply per channel. A tint of 128 with a
                // slot at 1 and a region at 0.5 gives 64. The node's opacity goes into alpha
                // alone.
                quad.color = {channel(tint.r / 255.0f * slotColor.r * region.color.r),
                              channel(tint.g / 255.0f * slotColor.g * region.color.g),
                              channel(tint.b / 255.0f * slotColor.b * region.color.b),
                              channel(opacity * slotColor.a * region.color.a)};
                // Without a loaded texture the image counts as not premultiplied.
                quad.blend = blendFor(slot->getData().blendMode,
                                      image.texture && image.texture->hasPremultipliedAlpha());
                quad.globalZ = getGlobalZOrder();
                quad.placeholderLabel = image.regionName;
                renderer->drawQuad(quad);
                break;
            }
            case AttachmentType::BoundingBox:
            case AttachmentType::Mesh: {
                if (!_debugOutlines) break;
                const auto& shape = static_cast<const VertexAttachment&>(*attachment);
                const std::vector<float> vertices = shape.computeWorldVertices(*slot);
                std::vector<engine::Vec2> points;
                for (std::size_t i = 0; i + 1 < vertices.size(); i += 2) {
                    // The vertices already include the bones, so only the node's transform is
                    // applied to them, not boneToWorld.
                    points.push_back(nodeToWorld.apply({vertices[i], vertices[i + 1]}));
                }
                const engine::Color4F outline =
                    attachment->getType() == AttachmentType::BoundingBox
                        ? static_cast<const BoundingBoxAttachment&>(*attachment).color
                        : engine::Color4F::WHITE;
                renderer->drawPolygon(points, engine::Color4F(0, 0, 0, 0), 1.0f, outline, getGlobalZOrder());
                break;
            }
        }
    }
}

}  // namespace spine
