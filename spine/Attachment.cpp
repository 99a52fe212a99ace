/*
 * Works out where attachments lie in skeleton coordinates. A region's corners go through the
 * attachment's own placement and then its bone; the vertices of boxes and meshes go through the
 * slot's bone, or through several bones whose results are blended by weight.
 */
#include "spine/Attachment.h"

#include "spine/Skeleton.h"

namespace spine {

engine::AffineTransform RegionAttachment::getLocalTransform() const {
    // Our angles turn counter-clockwise; the engine's helper turns clockwise.
    return engine::AffineTransform::translation(x, y) *
           engine::AffineTransform::rotationClockwise(-rotation) *
           engine::AffineTransform::scale(scaleX, scaleY);
}

// Example: an original 100 wide shown at width 200 scales by 2. A packed image 60 wide at offset
// 10 then starts at -100 + 20 = -80 and is 120 wide.
engine::Rect RegionAttachment::getDrawRect() const {
    const engine::Rect whole(-width * 0.5f, -height * 0.5f, width, height);
    const engine::Size& original = image.originalSize;
    // Also keeps the divisions below from dividing by zero.
    if (!image.resolved || original.width <= 0.0f || original.height <= 0.0f) return whole;
    const float toAttachmentX = width / original.width;
    const float toAttachmentY = height / original.height;
    return {whole.origin.x + image.offset.x * toAttachmentX, whole.origin.y + image.offset.y * toAttachmentY,
            image.packedRect.size.width * toAttachmentX, image.packedRect.size.height * toAttachmentY};
}

std::vector<engine::Vec2> RegionAttachment::computeWorldVertices(const Bone& bone) const {
    const engine::AffineTransform local = getLocalTransform();
    const engine::Rect rect = getDrawRect();
    const engine::Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                                     {rect.getMaxX(), rect.getMinY()},
                                     {rect.getMaxX(), rect.getMaxY()},
                                     {rect.getMinX(), rect.getMaxY()}};
    std::vector<engine::Vec2> world;
    world.reserve(4);
    for (const engine::Vec2& corner : corners) world.push_back(bone.localToWorld(local.apply(corner)));
    return world;
}

std::vector<float> VertexAttachment::computeWorldVertices(const Slot& slot) const {
    std::vector<float> world;
    computeWorldVertices(slot, world);
    return world;
}

void VertexAttachment::computeWorldVertices(const Slot& slot, std::vector<float>& world) const {
    world.clear();
    world.reserve(static_cast<std::size_t>(vertexCount) * 2);
    if (!isWeighted()) {
        const Bone& bone = slot.getBone();
        for (std::size_t i = 0; i + 1 < vertices.size(); i += 2) {
            const engine::Vec2 point = bone.localToWorld({vertices[i], vertices[i + 1]});
            world.push_back(point.x);
            world.push_back(point.y);
        }
        return;
    }
    // Two cursors move through the lists together. Bones {2, 0, 3} mean one vertex held by bones 0
    // and 3, which takes two x, y, weight triples. If those bones place it at x 10 and 20 with
    // weights 0.25 and 0.75, the result is 2.5 + 15 = 17.5.
    const Skeleton& skeleton = slot.getSkeleton();
    std::size_t boneCursor = 0, vertexCursor = 0;
    while (boneCursor < bones.size()) {
        const int influences = bones[boneCursor++];
        float x = 0.0f, y = 0.0f;
        // Stops early when either list runs out, so a count too large for the data reads nothing
        // past the end.
        for (int i = 0; i < influences && boneCursor < bones.size() && vertexCursor + 2 < vertices.size();
             ++i) {
            const Bone* bone = skeleton.getBone(bones[boneCursor++]);
            const float localX = vertices[vertexCursor], localY = vertices[vertexCursor + 1];
            const float weight = vertices[vertexCursor + 2];
            vertexCursor += 3;
            // Checked only after both cursors have moved on, so the next bone still reads its own
            // triple.
            if (!bone) continue;
            const engine::Vec2 point = bone->localToWorld({localX, localY});
            x += point.x * weight;
            y += point.y * weight;
        }
        world.push_back(x);
        world.push_back(y);
    }
}

}  // namespace spine
