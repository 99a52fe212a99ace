#pragma once

// How a killing hit ends its target: the death animation and sound follow it.
enum class HitEffect : int {
    Normal = 0,
    Fire = 1,
    Poison = 2,
    Electric = 3,
};

// Where a hit comes from; the hero and the enemies decide by it what they avoid.
namespace HitType {
constexpr int BombOrFireWave = 0;
constexpr int ThrownWeapon = 1;
constexpr int Sword = 2;
constexpr int Dash = 3;
constexpr int EnemyAttack = 4;
constexpr int BossHit = 5;
constexpr int Unavoidable = 6;  // the soul-hook attack box, meteors and fire balls
constexpr int Trap = 7;
constexpr int DashThrough = 8;  // an enemy attack that a dash passes through
}  // namespace HitType

// One hit. Chances and the slow amount are percentages.
struct HitInfo {
    int damage = 0;
    float criticalChance = 0.0f;
    float slowChance = 0.0f;
    float slowAmount = 0.0f;
    float criticalMultiplier = 1.0f;
    float poison = 0.0f;
    HitEffect effect = HitEffect::Normal;
    int hitType = 0;
};
