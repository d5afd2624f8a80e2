#pragma once

#include <cstddef>
#include <cstdint>

#include "entities/entities_description.h"
#include "game_files/level_builder.h"
#include "support/world/actor_test_level.h"

namespace vb::test {

// The actors of a fight: description 0 stands for the player's box; 1 a rifleman that keeps
// two steps off, hunts, shoots bursts and reacts to wounds; 2 a grenadier with four falling
// grenades that panics once it is hurt or out of them; 3 a spinning turret without navigation
// that fires ahead and emits an ammunition crate (4) on its tenth tick.
EntitiesDescription combat_entities();

// Gives the level builder `count` route records, one per combatant of add_combat_crowd.
void add_combat_routes(LevelBuilder& geometry, std::size_t count);

// `count` combatants of combat_entities() on nodes of the level's graph drawn from `seed`,
// riflemen, grenadiers and turrets in turn, alerted and hunting the player where he stands;
// combatant i navigates with route record i.
void add_combat_crowd(ActorTestLevel& level, std::size_t count, std::uint32_t seed);

}  // namespace vb::test
