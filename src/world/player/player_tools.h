#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "data/string_table.h"
#include "entities/entities_description.h"
#include "world_state/player_state.h"

namespace vb {

struct WorldState;

// Inventory slots are ToolType values: 1 the kick, 2..11 the weapons BRON_A .. BRON_J.
inline constexpr std::uint32_t kKickSlot = 1;
inline constexpr std::uint32_t kFirstWeaponSlot = 2;
inline constexpr std::uint32_t kLastWeaponSlot = 11;

inline bool weapon_slot(std::uint32_t slot) { return slot >= kFirstWeaponSlot && slot <= kLastWeaponSlot; }

// The index of the tool that inventory slot `slot` holds (the entities' tool slot table), or
// kNoIndex when the game has none there. A slot byte from a file or a saved game may lie
// beyond the 35 counters: it holds no tool.
std::uint32_t slot_tool_index(const EntitiesDescription& entities, std::uint32_t slot);
const ToolDescription* slot_tool(const EntitiesDescription& entities, std::uint32_t slot);

// The player's count of a slot; a slot beyond the counters holds nothing and takes nothing.
std::int32_t inventory_count(const PlayerState& player, std::uint32_t slot);
std::int32_t* inventory_counter(PlayerState& player, std::uint32_t slot);

// The inventory slot of the tool's ammunition; none when the tool needs none: its ammunition
// tool is negative or out of range, or that tool's type lies beyond the counters.
std::optional<std::uint32_t> ammunition_slot(const EntitiesDescription& entities, const ToolDescription& tool);

// The tool needs no ammunition or the player holds some.
bool has_ammunition(const EntitiesDescription& entities, const PlayerState& player, const ToolDescription& tool);

// Shows entry `entry` of the string table followed by the tool's name (an entry beyond the
// table, or no tool, adds nothing), cut at 128 bytes.
void post_tool_message(WorldState& world, const StringTable& strings, std::size_t entry, const ToolDescription* tool);

}  // namespace vb
