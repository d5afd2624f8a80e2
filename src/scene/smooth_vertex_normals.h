#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/model_file.h"

namespace vb {

// A model vertex with its normal as the OpenGL renderer uploads it (16 bytes): the normal's
// components as signed bytes, -127..127 for -1..1.
struct ModelVertexNormal {
  float x = 0;
  float y = 0;
  float z = 0;
  std::int8_t normal_x = 0;
  std::int8_t normal_y = 0;
  std::int8_t normal_z = 0;
  std::uint8_t zero = 0;

  friend bool operator==(const ModelVertexNormal&, const ModelVertexNormal&) = default;
};
static_assert(sizeof(ModelVertexNormal) == 16);

// One record per vertex of every frame: its position and a normal that is smooth across
// seams, the normalised sum of the unit normals of the frame's triangles touching its exact
// position. A vertex no triangle touches keeps (0, 0, 0). Nothing for a model whose frames
// need more vertices than it has or whose triangles name a vertex past a frame.
std::optional<std::vector<ModelVertexNormal>> compute_smooth_vertex_normals(const ModelFile& model);

}  // namespace vb
