/*
 * Builds the entity boxes that collision code reads each tick. An actor's box comes from the
 * animation data of its current operation. The player's box comes from his position, his crouch
 * and the footprint of actor description 0. Every append stores the new box's index in the owner's
 * state, so readers reach a box through that index. A box is an offset from the position plus half
 * extents, with x and y swapped for sideways facings.
 */
#include "world/entity_boxes.h"

#include <utility>

#include "common/f32_math.h"

namespace vb {
namespace {

constexpr std::uint32_t kPickupItemKind = 4;
constexpr std::uint32_t kCombatantKind = 2;
constexpr float kPlayerHeight = 64.0f;
constexpr float kCrouchDrop = 32.5f;
constexpr float kPlayerHalfWidth = 14.0f;

// A zero frame count or any zero half extent marks the part as having no box.
bool box_complete(const AnimationPart& part) {
  return part.liczba_obr != 0 && part.szer_x != 0 && part.szer_y != 0 && part.szer_z != 0;
}

// Within 45 degrees of a quarter turn.
bool turned_sideways(float yaw) { return f32_abs(f32_sin(yaw)) >= 0.70710677f; }

void append_box(WorldState& world, const Box3& box, std::uint32_t owner) {
  world.entity_boxes.push_back(
      EntityBox{{box.min_x, box.min_y, box.min_z}, {box.max_x, box.max_y, box.max_z}, owner});
}

}  // namespace

std::optional<Box3> operation_geometry(const Vec3& position, float yaw, const ActorOperation& operation) {
  const AnimationPart* part = nullptr;
  float turn = yaw;
  // A directional animation with frames wins. Its facing comes from its own kierunek, converted to
  // radians, and the actor's yaw is ignored.
  if (operation.directional_animation.liczba_obr != 0) {
    part = &operation.directional_animation;
    turn = static_cast<float>(part->kierunek) * kRadiansPerAngleUnit;
  } else {
    part = &operation.animation;
  }
  // Only the chosen part is checked: an incomplete directional box does not fall back to the main
  // animation.
  if (!box_complete(*part)) return std::nullopt;
  std::int32_t hx = part->szer_x;
  std::int32_t hy = part->szer_y;
  const std::int32_t hz = part->szer_z;
  // The swap only matters when the extents differ. With hx 20 and hy 10 at a quarter turn, the box
  // is 10 across x and 20 across y.
  if (hx != hy && turned_sideways(turn)) std::swap(hx, hy);
  const std::int32_t centre[3] = {part->add_x, part->add_y, part->add_z};
  const std::int32_t half[3] = {hx, hy, hz};
  float low[3];
  float high[3];
  for (int axis = 0; axis < 3; ++axis) {
    // With position x 100, add_x 4 and szer_x 20, the box spans x 84 to 124.
    const float middle = position[axis] + static_cast<float>(centre[axis]);
    low[axis] = middle - static_cast<float>(half[axis]);
    high[axis] = middle + static_cast<float>(half[axis]);
  }
  return Box3{low[0], low[1], low[2], high[0], high[1], high[2]};
}

void update_operation_geometry(const EntitiesDescription& entities, std::uint32_t actor, WorldState& world) {
  if (actor >= world.actors.size()) return;
  ActorState& state = world.actors[actor];
  // In every early return nothing is appended and box_index keeps its old value.
  if (state.active == 0 || state.description >= entities.actors.size()) return;
  const ActorDescription& description = entities.actors[state.description];
  if (description.actor_type == kPickupItemKind) return;
  if (state.operation >= description.operations.size()) return;
  const ActorOperation& operation = description.operations[state.operation];
  // A combatant with zero health keeps a box only while its operation has a directional animation.
  if (description.actor_type == kCombatantKind && state.health == 0 &&
      operation.directional_animation.liczba_obr == 0) {
    return;
  }
  const std::optional<Box3> box = operation_geometry(state.position, state.yaw, operation);
  if (!box) return;
  // The index is taken before the push, so it names the box about to be appended.
  state.box_index = static_cast<std::uint32_t>(world.entity_boxes.size());
  append_box(world, *box, actor);
}

PlayerFootprint player_footprint(const EntitiesDescription& entities) {
  PlayerFootprint footprint{0, 0, kPlayerHalfWidth, kPlayerHalfWidth};
  if (entities.actors.empty()) return footprint;
  // The first operation whose main animation has frames and non-zero x and y extents is used. Its
  // z extent is not needed here.
  for (const ActorOperation& operation : entities.actors.front().operations) {
    const AnimationPart& part = operation.animation;
    if (part.liczba_obr != 0 && part.szer_x != 0 && part.szer_y != 0) {
      return PlayerFootprint{static_cast<float>(part.add_x), static_cast<float>(part.add_y),
                             static_cast<float>(part.szer_x), static_cast<float>(part.szer_y)};
    }
  }
  return footprint;
}

Box3 player_box_relative(const EntitiesDescription& entities, float crouch) {
  const PlayerFootprint f = player_footprint(entities);
  // Along z the box runs from 64 below the position up to the position. A crouch of 1 raises the
  // lower face by 32.5, leaving it 31.5 below.
  return Box3{f.centre_x - f.half_x, f.centre_y - f.half_y, kCrouchDrop * crouch - kPlayerHeight,
              f.centre_x + f.half_x, f.centre_y + f.half_y, 0.0f};
}

void add_player_entity_box(const EntitiesDescription& entities, WorldState& world) {
  PlayerState& player = world.player;
  // With noclip no box is appended and box_index keeps its old value.
  if (player.noclip != 0) return;
  const PlayerFootprint f = player_footprint(entities);
  const Vec3& p = player.position;
  const Box3 box{p[0] + f.centre_x - f.half_x, p[1] + f.centre_y - f.half_y,
                 p[2] + kCrouchDrop * player.crouch - kPlayerHeight,
                 p[0] + f.centre_x + f.half_x, p[1] + f.centre_y + f.half_y, p[2]};
  // The index is set before the append so that it points at the player's new box.
  player.box_index = static_cast<std::uint32_t>(world.entity_boxes.size());
  append_box(world, box, kPlayerOwner);
}

}  // namespace vb
