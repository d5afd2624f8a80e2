#pragma once

#include <optional>
#include <vector>

#include "common/box3.h"
#include "world/actors/actor_update.h"

namespace vb {

// Whether gravity pulls the actor: combatants, items and description kind 1, and the pushable
// objects of kind 16, unless the operation is scenery ("krajobraz").
bool actor_falls(const ActorDescription& description, const ActorOperation& operation);

// The box an actor collides with, relative to its position: the directional animation's
// (turned by its own angle) when it has frames, else the main animation's (turned with the
// yaw); at least 1 unit in every direction. None when neither animation has frames.
std::optional<Box3> actor_collision_box(const ActorOperation& operation, float yaw);

// Every box actor_collision_box can give for the operation, whatever the yaw: none, one, or
// the main animation's box both ways round.
std::vector<Box3> actor_collision_boxes(const ActorOperation& operation);

// Gravity, then the box's move from `start` to the wished position against the level, the
// moving objects and the other entity boxes: the fall speed that pushes into a surface is
// lost, and an actor that walks into another entity box steps aside at right angles, but only
// onto ground (and now and then drops its route). A box that moved, unless it is an item's,
// then meets the flying projectiles of other shooters (hits on the actor go to the hits list).
void apply_gravity_and_collision(ActorUpdate& update, const Vec3& start);

}  // namespace vb
