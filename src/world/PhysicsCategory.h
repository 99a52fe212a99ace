#pragma once

#include <cstdint>

// Collision category bits, used as fixture categories, fixture masks and ray-cast filters.
namespace PhysicsCategory {
constexpr std::uint16_t Player = 0x0001;
constexpr std::uint16_t Enemy = 0x0002;
constexpr std::uint16_t Ground = 0x0004;       // blocks, walls, platforms, traps that act as ground
constexpr std::uint16_t Object = 0x0008;       // checkpoints, triggers, levers, boxes, trap bodies
constexpr std::uint16_t PlayerAttack = 0x0010; // sword box, thrown weapon
constexpr std::uint16_t EnemyAttack = 0x0020;  // attack boxes, projectiles, harmful trap parts
constexpr std::uint16_t Bomb = 0x0040;         // bombs and rolling rocks
constexpr std::uint16_t PickUp = 0x0080;       // pick-ups and supporter characters
// Carried by no body; only the hero's thrown weapon has it in its mask.
constexpr std::uint16_t Reserved = 0x0100;
}  // namespace PhysicsCategory
