#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/vec3.h"
#include "entities/tool_description.h"
#include "world/player/view_angles.h"

namespace vb {

// Where one shot of a tool's shot list leaves a shooter standing at `position` and which way
// it flies before its spread.
struct ShotOrigin {
  Vec3 origin{};
  Vec3 direction{};  // unit length but for rounding
};

// The members of a shot entry the world reads.
inline std::uint32_t shot_fire_frame(const ShotEntry& shot) { return static_cast<std::uint32_t>(shot[1]); }
inline std::int32_t shot_right(const ShotEntry& shot) { return shot[2]; }
inline std::int32_t shot_forward(const ShotEntry& shot) { return shot[3]; }
inline std::int32_t shot_down(const ShotEntry& shot) { return shot[4]; }  // 52 above the eye
inline std::int32_t shot_kick_angle(const ShotEntry& shot) { return shot[5]; }

// How far the use has come since its burst began at the frame of shot `index`: 8 frames or
// more after the last pause (a frame of the list that fired 8 or more frames after the burst
// before began a new burst), else the frames since the burst began. Reckoned from the list's
// distinct fire frames, so a fire frame in the billions costs no more than a small one.
std::uint32_t shot_burst_position(std::span<const ShotEntry> shots, std::size_t index);

// The muzzle of shot `index` (below the list's size) in the view frame of a shooter whose eye
// is 52 units above his feet, 32.5 lower when crouched, and its direction: forward, tilted
// down by the entry's kick angle and by a jolt that is largest on the first shot of a burst.
ShotOrigin weapon_shot_origin(std::span<const ShotEntry> shots, std::size_t index, const Vec3& position,
                              const ViewAngles& view, float crouch);

// A unit direction within spread × pi/8192 radians of `direction`, at a random angle around
// it: two draws of the generator whose state is given, whatever the spread.
Vec3 random_cone_direction(std::uint32_t& random_state, float spread, const Vec3& direction);

}  // namespace vb
