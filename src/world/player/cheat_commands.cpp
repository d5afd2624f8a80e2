/*
 * Console cheats that change the player of the current world: each one checks may_cheat first, the
 * toggles flip a flag picked by a pointer to member, and give_all_items fills the inventory from
 * the level's tool descriptions.
 */
#include "world/player/cheat_commands.h"

#include <string>

namespace vb {
namespace {

bool may_cheat(const CheatTarget& target) { return !target.spectator && target.game_active && target.world; }

void toggle(const CheatTarget& target, ConsoleLog& log, std::uint8_t PlayerState::*flag, const char* name) {
  if (!may_cheat(target)) return;
  std::uint8_t& value = target.world->player.*flag;
  // The message follows the value before the flip, so a flag that was 0 reports on.
  const bool was_on = value != 0;
  value ^= 1;
  console_log_line(log, std::string(name) + (was_on ? " off" : " on"));
}

}  // namespace

void toggle_noclip(const CheatTarget& target, ConsoleLog& log) { toggle(target, log, &PlayerState::noclip, "noclip"); }

void toggle_invisibility(const CheatTarget& target, ConsoleLog& log) {
  toggle(target, log, &PlayerState::invisible, "invisibility");
}

void toggle_invulnerability(const CheatTarget& target, ConsoleLog& log) {
  toggle(target, log, &PlayerState::invulnerable, "invulnerability");
}

void give_all_items(const CheatTarget& target, ConsoleLog& log) {
  if (!may_cheat(target) || !target.level_present || !target.entities) return;
  const EntitiesDescription& entities = *target.entities;
  std::array<std::int32_t, kToolTypeCount>& inventory = target.world->player.inventory;
  for (std::size_t type = 0; type < kToolTypeCount; ++type) {
    // An index outside tools after the cast leaves that type's amount as it was.
    const auto tool = static_cast<std::uint32_t>(entities.first_tool_by_type[type]);
    if (tool < entities.tools.size()) inventory[type] = static_cast<std::int32_t>(entities.tools[tool].bohater_ma_max);
  }
  // Said even when no type had a tool.
  console_log_line(log, "Giving maximum amount of all items");
}

}  // namespace vb
