#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

// One object group of a map. Each object is a value map: its attributes as text, "x", "y",
// "width" and "height" as floats with a bottom-left origin, its properties as text, and "points"
// or "polylinePoints" for polygons and polylines.
class TiledObjectGroup : public engine::Ref {
public:
    int ordinal = 0;
    std::string name;
    engine::Vec2 offset;  // pixels
    engine::ValueMap properties;
    engine::ValueVector objects;
};
