/*
 * Runs one tick of each actor. begin_actor_update checks the slot, takes the actor's entity box
 * out of the world and out of the optional index, and copies the actor and its route into an
 * ActorUpdate. run_stages passes that copy through perception, navigation, the operation rules,
 * motion and animation. finish_actor_update writes the copies back and appends a new box. An actor
 * whose stages report that it left the world skips the write-back, so its box stays released.
 */
#include "world/actors/actor_update.h"

#include "world/actors/actor_collision.h"
#include "world/actors/actor_item_seeking.h"
#include "world/actors/actor_motion.h"
#include "world/actors/actor_stage_hooks.h"
#include "world/actors/actor_targeting.h"
#include "world/actors/actor_transitions.h"
#include "world/entity_boxes.h"
#include "world/navigation/actor_navigation.h"

namespace vb {
namespace {

// The stages between the release of the box and the write-back; false when the actor left
// the world.
bool run_stages(ActorUpdate& update) {
  count_down_control(update);
  // Choosing a target, the sight test and item seeking run only on perception ticks; the stages
  // after them run every tick.
  if (update.perceives()) {
    choose_target(update);
    test_sight(update);
    seek_items(update);
  }
  navigate(update);
  pick_up_item(update);
  latch_alert(update);
  apply_steering_rules(update);
  run_timed_operation_parts(update);
  emit_actor_smoke(update);
  // True means the operation change took the actor out of the world: nothing is written back and
  // no box is appended.
  if (change_actor_operation(update)) return false;
  // The position before the move, handed to the collision step together with the moved position.
  const Vec3 start = update.actor.position;
  move_actor(update);
  apply_gravity_and_collision(update, start);
  step_animation_frames(update);
  // Counts the ticks spent in the current operation; the hit flag lasts only the tick in which it
  // was set.
  ++update.actor.operation_ticks;
  update.actor.hit_this_tick = 0;
  return true;
}

}  // namespace

std::optional<ActorUpdate> begin_actor_update(const GameResources& resources, const LoadedLevel& level,
                                              WorldState& world, std::uint64_t index, RouteSearchBudget& budget,
                                              EntityBoxIndex* entity_index) {
  if (!level.entities || index >= world.actors.size()) return std::nullopt;
  const EntitiesDescription& entities = *level.entities;
  const auto slot = static_cast<std::uint32_t>(index);
  ActorState& stored = world.actors[slot];
  if (stored.active == 0 || stored.description >= entities.actors.size()) return std::nullopt;
  const ActorDescription& description = entities.actors[stored.description];
  if (stored.operation >= description.operations.size()) return std::nullopt;

  // The box index is cleared on the world's record before the copy is made below, so the working
  // copy already carries no box.
  const std::uint32_t box = stored.box_index;
  stored.box_index = kNoIndex;
  if (box < world.entity_boxes.size()) {
    remove_entity_box(world, box);
    if (entity_index != nullptr) entity_index->remove(box);
  }

  std::optional<ActorUpdate> update;
  update.emplace(ActorUpdate{resources, level, entities, world, budget, slot, description, world.actors[slot], {}});
  update->entity_index = entity_index;
  // A route index past the route list leaves the update without a route, and nothing is written
  // back for it.
  if (update->actor.route_index < world.actor_routes.size()) update->route = world.actor_routes[update->actor.route_index];
  return update;
}

void finish_actor_update(ActorUpdate& update) {
  WorldState& world = update.world;
  if (update.route && update.actor.route_index < world.actor_routes.size()) {
    world.actor_routes[update.actor.route_index] = *update.route;
  }
  // Other actors may have been added during the update: the slot is looked up again.
  update.actor.active = 1;
  world.actors[update.index] = update.actor;
  update_operation_geometry(update.entities, update.index, world);
  if (update.entity_index != nullptr) update.entity_index->add_appended(world.entity_boxes);
}

void update_actor(const GameResources& resources, const LoadedLevel& level, WorldState& world, std::uint64_t index,
                  RouteSearchBudget& budget, EntityBoxIndex* entity_index) {
  std::optional<ActorUpdate> update = begin_actor_update(resources, level, world, index, budget, entity_index);
  if (update && run_stages(*update)) finish_actor_update(*update);
}

void update_actors(TickContext& tick) {
  RouteSearchBudget budget{tick.route_search};
  EntityBoxIndex index;
  const bool indexed = tick.entity_sweeps == EntitySweeps::indexed;
  if (indexed) index.rebuild(tick.world.entity_boxes);
  // Asked before each actor: in a crowd each actor's sweeps meet thousands of boxes.
  const bool stoppable = tick.stop != nullptr && *tick.stop;
  for (std::uint64_t i = 0; i < tick.world.actors.size(); ++i) {
    if (stoppable && (*tick.stop)()) {
      tick.stopped = true;
      return;
    }
    update_actor(tick.resources, tick.level, tick.world, i, budget, indexed ? &index : nullptr);
  }
}

}  // namespace vb
