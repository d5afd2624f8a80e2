#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "game_files/level_builder.h"
#include "level/box_sweep.h"
#include "level/level_polygons.h"

namespace vb::test {

// Oblique polygons for a generated map: a wedge with edges off every axis and a tilted quad.
inline void add_oblique_polygons(LevelBuilder& level) {
  level.begin_object({300, 60, 80}, {350, 110, 128});
  level.add_polygon(kPlainTexture, {{{300, 60, 128}, {350, 70, 108}, {320, 110, 116}, {320, 110, 116}}});
  level.begin_object({560, 300, 60}, {640, 380, 128});
  level.add_polygon(kPlainTexture, {{{560, 300, 128}, {640, 310, 100}, {630, 380, 60}, {570, 370, 90}}});
}

// The mask with every glass pane of the map switched off.
inline DisabledPolygonMask panes_switched_off(const LevelBuilder& level) {
  DisabledPolygonMask disabled = make_disabled_polygon_mask(level.polygons().size());
  for (std::size_t p = 0; p < level.polygons().size(); ++p) {
    if (level.polygons()[p].texture == kPaneTexture) disabled.words[p / 32] |= 1u << (p % 32);
  }
  return disabled;
}

// Equal to the bit, so that a zero of the other sign or another NaN shows.
inline void expect_same_contact(const SweepContact& cached, const SweepContact& built) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(cached.fraction), std::bit_cast<std::uint32_t>(built.fraction));
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(cached.normal[axis]), std::bit_cast<std::uint32_t>(built.normal[axis]));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(cached.push[axis]), std::bit_cast<std::uint32_t>(built.push[axis]));
  }
  EXPECT_EQ(cached.polygon, built.polygon);
  EXPECT_EQ(cached.entity_box, built.entity_box);
  EXPECT_EQ(cached.has_push, built.has_push);
}

}  // namespace vb::test
