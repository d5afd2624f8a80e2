/*
 * Maps a billboard page and the top-left texel of its rectangle to an array-texture layer and a
 * texel shift.
 */
#include "scene/billboard_layer.h"

namespace vb {

BillboardLayer billboard_layer(std::uint32_t page, std::uint32_t x0, std::uint32_t y0) {
  // Quadrant 0..3 for texels 0..255: (200, 50) gives 1 + 0 = 1, (10, 130) gives 0 + 2 = 2.
  // Coordinates of 256 or more give larger values.
  const std::uint32_t quadrant = (x0 >> 7) + 2 * (y0 >> 7);
  // 801..804 land on layers 148..151 and 813..816 on 152..155. Pages 805..812 all share layer 0.
  if (page >= 801 && page <= 804) return {static_cast<float>(page - 653), 2};
  if (page >= 805 && page <= 812) return {0, 2};
  if (page >= 813 && page <= 816) return {static_cast<float>(page - 661), 2};
  std::uint32_t first = 0;
  switch (page) {
    case 997: first = 120; break;
    case 998: first = 124; break;
    case 818: first = 136; break;
    case 621: first = 140; break;
    case 721: first = 144; break;
    default: break;
  }
  // Any other page keeps first = 0 and lands on layers 0..3. Page 818 at (130, 0) gives 136 + 1 =
  // 137.
  return {static_cast<float>(first + quadrant), 0};
}

}  // namespace vb
