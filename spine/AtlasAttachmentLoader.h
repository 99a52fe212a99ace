#pragma once

#include <string>

#include "spine/Atlas.h"
#include "spine/Attachment.h"

namespace spine {

// Gives the attachments read from a skeleton file their images from one atlas. The atlas must
// outlive the loader; the images it fills in hold their own texture references.
class AtlasAttachmentLoader {
public:
    explicit AtlasAttachmentLoader(const Atlas* atlas) : _atlas(atlas) {}

    // Fills `image` from the region of that name; false (and an unresolved image) when the atlas
    // has no such region.
    bool resolve(const std::string& regionName, RegionImage& image) const;
    const Atlas* getAtlas() const { return _atlas; }

private:
    const Atlas* _atlas;
};

}  // namespace spine
