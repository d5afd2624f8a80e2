#pragma once

#include <cstdint>

#include "common/vec3.h"

namespace vb {

// "None" in every u32 index of the world and in every u16 navigation node index.
inline constexpr std::uint32_t kNoIndex = 0xffffffffu;
inline constexpr std::uint16_t kNoNode = 0xffffu;

// Stands for the player wherever an owner, shooter or target is stored; any other value is an
// index into the actors.
inline constexpr std::uint32_t kPlayerOwner = 0xa0000000u;

// The tick counter of a freshly started map, so that "tick >= recorded + n" tests against
// members that start at 0 already hold.
inline constexpr std::uint32_t kFirstTick = 4096;

// Angles of the map and description files count 1024ths of a turn; this turns them into yaw
// radians (-2 pi / 1024: the files turn the other way).
inline constexpr float kRadiansPerAngleUnit = -0.0061359233f;

}  // namespace vb
