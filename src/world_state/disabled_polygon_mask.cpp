/*
 * Creates, reads and sets bits of the disabled-polygon mask; a polygon past the last word is never
 * touched.
 */
#include "world_state/disabled_polygon_mask.h"

namespace vb {

DisabledPolygonMask make_disabled_polygon_mask(std::size_t polygon_count) {
  // Rounds up: 33 polygons give 2 words, and 0 polygons give an empty mask.
  return DisabledPolygonMask{std::vector<std::uint32_t>((polygon_count + 31) / 32, 0)};
}

bool polygon_disabled(const DisabledPolygonMask& mask, std::uint32_t polygon) {
  const std::size_t word = polygon / 32;
  if (word >= mask.words.size()) return false;
  // Example: polygon 37 reads bit 5 of word 1.
  return (mask.words[word] >> (polygon % 32) & 1u) != 0;
}

void disable_polygon(DisabledPolygonMask& mask, std::uint32_t polygon) {
  const std::size_t word = polygon / 32;
  if (word >= mask.words.size()) return;
  mask.words[word] |= std::uint32_t{1} << (polygon % 32);
}

}  // namespace vb
