#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// Maps parts of a picture onto the texture region that holds it. A region is given as frames
// give it: its top-left corner in the image and the picture's displayed width and height; a
// rotated region is stored turned 90 degrees clockwise, so it covers height x width pixels.
// Picture coordinates start at the picture's top-left corner, y down.

// The region of a part of the picture, in the same convention (displayed width and height).
inline Rect textureSubRegion(const Rect& region, bool rotated, const Rect& picturePart) {
    if (!rotated) {
        return Rect(region.origin.x + picturePart.origin.x, region.origin.y + picturePart.origin.y,
                    picturePart.size.width, picturePart.size.height);
    }
    return Rect(region.origin.x + region.size.height - picturePart.origin.y - picturePart.size.height,
                region.origin.y + picturePart.origin.x, picturePart.size.width, picturePart.size.height);
}

// The image point under a point of the picture.
inline Vec2 texturePointOf(const Rect& region, bool rotated, const Vec2& picturePoint) {
    if (!rotated) return region.origin + picturePoint;
    return Vec2(region.origin.x + region.size.height - picturePoint.y, region.origin.y + picturePoint.x);
}

}  // namespace engine
