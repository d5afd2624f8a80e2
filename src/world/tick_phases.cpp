/*
 * Fixes the world tick as one static table of named phase functions, listed in the order a tick
 * runs them, all taking the same TickContext. Each phase sees the world exactly as the earlier
 * phases of the same tick left it. So a player killed during movement is already dead for the
 * actors phase.
 */
#include "world/tick_phases.h"

#include <array>

#include "world/actors/actor_spawning.h"
#include "world/actors/actor_update.h"
#include "world/effects/birds_and_rats.h"
#include "world/effects/effect_pools.h"
#include "world/movers/level_triggers.h"
#include "world/movers/moving_objects.h"
#include "world/player/liquid_hazards.h"
#include "world/player/player_collision.h"
#include "world/player/player_pickups.h"
#include "world/player/player_view_phases.h"
#include "world/weapons/impact_resolution.h"
#include "world/weapons/items_and_powerups.h"
#include "world/weapons/projectile_flight.h"
#include "world/weapons/weapon_firing.h"
#include "world/weapons/weapon_selection.h"

namespace vb {
namespace {

// Adapts the spawner, which takes only resources, level and world, to the TickPhaseFunction
// signature.
void run_actor_spawning(TickContext& tick) { spawn_triggered_actors(tick.resources, tick.level, tick.world); }

// The order fixes the order of the random draws, and with it the whole simulation.
constexpr std::array kPhases{
    TickPhase{"damage flash", fade_damage_flash},
    TickPhase{"weapon use start", run_weapon_use_start},
    TickPhase{"death view", turn_death_view},
    TickPhase{"weapon choice", take_weapon_choice},
    TickPhase{"shots", run_shots},
    TickPhase{"weapon switching", run_weapon_switching},
    TickPhase{"tool animations", run_tool_animations},
    TickPhase{"items and power-ups", run_items_and_powerups},
    TickPhase{"player movement and collision", run_player_movement},
    TickPhase{"trigger-placed actors", run_actor_spawning},
    TickPhase{"actors", update_actors},
    TickPhase{"moving map objects", run_moving_objects},
    TickPhase{"projectile flight", run_projectile_flight},
    TickPhase{"impact resolution", run_impact_resolution},
    TickPhase{"effect pools", run_effect_pools},
    TickPhase{"birds and rats", run_birds_and_rats},
    TickPhase{"pick-ups", run_pickups},
    TickPhase{"liquid hazards", run_liquid_hazards},
    TickPhase{"trigger zones", run_trigger_zones},
};

}  // namespace

// The span views the static table, so it stays valid for the whole program and gives the same
// order on every call.
std::span<const TickPhase> world_tick_phases() { return kPhases; }

}  // namespace vb
