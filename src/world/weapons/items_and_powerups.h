#pragma once

#include "entities/entities_description.h"
#include "world/tick_context.h"

namespace vb {

// The living player's items: the selected item is kept to an owned one and cycled with the
// inventory buttons; the use button fills armour or health from their items as far as they
// fit, asks for a weapon or switches a power-up; the power-up buttons switch theirs. Then,
// alive or dead, every 30 ticks each active power-up uses up one of its items and goes off
// when none is left.
void update_items(const GameResources& resources, const EntitiesDescription& entities, const PlayerCommand& command,
                  WorldState& world);

inline void run_items_and_powerups(TickContext& tick) {
  update_items(tick.resources, *tick.level.entities, tick.command, tick.world);
}

}  // namespace vb
