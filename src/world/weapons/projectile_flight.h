#pragma once

#include <cstdint>

#include "common/vec3.h"
#include "data/game_resources.h"
#include "entities/entities_description.h"
#include "entities/tool_description.h"
#include "level/loaded_level.h"
#include "world/tick_context.h"
#include "world_state/world_state.h"

namespace vb {

// Projectile models of the tools ("model_pocisku"); every other value flies straight.
inline constexpr std::uint32_t kBouncingModel = 2;  // bounces, keeping 1/sqrt(2) of its speed
inline constexpr std::uint32_t kGrenadeModel = 3;   // bounces, keeping half; falls; 60-tick fuse
inline constexpr std::uint32_t kOneTickModel = 4;   // lives one tick
inline constexpr std::uint32_t kFallingModel = 8;   // falls slowly
inline constexpr std::uint32_t kProjectileLifetime = 90;
inline constexpr std::uint32_t kGrenadeFuse = 60;

// The tool a projectile was fired with; a tool number beyond the list (only a damaged state
// holds one) gives a tool without properties, which flies straight.
const ToolDescription& projectile_tool(const EntitiesDescription& entities, std::uint32_t tool);

// Whether a projectile of the tool bounces off what it strikes, and how much of its speed it
// keeps.
bool projectile_bounces(const ToolDescription& tool);
float bounce_damping(const ToolDescription& tool);

// `v` mirrored on the plane of normal `n` (not normalised, not zero).
Vec3 reflect_on_plane(const Vec3& v, const Vec3& n);

// One tick of every projectile in flight: bubbles under water (where burning ones go out) or
// its smoke trail in the air, splashes where it crosses a liquid surface, up to three traced
// sub-steps against the level, the moving map objects and the boxes of everyone but its
// shooter (bouncing off walls for the bouncing models), then gravity and age. Every strike,
// and a grenade's fuse running out, becomes an impact for this tick's impact resolution.
void fly_projectiles(const GameResources& resources, const LoadedLevel& level, WorldState& world);

inline void run_projectile_flight(TickContext& tick) { fly_projectiles(tick.resources, tick.level, tick.world); }

}  // namespace vb
