#pragma once

#include <cstdint>

#include "data/game_resources.h"
#include "level/loaded_level.h"
#include "world/tick_context.h"
#include "world_state/world_state.h"

namespace vb {

// Kinds of the level's trigger boxes that act on the player.
inline constexpr std::uint32_t kExitTrigger = 1;
inline constexpr std::uint32_t kSecretTrigger = 2;
inline constexpr std::uint32_t kDamageTrigger = 10;
inline constexpr std::uint32_t kNoteTrigger = 16;
inline constexpr std::uint32_t kGameEndTrigger = 18;

// The living player's box against every trigger box of the level, in list order; each one it
// touches acts by its kind: a level exit asks for its map (unless the map's guard still
// lives: then the exit's closed text is shown), a secret is found, birds and rats take
// fright, a damage zone hurts, a note is shown, the game ends. Secrets and notes act once per
// map (trigger boxes 32 apart share their once-bit).
void run_level_triggers(WorldState& world, const LoadedLevel& level, const GameResources& resources);

inline void run_trigger_zones(TickContext& tick) { run_level_triggers(tick.world, tick.level, tick.resources); }

}  // namespace vb
