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

// A whole fragment program that outputs the sample of `fu_texture` (unit 0) at the
// interpolated `f_texture_coordinates`.
inline constexpr char kSampledTextureFragmentSource[] = R"(#version 330
uniform sampler2D fu_texture;
in vec2 f_texture_coordinates;
out vec4 color;
void main() {
  color = texture(fu_texture, f_texture_coordinates);
}
)";

}  // namespace vb
