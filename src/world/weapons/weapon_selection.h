#pragma once

#include <cstdint>

#include "entities/entities_description.h"
#include "world/tick_context.h"

namespace vb {

// Tool animation states.
enum class ToolAnimation : std::uint8_t { idle = 0, raise = 1, walk = 2, fidget_a = 3, fidget_b = 4, fire = 5 };

// Which weapon is in the hand after this tick: the weapon asked for when it is owned and has
// ammunition (with the message of the choice), else the weapon in hand, or, when that has run
// dry, the highest usable one; then the next and previous weapon buttons; then the switch: the
// old weapon is lowered tick by tick before the new one comes up. Nothing changes while the
// weapon is being used or the player is dead. Returns the weapon slot the use animates.
ToolType select_weapon(const GameResources& resources, const EntitiesDescription& entities,
                       const PlayerCommand& command, WorldState& world);

// One step of the animation of the tool in inventory slot `slot`: its frame pair from the state
// it is in, then the next frame and the next state (idle, raise, walk, fidgets; firing is left
// by the end of the use). Choosing a fidget takes one draw of the generator.
void step_tool_animation(const EntitiesDescription& entities, std::uint32_t& random_state, std::uint32_t slot,
                         bool moving, ToolUseState& use);

void run_weapon_switching(TickContext& tick);
// The weapon in hand, then the kick.
void run_tool_animations(TickContext& tick);

}  // namespace vb
