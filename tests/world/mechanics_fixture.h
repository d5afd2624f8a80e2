/*
 * Test fixture that starts the mechanics game at skill 0 and gives short access to its world,
 * player, level, entity descriptions and resources. tick runs the full world tick with one player
 * command, and put_player and put_actor move entities while keeping their entity boxes in step.
 */
#pragma once

#include <cstdint>

#include "support/world/mechanics_level.h"
#include "support/world/world_driver.h"
#include "world/entity_boxes.h"
#include "world/world_tick.h"

namespace vb::test {

// The mechanics game started at skill 0, ticked with the real tick or phase by phase.
struct Mechanics {
  TestGame game{mechanics_game()};
  TestLevel t = start_test_level(game, 0, 0);

  WorldState& world() { return t.world; }
  PlayerState& player() { return t.world.player; }
  const LoadedLevel& level() const { return t.level; }
  const EntitiesDescription& entities() const { return *t.level.entities; }
  const GameResources& resources() const { return game.resources(); }

  void tick(const PlayerCommand& command = {}) {
    world_tick(game.resources(), t.level, command, t.world, t.route_search);
  }
  void ticks(std::uint32_t count, const PlayerCommand& command = {}) {
    for (std::uint32_t i = 0; i < count; ++i) tick(command);
  }
  void put_player(const Vec3& position) { place_player(entities(), t.world, position); }
  // Moves an actor and its box.
  void put_actor(std::uint32_t actor, const Vec3& position) {
    ActorState& state = t.world.actors.at(actor);
    // The old box is removed and the index cleared first, so update_operation_geometry appends a
    // fresh box at the new position and no box is left at the old one.
    remove_entity_box(t.world, state.box_index);
    state.box_index = kNoIndex;
    state.position = position;
    update_operation_geometry(entities(), actor, t.world);
  }
};

}  // namespace vb::test
