#pragma once

#include <array>
#include <cstdint>

#include "common/short_file_name.h"
#include "opengl/gl_view.h"

namespace vb {

// First-order spherical-harmonics light of one channel: x, y, z in the model's own frame,
// w the constant term.
using ShChannel = std::array<float, 4>;

// One model to draw in a view, as the model passes queue it.
struct ModelDrawItem {
  ShortFileName model_name;  // sort key and cache key
  std::uint32_t frame0 = 0;  // below the model's frame count
  std::uint32_t frame1 = 0;
  float frame_mix = 0;
  GlMatrix mvp{};  // the model matrix followed by the view-projection
  ShChannel sh_red{};
  ShChannel sh_green{};
  ShChannel sh_blue{};
  float burning_strength = 0;
  std::uint8_t overlay_kind = 0;
};

}  // namespace vb
