#include "world/world_tick.h"

#include "world/tick_phases.h"

namespace vb {

void world_tick(const GameResources& resources, const LoadedLevel& level, const PlayerCommand& command,
                WorldState& world, RouteSearchContext& route_search, EntitySweeps entity_sweeps) {
  TickContext tick{resources, level, command, world, route_search, entity_sweeps};
  for (const TickPhase& phase : world_tick_phases()) {
    if (phase.run) phase.run(tick);
  }
  ++world.tick;
}

}  // namespace vb
