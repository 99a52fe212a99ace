/*
 * Records touch reports, keeping the last location for the delta; a finger's first report gives a
 * zero delta.
 */
#include "engine/input/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location, const Vec2& locationInView) {
    _id = id;
    _previousLocation = _started ? _location : location;
    _location = location;
    _locationInView = locationInView;
    if (!_started) {
        _startLocation = location;
        _started = true;
    }
}

}  // namespace engine
