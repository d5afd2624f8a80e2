#pragma once

#include <array>
#include <cstdint>

#include "common/vec3.h"
#include "scene/debug_line.h"

namespace vb {

// Small records of a frame's lists: lights and the debug shapes of an implementer's own (the
// decals, surface marks, particles, object offsets and debug lines have headers of their own).

// A point light; its colour is an index into the game's light colour table (low 5 bits used).
struct DynamicLight {
  Vec3 position{};
  float power = 0;
  std::uint32_t colour = 0;

  friend bool operator==(const DynamicLight&, const DynamicLight&) = default;
};

struct DebugPoint {
  Vec3 position{};

  friend bool operator==(const DebugPoint&, const DebugPoint&) = default;
};

struct DebugTriangle {
  std::array<Vec3, 3> corners{};
  DebugColour colour{};

  friend bool operator==(const DebugTriangle&, const DebugTriangle&) = default;
};

}  // namespace vb
