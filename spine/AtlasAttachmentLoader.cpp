/*
 * Copies one atlas region and the page it lies on into the image an attachment draws from, or logs
 * a warning and leaves the image unresolved.
 */
#include "spine/AtlasAttachmentLoader.h"

#include "engine/base/Log.h"

namespace spine {

bool AtlasAttachmentLoader::resolve(const std::string& regionName, RegionImage& image) const {
    // Cleared first, so a reused image keeps nothing from an earlier region; the name is set even
    // on failure.
    image = RegionImage();
    image.regionName = regionName;
    const AtlasRegion* region = _atlas ? _atlas->findRegion(regionName) : nullptr;
    const AtlasPage* page = region ? _atlas->getPage(*region) : nullptr;
    if (!page) {
        engine::log::warning("Skeleton: no atlas region \"" + regionName +
                             "\"; it is drawn as a placeholder");
        return false;
    }
    image.resolved = true;
    image.texture = page->texture;
    image.texturePath = page->texture ? page->texture->getPath() : std::string();
    image.textureSize = page->size;
    image.packedRect = region->packedRect;
    image.rotated = region->rotated;
    image.offset = region->offset;
    image.originalSize = region->originalSize;
    return true;
}

}  // namespace spine
