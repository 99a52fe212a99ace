/*
 * Draws random numbers from one shared generator, unless queued values are waiting: those are
 * returned first and leave the generator where it was. Integers and reals have separate queues,
 * and randomReal takes from the reals because it goes through randomDouble.
 */
#include "engine/platform/RandomEngine.h"

#include <utility>

namespace engine {

RandomEngine& RandomEngine::getInstance() {
    static RandomEngine engine;
    return engine;
}

RandomEngine::RandomEngine() : _generator(std::random_device{}()) {}

void RandomEngine::seed(std::uint32_t value) { _generator.seed(value); }

void RandomEngine::clearQueued() {
    _forcedInts.clear();
    _forcedReals.clear();
}

int RandomEngine::randomInt(int min, int max) {
    if (!_forcedInts.empty()) {
        // A queued value is returned as it is, even outside min and max.
        const int value = _forcedInts.front();
        _forcedInts.pop_front();
        return value;
    }
    if (min > max) std::swap(min, max);
    return std::uniform_int_distribution<int>(min, max)(_generator);
}

double RandomEngine::randomDouble(double min, double max) {
    if (!_forcedReals.empty()) {
        const double value = _forcedReals.front();
        _forcedReals.pop_front();
        return value;
    }
    if (min > max) std::swap(min, max);
    // The distribution's range excludes its upper end, so equal bounds are answered without a
    // draw.
    if (min == max) return min;
    return std::uniform_real_distribution<double>(min, max)(_generator);
}

float RandomEngine::randomReal(float min, float max) { return static_cast<float>(randomDouble(min, max)); }

}  // namespace engine
