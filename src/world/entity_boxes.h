#pragma once

#include <cstdint>
#include <optional>

#include "common/box3.h"
#include "entities/actor_operation.h"
#include "entities/entities_description.h"
#include "world_state/world_state.h"

namespace vb {

// The box of an actor in `operation` at `position` facing `yaw`: the operation's fixed box
// (its directional animation's, turned by its own angle) when that is set, else its collision
// box (the main animation's, turned with the actor). A turn within 45 degrees of a quarter
// turn swaps the x and y extents. None when the chosen box is incomplete.
std::optional<Box3> operation_geometry(const Vec3& position, float yaw, const ActorOperation& operation);

// Appends the box of actor `actor` as it stands and points its box index at it; nothing for an
// inactive actor, a pickup item, a dead combatant without a fixed box, or an operation without
// a box. Description and operation numbers out of range give no box.
void update_operation_geometry(const EntitiesDescription& entities, std::uint32_t actor, WorldState& world);

// The player's box across x and y, relative to his position: the centre offset and half
// extents of the first operation of actor description 0 with a collision box (0 and 14 when
// there is none).
struct PlayerFootprint {
  float centre_x = 0;
  float centre_y = 0;
  float half_x = 14;
  float half_y = 14;
};
PlayerFootprint player_footprint(const EntitiesDescription& entities);

// The player's box relative to his feet, as his moves sweep it: his footprint, from the feet
// up to 64 units standing and 31.5 crouched.
Box3 player_box_relative(const EntitiesDescription& entities, float crouch);

// Appends the player's box (none with noclip): 64 units tall standing, 31.5 crouched, its
// bottom at the feet, and as wide as the first operation of actor description 0 with a
// collision box (28 units without one).
void add_player_entity_box(const EntitiesDescription& entities, WorldState& world);

inline Box3 entity_box_bounds(const EntityBox& box) { return make_box(box.min, box.max); }

}  // namespace vb
