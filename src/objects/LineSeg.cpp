/*
 * Supplies the chance draws and plane vector arithmetic from which a bolt is shaped. Ranges and
 * probabilities both rest on a single draw from 0 to 1, and a turn can be measured between two
 * vectors as a cosine and sine, then applied to others without any angle in between.
 */
#include "objects/LineSeg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

float random01() { return static_cast<float>(static_cast<double>(std::rand()) / 2147483647.0); }

float randomInRange(float min, float max) { return min + (max - min) * random01(); }

bool catchProbability(float p) { return random01() < p; }

engine::Vec2 rotateVector2(const engine::Vec2& vector, float degrees) {
    const auto radians = static_cast<float>(degrees * kPi / 180.0);
    return rotateVector2(vector, std::cos(radians), std::sin(radians));
}

engine::Vec2 rotateVector2(const engine::Vec2& vector, float cosA, float sinA) {
    return {vector.x * cosA - vector.y * sinA, vector.x * sinA + vector.y * cosA};
}

engine::Vec2 calculateCosASinAOfVec1ToVec2(const engine::Vec2& a, const engine::Vec2& b) {
    const float lengths = a.length() * b.length();
    // Written as a negation so that a NaN length takes this exit too, not just a zero one.
    if (!(lengths > 0.0f)) return {1.0f, 0.0f};
    const float cosA = std::clamp((a.x * b.x + a.y * b.y) / lengths, -1.0f, 1.0f);
    const float cross = a.x * b.y - a.y * b.x;
    const float sign = cross > 0.0f ? 1.0f : (cross == 0.0f ? 0.0f : -1.0f);
    // The root gives only the size of the sine; the cross product gives its side. From (1, 0) to
    // (0, 2): cosine 0, cross 2, so (0, 1).
    return {cosA, sign * std::sqrt(std::max(1.0f - cosA * cosA, 0.0f))};
}

float nPow(float base, std::int32_t n) {
    float result = 1.0f;
    float square = base;
    // For n = 5, binary 101, the result takes base, skips base squared, then takes base to the
    // fourth.
    for (std::int32_t exponent = n; exponent > 0; exponent >>= 1) {
        if (exponent & 1) result *= square;
        square *= square;
    }
    return result;
}

engine::Vec2 unitOrZero(const engine::Vec2& vector) {
    const float length = vector.length();
    return length > 0.0f ? vector / length : engine::Vec2::ZERO;
}
