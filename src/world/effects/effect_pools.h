#pragma once

#include "data/game_resources.h"
#include "level/loaded_level.h"
#include "world/tick_context.h"
#include "world_state/world_state.h"

namespace vb {

// Lifetimes of the effect pools in ticks: a record is freed once its age reaches its pool's.
namespace effect_lifetime {
inline constexpr std::uint32_t flames = 360;
inline constexpr std::uint32_t smoke_emitters = 9;
inline constexpr std::uint32_t smoke_puffs = 22;
inline constexpr std::uint32_t broken_surfaces = 120;
inline constexpr std::uint32_t muzzle_flashes = 3;
inline constexpr std::uint32_t sparks = 18;
inline constexpr std::uint32_t impact_puffs = 60;
inline constexpr std::uint32_t debris = 150;
inline constexpr std::uint32_t stuck_effects = 240;
inline constexpr std::uint32_t swirl_puffs = 75;
inline constexpr std::uint32_t trail_puffs = 31;
inline constexpr std::uint32_t bubbles = 60;  // while in a liquid
inline constexpr std::uint32_t droplets = 30;  // while out of a liquid
inline constexpr std::uint32_t ripples = 15;
inline constexpr std::uint32_t blood_drops = 120;
inline constexpr std::uint32_t flash_lights = 6;
inline constexpr std::uint32_t explosions = 30;
}  // namespace effect_lifetime

// Frees the records of a pool that belong to `owner` (an actor index or the player's code):
// a shooter keeps one flash light, the player one muzzle flash too.
template <class Record, std::size_t Capacity>
void free_owned_records(SlotPool<Record, Capacity>& pool, std::uint32_t owner) {
  for_each_live_slot(pool, [&](std::uint32_t index, const Record& record) {
    if (record.owner == owner) free_pool_slot(pool, index);
  });
}

// One tick of every effect pool, in a fixed order (which fixes the order of the random draws
// of the flames and the blood drops): flames burn their owners or go out in liquids, emitters
// emit puffs, particles move, debris and blood drops fly until they strike the level (blood
// leaves a mark), bubbles and droplets end at liquid surfaces, and everything ages.
void advance_effect_pools(const GameResources& resources, const LoadedLevel& level, WorldState& world);

inline void run_effect_pools(TickContext& tick) { advance_effect_pools(tick.resources, tick.level, tick.world); }

}  // namespace vb
