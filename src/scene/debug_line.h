#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/box3.h"
#include "common/vec3.h"

namespace vb {

using DebugColour = std::array<std::uint8_t, 3>;  // red, green, blue

// A coloured line drawn over the world (or, for the projected outlines, over the screen).
struct DebugLine {
  Vec3 from{};
  Vec3 to{};
  DebugColour colour{};

  friend bool operator==(const DebugLine&, const DebugLine&) = default;
};

// The 12 edges of a box in one colour: the four along x (at y0 z0, y1 z0, y0 z1, y1 z1), then
// the four along y, then the four along z, each from the lower coordinate to the higher.
void add_debug_box(const Box3& box, const DebugColour& colour, std::vector<DebugLine>& lines);

}  // namespace vb
