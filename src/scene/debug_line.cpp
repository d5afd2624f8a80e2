/*
 * Appends the twelve edges of a box as debug lines in one colour, building each edge from the
 * box's min and max coordinates in the order the header states.
 */
#include "scene/debug_line.h"

namespace vb {

void add_debug_box(const Box3& box, const DebugColour& colour, std::vector<DebugLine>& lines) {
  const float x0 = box.min_x, y0 = box.min_y, z0 = box.min_z;
  const float x1 = box.max_x, y1 = box.max_y, z1 = box.max_z;
  const Vec3 edges[12][2] = {
      {{x0, y0, z0}, {x1, y0, z0}}, {{x0, y1, z0}, {x1, y1, z0}}, {{x0, y0, z1}, {x1, y0, z1}},
      {{x0, y1, z1}, {x1, y1, z1}}, {{x0, y0, z0}, {x0, y1, z0}}, {{x1, y0, z0}, {x1, y1, z0}},
      {{x0, y0, z1}, {x0, y1, z1}}, {{x1, y0, z1}, {x1, y1, z1}}, {{x0, y0, z0}, {x0, y0, z1}},
      {{x1, y0, z0}, {x1, y0, z1}}, {{x0, y1, z0}, {x0, y1, z1}}, {{x1, y1, z0}, {x1, y1, z1}},
  };
  // Each edge becomes one line, so every call adds exactly twelve.
  for (const auto& edge : edges) lines.push_back({edge[0], edge[1], colour});
}

}  // namespace vb
