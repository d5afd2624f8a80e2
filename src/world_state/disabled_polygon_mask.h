#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world_state/record_fields.h"

namespace vb {

// One bit per level polygon (bit p % 32 of word p / 32); a set bit makes the level queries
// ignore a polygon that is gone.
struct DisabledPolygonMask {
  std::vector<std::uint32_t> words;

  friend bool operator==(const DisabledPolygonMask&, const DisabledPolygonMask&) = default;
};

template <FieldsOf<DisabledPolygonMask> R, class Visit>
void visit_fields(R& m, Visit&& visit) {
  visit(m.words);
}

// ceil(polygon_count / 32) zero words.
DisabledPolygonMask make_disabled_polygon_mask(std::size_t polygon_count);

// A polygon beyond the mask counts as present.
bool polygon_disabled(const DisabledPolygonMask& mask, std::uint32_t polygon);

// A polygon beyond the mask is left alone.
void disable_polygon(DisabledPolygonMask& mask, std::uint32_t polygon);

}  // namespace vb
