#include "world/tick_phases.h"

#include <array>

#include "world/actor_spawning.h"
#include "world/actor_update.h"
#include "world/effect_pools.h"
#include "world/player_view_phases.h"

namespace vb {
namespace {

void run_actor_spawning(TickContext& tick) { spawn_triggered_actors(tick.resources, tick.level, tick.world); }

// The order fixes the order of the random draws, and with it the whole simulation.
constexpr std::array kPhases{
    TickPhase{"damage flash", fade_damage_flash},
    TickPhase{"weapon use start", nullptr},
    TickPhase{"death view", turn_death_view},
    TickPhase{"weapon choice", take_weapon_choice},
    TickPhase{"shots", nullptr},
    TickPhase{"weapon switching", nullptr},
    TickPhase{"tool animations", nullptr},
    TickPhase{"items and power-ups", nullptr},
    TickPhase{"player movement and collision", nullptr},
    TickPhase{"trigger-placed actors", run_actor_spawning},
    TickPhase{"actors", update_actors},
    TickPhase{"moving map objects", nullptr},
    TickPhase{"projectile flight", nullptr},
    TickPhase{"impact resolution", nullptr},
    TickPhase{"effect pools", run_effect_pools},
    TickPhase{"birds and rats", nullptr},
    TickPhase{"pick-ups", nullptr},
    TickPhase{"liquid hazards", nullptr},
    TickPhase{"trigger zones", nullptr},
};

}  // namespace

std::span<const TickPhase> world_tick_phases() { return kPhases; }

}  // namespace vb
