#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace engine {

// The one shared random engine (Mersenne twister). Tests seed it or queue the values the next
// draws return.
class RandomEngine {
public:
    static RandomEngine& getInstance();

    void seed(std::uint32_t value);
    // Uniform in [min, max], both inclusive; min and max may come in either order.
    int randomInt(int min, int max);
    float randomReal(float min, float max);
    double randomDouble(double min, double max);
    // 0..1
    float random01() { return randomReal(0.0f, 1.0f); }

    // The next draws return these values, in order, before the engine is used again.
    void queueInt(int value) { _forcedInts.push_back(value); }
    void queueReal(double value) { _forcedReals.push_back(value); }
    void clearQueued();

    std::mt19937& generator() { return _generator; }

private:
    RandomEngine();

    std::mt19937 _generator;
    std::deque<int> _forcedInts;
    std::deque<double> _forcedReals;
};

}  // namespace engine
