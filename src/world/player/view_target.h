#pragma once

#include <cstdint>

#include "common/vec3.h"
#include "level/loaded_level.h"
#include "world/player/view_angles.h"
#include "world_state/world_state.h"

namespace vb {

// What the player's weapon points at, for the crosshair.
enum class ViewTargetKind : std::uint8_t {
  no_aim = 0,      // the weapon in hand has no tool or no shots; the position is 0, 0, 0
  nothing = 1,     // nothing within 16384 units; the position is the far end of the aim
  level = 2,       // a polygon of the level or of a map object
  actor = 3,       // an actor's entity box (never the player's own)
};

struct ViewTarget {
  Vec3 position{};
  ViewTargetKind kind = ViewTargetKind::no_aim;
};

// Aims the weapon in hand from the mean of its shots' muzzles along the mean of their
// directions, seen from the given view, up to 16384 units: the first level polygon (broken
// ones looked through) or actor box on the way. Reads the world only; cheap enough to run
// twice a frame.
ViewTarget trace_view_target(const LoadedLevel& level, const WorldState& world, const ViewAngles& view);

}  // namespace vb
