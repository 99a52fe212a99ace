#pragma once

#include <memory>
#include <string>

#include "spine/AtlasAttachmentLoader.h"
#include "spine/SkeletonData.h"

namespace spine {

// Reads skeleton data from the JSON export format: bones, slots, skins (the older map form and the
// newer list form), region, bounding-box and mesh attachments, events and animations with bone
// rotate, translate, scale and shear timelines, slot attachment and colour timelines and event
// keys, each with linear, stepped or bezier curves. Constraints and draw-order keys are skipped.
//
// Anything malformed (unparsable text, a bone, slot or event that is named but not defined, vertex
// lists of the wrong length) gives null and a warning with the reason; never a partial skeleton.
class SkeletonJson {
public:
    // Without a loader the attachments keep their geometry but have no images.
    explicit SkeletonJson(const AtlasAttachmentLoader* loader = nullptr) : _loader(loader) {}

    // Multiplies every length and position (not rotations or scales) while reading.
    void setScale(float scale) { _scale = scale; }
    float getScale() const { return _scale; }

    // The file through the engine's file search paths. Safe on the background worker.
    std::shared_ptr<SkeletonData> readSkeletonDataFile(const std::string& fileName);
    std::shared_ptr<SkeletonData> readSkeletonData(const std::string& json,
                                                   const std::string& name = std::string());
    // Why the last read gave null; empty after a good read.
    const std::string& getError() const { return _error; }

private:
    const AtlasAttachmentLoader* _loader;
    float _scale = 1.0f;
    std::string _error;
};

// The binary export format is not read: every read gives null. Skeletons are shipped as JSON.
class SkeletonBinary {
public:
    explicit SkeletonBinary(const AtlasAttachmentLoader* loader = nullptr) : _loader(loader) {}
    void setScale(float scale) { _scale = scale; }
    std::shared_ptr<SkeletonData> readSkeletonDataFile(const std::string& fileName);
    const std::string& getError() const { return _error; }

private:
    const AtlasAttachmentLoader* _loader;
    float _scale = 1.0f;
    std::string _error;
};

}  // namespace spine
