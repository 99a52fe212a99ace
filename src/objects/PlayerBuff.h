#pragma once

// The hero's timed buffs by kind.
namespace PlayerBuff {
constexpr int Immortal = 2;      // the hero cannot be hurt
constexpr int QuickBooster = 3;  // shown only
}  // namespace PlayerBuff

// One running buff: its kind and the seconds it has left.
struct PlayerBuffStatus {
    int kind = 0;
    float seconds = 0.0f;
};
