#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"

// One straight piece of a lightning bolt: the main stroke is level 0, a branch one level above
// the segment it grew from.
class LineSeg {
public:
    LineSeg(const engine::Vec2& start, const engine::Vec2& end, std::int32_t branchLevel)
        : start(start), end(end), branchLevel(branchLevel) {}
    virtual ~LineSeg() = default;

    engine::Vec2 start;
    engine::Vec2 end;
    std::int32_t branchLevel = 0;
};

// The bolt's arithmetic. Its randomness is the C library's rand, apart from the game's engine,
// so bolts never shift the draws of gameplay.

// rand() / 2147483647, from 0 to 1.
float random01();
float randomInRange(float min, float max);
// True with probability p.
bool catchProbability(float p);
// Turned by `degrees` anticlockwise.
engine::Vec2 rotateVector2(const engine::Vec2& vector, float degrees);
engine::Vec2 rotateVector2(const engine::Vec2& vector, float cosA, float sinA);
// The cosine and sine of the angle from `a` to `b`; no turn (1, 0) when either has no length.
engine::Vec2 calculateCosASinAOfVec1ToVec2(const engine::Vec2& a, const engine::Vec2& b);
// base to the power n for n >= 0, by repeated squaring.
float nPow(float base, std::int32_t n);
// The vector of length 1 along `vector`; zero for a vector without length.
engine::Vec2 unitOrZero(const engine::Vec2& vector);
