#pragma once

#include <cstdint>
#include <optional>

#include "common/vec3.h"
#include "data/game_resources.h"
#include "data/sound_descriptions.h"
#include "level/loaded_level.h"
#include "world/tick_context.h"
#include "world_state/world_state.h"

namespace vb {

inline constexpr std::uint32_t kMoverDelay = 15;  // ticks from a touch (or a group start) to the move

// How a movable map object moves, by its motion kind: along one axis at a fixed speed (kinds
// outside the tables do not move), with the sound of a door, a lift or a switch panel, and
// lifts go back on their own.
struct MoverKind {
  Vec3 direction{};
  float speed = 4;
  std::optional<SoundRole> sound;
  bool returns = false;
};
MoverKind mover_kind(std::uint8_t motion_kind);

// The box that traces see of movable map object `index` moved `offset` along its axis: the
// object's box, a little larger.
MovingObjectBox placed_moving_object_box(const MapObject& object, std::uint32_t index, float offset);

// Moves the box of a movable map object by `displacement` if everything in its way can be
// pushed: up to four entity boxes are pushed along (their owners with them), and projectiles
// it meets are carried, bounced or stopped. False (nothing moved) when something cannot give
// way.
bool move_box_against_level(const GameResources& resources, const LoadedLevel& level, WorldState& world,
                            const MovingObjectBox& object, const Vec3& displacement);

// One tick of every door and lift: a touch by the living player (with the key card for a
// locked one) starts it after a delay, it travels to its open end and back, reverses when
// blocked, starts the other members of its group, and its box follows it.
void update_moving_objects(const GameResources& resources, const LoadedLevel& level, WorldState& world);

inline void run_moving_objects(TickContext& tick) { update_moving_objects(tick.resources, tick.level, tick.world); }

}  // namespace vb
