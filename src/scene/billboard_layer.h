#pragma once

#include <cstdint>

namespace vb {

// The texture layer of a billboard's rectangle and the shift of its texel coordinates: the
// shared pages 801..816 fill a layer each at a quarter of their texels, every other page takes
// one layer per 128 x 128 quadrant (the one that holds the rectangle's top-left texel x0, y0).
struct BillboardLayer {
  float layer = 0;
  std::uint32_t shift = 0;
};
BillboardLayer billboard_layer(std::uint32_t page, std::uint32_t x0, std::uint32_t y0);

}  // namespace vb
