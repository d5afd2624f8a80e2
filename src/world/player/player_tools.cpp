/*
 * Maps inventory slots to tool descriptions and counters, and builds tool messages. Every lookup
 * checks its bounds, so slot and tool numbers read from data never index outside the tables.
 * slot_tool_index and slot_tool go through entities.first_tool_by_type. ammunition_slot follows a
 * tool's ammo_przedm to another tool and takes that tool's typ_przedmiotu as the slot.
 */
#include "world/player/player_tools.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "world_state/world_state.h"

namespace vb {

std::uint32_t slot_tool_index(const EntitiesDescription& entities, std::uint32_t slot) {
  if (slot >= entities.first_tool_by_type.size()) return kNoIndex;
  // The table's entry is range-checked too: a value not below the tools' count gives kNoIndex.
  const auto tool = static_cast<std::uint32_t>(entities.first_tool_by_type[slot]);
  return tool < entities.tools.size() ? tool : kNoIndex;
}

const ToolDescription* slot_tool(const EntitiesDescription& entities, std::uint32_t slot) {
  const std::uint32_t tool = slot_tool_index(entities, slot);
  return tool == kNoIndex ? nullptr : &entities.tools[tool];
}

std::int32_t inventory_count(const PlayerState& player, std::uint32_t slot) {
  return slot < player.inventory.size() ? player.inventory[slot] : 0;
}

std::int32_t* inventory_counter(PlayerState& player, std::uint32_t slot) {
  return slot < player.inventory.size() ? &player.inventory[slot] : nullptr;
}

std::optional<std::uint32_t> ammunition_slot(const EntitiesDescription& entities, const ToolDescription& tool) {
  const auto ammunition = static_cast<std::uint32_t>(tool.ammo_przedm);
  if (ammunition >= entities.tools.size()) return std::nullopt;
  const auto slot = static_cast<std::uint32_t>(entities.tools[ammunition].typ_przedmiotu);
  if (slot >= kToolTypeCount) return std::nullopt;
  return slot;
}

bool has_ammunition(const EntitiesDescription& entities, const PlayerState& player, const ToolDescription& tool) {
  const std::optional<std::uint32_t> slot = ammunition_slot(entities, tool);
  // A tool with no ammunition slot always counts as having ammunition.
  return !slot || inventory_count(player, *slot) != 0;
}

void post_tool_message(WorldState& world, const StringTable& strings, std::size_t entry, const ToolDescription* tool) {
  std::array<char, kMessageTextSize> text{};
  std::size_t length = 0;
  const auto append = [&](std::string_view part) {
    // Each part is cut to the room left in the fixed buffer. If the entry's text fills the buffer,
    // the name adds nothing.
    const std::size_t n = std::min(part.size(), text.size() - length);
    std::copy_n(part.begin(), n, text.begin() + static_cast<std::ptrdiff_t>(length));
    length += n;
  };
  append(strings.text(entry));
  if (tool) append(tool->nazwa);
  // The view covers only the bytes written; the buffer carries no terminator.
  push_message(world, std::string_view(text.data(), length));
}

}  // namespace vb
