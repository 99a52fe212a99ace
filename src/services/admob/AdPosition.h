#pragma once

namespace corvane::admob {

// A banner position code, handed unchanged to the Java banner; the game uses 1 only.
using AdPosition = int;

constexpr AdPosition kBannerPosition = 1;

}  // namespace corvane::admob
