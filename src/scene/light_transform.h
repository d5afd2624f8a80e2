#pragma once

#include <array>

namespace vb {

// Stored vertex light becomes add_i + scale_i · byte_i / 255 for channel i.
struct LightTransform {
  std::array<float, 3> add{};
  std::array<float, 3> scale{};
};

// Light as stored.
inline constexpr LightTransform kPlainLightTransform{{0, 0, 0}, {1, 1, 1}};

}  // namespace vb
