#pragma once

#include <array>
#include <cstdint>

#include "common/vec3.h"

namespace vb {

// A screen rectangle in viewport pixels; not clipped to the viewport (±65536 at most).
struct LightScissorRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  friend bool operator==(const LightScissorRect&, const LightScissorRect&) = default;
};

// The screen rectangle covered by a light's sphere, so that its additive pass is drawn only
// there. `view` maps a point to view space (element i = m_i: xv = x·m0 + y·m4 + z·m8 + m12,
// likewise yv with m1.., depth zv with m2..; positive in front); only elements 0 and 5 of
// `projection` are read. A sphere wholly nearer than depth 4 gives an empty rectangle; an axis
// on which the camera lies inside the sphere's outline spans -65536 to 65536.
LightScissorRect light_scissor_rect(const std::array<float, 16>& view, const std::array<float, 16>& projection,
                                    std::uint32_t viewport_width, std::uint32_t viewport_height, const Vec3& centre,
                                    float radius);

}  // namespace vb
