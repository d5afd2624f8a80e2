#pragma once

#include <cstdint>

#include "entities/entities_description.h"
#include "world/tick_context.h"

namespace vb {

// The attack button starts a use of the weapon in hand (of the kick while the kick is in
// hand) once the weapon is fully up; the kick button starts a use of the kick. A use runs for
// the tool's fire length and is not restarted while it runs; a tool without ammunition does not
// start.
void start_weapon_uses(const EntitiesDescription& entities, const PlayerCommand& command, PlayerState& player);

// The uses of the weapon in hand, then of the kick, advance one tick: each shot of the tool's
// list due at this tick leaves its muzzle (unless the muzzle is inside a wall), spends one
// round, flies off with the tool's spread as a projectile, flashes, kicks the player back,
// wakes the actors within 512 units and startles nearby animals, and sounds. The weapon model
// is lowered around the shots of a tool that asks for it. A use ends at its fire length or
// when the player dies.
void emit_due_shots(const GameResources& resources, const LoadedLevel& level, const PlayerCommand& command,
                    WorldState& world);

// How far a tool lowering its model around its shots has it lowered `counter` ticks into a
// use: down over the six ticks around the first shot, down until 20 ticks later, and up again
// by the end of the use.
float weapon_lowering(const ToolDescription& tool, std::uint32_t counter);

// Alive only: the dead player's view turns instead.
void run_weapon_use_start(TickContext& tick);
void run_shots(TickContext& tick);

}  // namespace vb
