/*
 * Runs the tick's phases in order over one shared TickContext and counts the tick only when no
 * phase stopped it.
 */
#include "world/world_tick.h"

#include "world/tick_phases.h"

namespace vb {

bool world_tick(const GameResources& resources, const LoadedLevel& level, const PlayerCommand& command,
                WorldState& world, RouteSearchContext& route_search, EntitySweeps entity_sweeps,
                const TickStop& stop) {
  TickContext tick{resources, level, command, world, route_search, entity_sweeps, &stop};
  for (const TickPhase& phase : world_tick_phases()) {
    if (phase.run) phase.run(tick);
    // Checked after each phase, so a stop skips all later phases and leaves the tick counter
    // unraised.
    if (tick.stopped) return false;
  }
  ++world.tick;
  return true;
}

}  // namespace vb
