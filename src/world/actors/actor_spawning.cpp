/*
 * Decides which placed actors exist and when. A per-skill presence mask thins out ordinary
 * combatants by placement index, and make_placed_actor builds an actor's starting state from its
 * placement and description. Each tick, spawn_triggered_actors brings to life the inactive
 * placements that wait for a trigger, once the living player's box reaches their point list's
 * area, and marks them alerted.
 */
#include "world/actors/actor_spawning.h"

#include "level/bbox_tree_builders.h"
#include "world/effects/sound_events.h"
#include "world/entity_boxes.h"

namespace vb {
namespace {

constexpr std::uint32_t kCombatantKind = 2;

}  // namespace

bool presence_mask_keeps(std::uint32_t mask, std::uint32_t index) {
  // All eight slots start kept and each set mask bit clears some; mask 3 gives 0xff & 0xf7 & 0xdd
  // = 0xd5, so index 9 (slot 1) is removed and index 8 (slot 0) kept.
  std::uint32_t keep = 0xff;
  if ((mask & 1) != 0) keep &= 0xf7;
  if ((mask & 2) != 0) keep &= 0xdd;
  if ((mask & 4) != 0) keep &= 0xaa;
  return (keep >> (index & 7) & 1) != 0;
}

std::uint32_t presence_mask(const GameParams& params, std::uint32_t skill) {
  // A skill beyond the table yields mask 0, which keeps every placement.
  return skill < params.redukcja_zaludnienia.size() ? params.redukcja_zaludnienia[skill] : 0;
}

bool removed_by_presence(const GameParams& params, std::uint32_t skill, const ActorDescription& description,
                         std::uint32_t index) {
  // Non-combatants and descriptions with zabron_redukcji set are never removed.
  if (description.actor_type != kCombatantKind || description.zabron_redukcji != 0) return false;
  return !presence_mask_keeps(presence_mask(params, skill), index);
}

ActorState make_placed_actor(const EntityPlacement& placement, std::uint32_t description_index,
                             const ActorDescription& description) {
  ActorState actor;
  actor.description = description_index;
  actor.position = Vec3{static_cast<float>(placement.position[0]), static_cast<float>(placement.position[1]),
                        static_cast<float>(placement.position[2])};
  actor.yaw = static_cast<float>(placement.angle) * kRadiansPerAngleUnit;
  actor.health = static_cast<std::int32_t>(description.health);
  actor.armour = static_cast<std::int32_t>(description.header_value_4);
  actor.ammunition = static_cast<std::int32_t>(description.ilosc_amunicji);
  // A negative point list index becomes a huge one: no navigation.
  actor.route_index = static_cast<std::uint32_t>(std::int32_t{placement.patrol_list});
  if (!description.operations.empty()) {
    const OptionalPart<SoundPart>& sound = description.operations.front().sound;
    // The first operation's sound starts on slot 0 only when present and below kEventSoundLimit;
    // otherwise the slots keep their defaults.
    if (sound.present == 1 && sound.part.rodzaj < kEventSoundLimit) {
      actor.sound_slots[0] = SoundSlot{1, static_cast<std::uint8_t>(sound.part.rodzaj), 255};
    }
  }
  actor.active = 1;
  return actor;
}

void spawn_triggered_actors(const GameResources& resources, const LoadedLevel& level, WorldState& world) {
  const PlayerState& player = world.player;
  // A dead player, or one without a valid box, triggers nothing this tick.
  if (player.health == 0 || player.box_index >= world.entity_boxes.size()) return;
  if (!level.placements || !level.entities) return;
  const Box3 player_box = entity_box_bounds(world.entity_boxes[player.box_index]);
  const std::vector<EntityPlacement>& placements = level.placements->placements;
  const std::vector<PatrolPointList>& point_lists = level.placements->patrol_lists;
  const EntitiesDescription& entities = *level.entities;
  // Placement i and actor i share an index, so the loop stops at the shorter list.
  for (std::uint32_t i = 0; i < placements.size() && i < world.actors.size(); ++i) {
    const EntityPlacement& placement = placements[i];
    // A placement in use whose actor the level start left out (its area reaches into the map)
    // waits for the player: its in-use word is its wait flag.
    if (world.actors[i].active != 0 || placement.in_use == 0) continue;
    if (placement.actor_description >= entities.actors.size()) continue;
    const ActorDescription& description = entities.actors[placement.actor_description];
    if (description.operations.empty()) continue;
    if (removed_by_presence(*resources.game_params, world.skill, description, i)) continue;
    // As in make_placed_actor, a negative list number becomes huge, fails the bounds test below,
    // and never triggers.
    const auto list = static_cast<std::uint32_t>(std::int32_t{placement.patrol_list});
    if (list >= point_lists.size() || point_lists[list].area_in_use == 0) continue;
    // Areas separated from the player's box keep waiting and are tested again next tick.
    if (boxes_separated(map_int_box_bounds(point_lists[list].area), player_box)) continue;
    ActorState actor = make_placed_actor(placement, placement.actor_description, description);
    actor.alerted = 1;
    // The actor is stored before update_operation_geometry, which works from slot i.
    world.actors[i] = actor;
    update_operation_geometry(entities, i, world);
  }
}

}  // namespace vb
