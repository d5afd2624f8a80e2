#pragma once

#include <array>
#include <cstdint>

namespace vb {

// A colour of the drawing interfaces: R, G, B, A; A = 255 is opaque.
using RgbaColour = std::array<std::uint8_t, 4>;

}  // namespace vb
