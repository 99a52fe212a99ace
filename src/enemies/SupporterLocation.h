#pragma once

#include <cmath>

// Where a supporter stands, as analytics reports it: the nearest whole tile (32 px) to its x,
// halves away from zero; 0 at or left of the map's left edge.
inline int supporterLocation(float x) {
    return x > 0.0f ? static_cast<int>(std::lround(x / 32.0f)) : 0;
}
