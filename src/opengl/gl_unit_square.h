#pragma once

#include <string_view>

namespace vb {

// GLSL (after the version line) for vertex programs without inputs that draw a unit square as
// two triangles of six vertices: unit_square_corner() is the corner of gl_VertexID, through
// the index list 0, 1, 2, 1, 2, 3 over (0, 0), (1, 0), (0, 1), (1, 1).
inline constexpr std::string_view kUnitSquareCornerSource = R"(
const int kIndices[6] = int[6](0, 1, 2, 1, 2, 3);
const vec2 kCorners[4] = vec2[4](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 1.0));
vec2 unit_square_corner() {
  return kCorners[kIndices[gl_VertexID]];
}
)";

}  // namespace vb
