#pragma once

#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/textures/Texture2D.h"

namespace spine {

class Bone;
class Slot;

enum class AttachmentType { Region, BoundingBox, Mesh };

// Something a slot can show: an image, a collision box or a textured polygon. Attachments belong
// to their skin in the skeleton data and are shared by every skeleton made from that data.
class Attachment {
public:
    Attachment(std::string name, AttachmentType type) : _name(std::move(name)), _type(type) {}
    virtual ~Attachment() = default;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    const std::string& getName() const { return _name; }
    AttachmentType getType() const { return _type; }

private:
    std::string _name;
    AttachmentType _type;
};

// Where an attachment's pixels are: a region of an atlas page. The texture is held here, not by
// the atlas, so skeleton data stays drawable for as long as anything uses it.
struct RegionImage {
    std::string regionName;
    bool resolved = false;  // false: the atlas had no such region, draw a placeholder
    engine::RefPtr<engine::Texture2D> texture;
    std::string texturePath;
    engine::Size textureSize;  // page pixels
    engine::Rect packedRect;   // page pixels, as packed (before any 90 degree storage rotation)
    bool rotated = false;
    // Whitespace stripped by the packer: the packed image sits at `offset` inside the original.
    engine::Vec2 offset;
    engine::Size originalSize;
};

// A rectangular image placed on its bone.
class RegionAttachment : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Region) {}

    // Placement in bone space; width and height already carry the load scale.
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f, width = 0.0f, height = 0.0f;
    engine::Color4F color;
    std::string path;
    RegionImage image;

    // Attachment space (centred rectangle of width x height) to bone space.
    engine::AffineTransform getLocalTransform() const;
    // The rectangle of the packed image in attachment space (the whole rectangle when unpacked).
    engine::Rect getDrawRect() const;
    // Corners in skeleton coordinates: bottom-left, bottom-right, top-right, top-left.
    std::vector<engine::Vec2> computeWorldVertices(const Bone& bone) const;
};

// An attachment defined by vertices, either in its bone's space or weighted over several bones.
class VertexAttachment : public Attachment {
public:
    using Attachment::Attachment;

    // Unweighted: `vertices` holds x, y per vertex and `bones` is empty. Weighted: for each vertex,
    // `bones` holds a count followed by that many bone indexes, and `vertices` holds x, y, weight
    // for each of those bones.
    std::vector<int> bones;
    std::vector<float> vertices;
    int vertexCount = 0;

    bool isWeighted() const { return !bones.empty(); }
    // The vertices in skeleton coordinates for the slot's current pose, x and y per vertex.
    std::vector<float> computeWorldVertices(const Slot& slot) const;
    // The same into the caller's list (replacing what it held), which keeps its room from one call
    // to the next: code that asks every frame reuses one list.
    void computeWorldVertices(const Slot& slot, std::vector<float>& world) const;
};

// A polygon that is never drawn; game code turns it into collision shapes.
class BoundingBoxAttachment : public VertexAttachment {
public:
    explicit BoundingBoxAttachment(std::string name)
        : VertexAttachment(std::move(name), AttachmentType::BoundingBox) {}
    engine::Color4F color{0.38f, 0.94f, 0.0f, 1.0f};  // debug drawing only
};

// A textured polygon.
class MeshAttachment : public VertexAttachment {
public:
    explicit MeshAttachment(std::string name) : VertexAttachment(std::move(name), AttachmentType::Mesh) {}

    std::vector<float> uvs;  // per vertex, 0..1 over the original region
    std::vector<unsigned short> triangles;
    int hullLength = 0;
    float width = 0.0f, height = 0.0f;
    engine::Color4F color;
    std::string path;
    RegionImage image;
};

}  // namespace spine
