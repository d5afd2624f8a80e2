#pragma once

#include <cstdint>
#include <optional>

#include "data/game_resources.h"
#include "entities/entities_description.h"
#include "level/entity_box_index.h"
#include "level/loaded_level.h"
#include "world/navigation/route_search.h"
#include "world/tick_context.h"
#include "world_state/world_state.h"

namespace vb {

// One actor's update in progress: the stages work on copies of its record and of its route,
// and read and write every other actor, the player and the pools in place. The copies are
// stored back at the end unless the actor left the world.
struct ActorUpdate {
  const GameResources& resources;
  const LoadedLevel& level;
  const EntitiesDescription& entities;
  WorldState& world;
  RouteSearchBudget& budget;
  std::uint32_t index;
  const ActorDescription& description;
  ActorState actor;                  // working copy
  std::optional<ActorRoute> route;   // working copy, present while the actor navigates
  bool target_alive = false;         // worked out before the operation rules
  std::uint32_t next_operation = kNoIndex;  // chosen by the rules; kNoIndex: stay
  // The phase's index of the entity boxes, kept in step with the list; none: the sweeps and
  // the sight test walk the list.
  EntityBoxIndex* entity_index = nullptr;

  // The current operation; the update runs only while it lies in the description.
  const ActorOperation& operation() const { return description.operations[actor.operation]; }
  // Whether this tick is one of the actor's perception ticks (every second one, by parity).
  bool perceives() const { return ((index ^ world.tick) & 1u) == 0; }
};

// The start of an update: releases the actor's box and makes the working copies; none for an
// actor the update leaves alone (see update_actor). `entity_index`, when given, mirrors the
// entity boxes and is kept in step with them until the update finishes.
std::optional<ActorUpdate> begin_actor_update(const GameResources& resources, const LoadedLevel& level,
                                              WorldState& world, std::uint64_t index, RouteSearchBudget& budget,
                                              EntityBoxIndex* entity_index = nullptr);

// The end of an update: stores the working copies (the route while its record exists) and
// appends the actor's new box.
void finish_actor_update(ActorUpdate& update);

// Updates actor `index` by one tick: an inactive one, or one whose description or operation
// lies outside the entities description (a damaged save), is left alone. Otherwise its box is
// released, its stages run on the working copies, and unless it left the world the copies
// are stored and a fresh box is appended.
void update_actor(const GameResources& resources, const LoadedLevel& level, WorldState& world, std::uint64_t index,
                  RouteSearchBudget& budget, EntityBoxIndex* entity_index = nullptr);

// The actors' phase of the tick: every actor in slot order with one search budget, actors
// that appear meanwhile included. Their sweeps and sight tests find the entity boxes through an
// index of them unless the tick asks for the whole list to be walked. The tick's stop check is
// asked before each actor; a yes ends the phase there with the tick marked stopped.
void update_actors(TickContext& tick);

}  // namespace vb
