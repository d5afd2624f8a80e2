#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "scene/cluster_visibility.h"
#include "software/mip_textures.h"
#include "software/software_model.h"

// Models built in place for the model tests, and the records around them.
namespace vb::test {

// A square in the model's x-y plane from (x0, y0) to (x1, y1), drawn from both sides (four
// triangles), its normals straight up (-z); frame f lies f * frame_step further along x. The
// skin is a 64 x 64 texture of one texel value (none when `size` is empty).
inline SoftwareModel square_model(float x0, float y0, float x1, float y1, std::uint32_t texel,
                                  std::uint32_t frames = 1, float frame_step = 0) {
  SoftwareModel model;
  model.vertex_count = 4;
  model.frame_count = frames;
  model.triangles = {{0, 1, 2}, {0, 2, 3}, {2, 1, 0}, {3, 2, 0}};
  model.triangle_count = 4;
  model.texture_coords = {{0, 0}, {63, 0}, {63, 63}, {0, 63}};
  for (std::uint32_t f = 0; f < frames; ++f) {
    const float dx = frame_step * static_cast<float>(f);
    for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y1}}) {
      model.vertices.push_back(ModelVertexNormal{x + dx, y, 0, 0, 0, -127, 0});
    }
    model.frame_boxes.push_back(ModelFrameBox{{x0 + dx, y0, 0}, {x1 + dx, y1, 0}});
  }
  model.skin = make_sized_mip_texture(MipTextureSize::Size64);
  for (std::uint32_t& t : model.skin.texels()) t = texel;
  return model;
}

inline ShortFileName model_name(const char* name) { return copy_upper_file_name(name); }

// A visibility record of a tree without a node: every box touches a visible leaf.
inline ClusterVisibility open_visibility() {
  return init_cluster_visibility(std::make_shared<const RoomClusterBsp>());
}

}  // namespace vb::test
