#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger. Locations are in design units with the origin at the bottom left; view locations
// are the screen points (frame pixels, origin top left) the touch was reported at.
class Touch : public Ref {
public:
    Touch() = default;

    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previousLocation; }
    Vec2 getStartLocation() const { return _startLocation; }
    Vec2 getDelta() const { return _location - _previousLocation; }
    Vec2 getLocationInView() const { return _locationInView; }

    void setTouchInfo(int id, const Vec2& location, const Vec2& locationInView);
    // Makes the object stand for a new finger: the next touch info is its start.
    void restart() { _started = false; }

private:
    int _id = 0;
    bool _started = false;
    Vec2 _location;
    Vec2 _previousLocation;
    Vec2 _startLocation;
    Vec2 _locationInView;
};

}  // namespace engine
