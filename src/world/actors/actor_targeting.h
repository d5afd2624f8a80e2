#pragma once

#include "world/actors/actor_update.h"

namespace vb {

// The description kinds that matter to actors: combatants perceive, fight and seek items;
// pickup items are sought and taken.
inline constexpr std::uint32_t kCombatantKind = 2;
inline constexpr std::uint32_t kPickupItemKind = 4;

// Mind control wears off by one tick every tick.
void count_down_control(ActorUpdate& update);

// On a perception tick: a controlled actor keeps a valid free target or takes the nearest
// combatant it can see within 2048 units; a free actor keeps the player or a controlled actor
// and otherwise turns to the player. A replaced target drops the last seen position and the
// route.
void choose_target(ActorUpdate& update);

// On a perception tick, a living combatant's look at its target: hidden by the cheats and the
// camouflage, outside the view cone of an actor not alerted yet, or behind the level or any
// other entity box. Seeing it records where it stands.
void test_sight(ActorUpdate& update);

// Forgets the route and its goal: the target or the item went away.
void clear_route_goal(std::optional<ActorRoute>& route);

}  // namespace vb
