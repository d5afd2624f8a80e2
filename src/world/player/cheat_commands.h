#pragma once

#include <cstdint>

#include "data/console_log.h"
#include "entities/entities_description.h"
#include "world_state/world_state.h"

namespace vb {

// What the cheat commands need of the running game: the host's flags, its current world
// (null without one) and the loaded level's entities (null without a level).
struct CheatTarget {
  bool spectator = false;
  bool game_active = false;
  bool level_present = false;
  WorldState* world = nullptr;
  const EntitiesDescription* entities = nullptr;
};

// Each flips one flag of the player and says which way ("noclip on", "... off"); nothing
// happens and nothing is said in spectator mode or without a game.
void toggle_noclip(const CheatTarget& target, ConsoleLog& log);
void toggle_invisibility(const CheatTarget& target, ConsoleLog& log);
void toggle_invulnerability(const CheatTarget& target, ConsoleLog& log);

// Fills the inventory of every tool type the level's entities have up to that tool's maximum
// (also where the player held more); types without a tool keep their amounts.
void give_all_items(const CheatTarget& target, ConsoleLog& log);

}  // namespace vb
