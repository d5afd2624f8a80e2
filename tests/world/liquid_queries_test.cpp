/*
 * Checks three liquid queries over a box tree of five areas: one where meeting a liquid area face
 * to face counts, one that needs real overlap, and one that reports acid and lava apart. Areas
 * builds the objects and their tree once, and query runs all three on one box so a case can
 * compare the whole set of flags at once.
 */
#include "world/liquid_queries.h"

#include <gtest/gtest.h>

#include "level/bbox_tree_builders.h"

namespace vb {
namespace {

// The box is given by centre and half extent, so centre 50 with half 50 spans 0..100 on that axis.
MapObject area(std::array<std::int32_t, 3> centre, std::array<std::int32_t, 3> half, std::uint32_t kind) {
  MapObject object;
  object.box.centre = centre;
  object.box.half_extent = half;
  object.area_kind = kind;
  return object;
}

// Water at x 0..100, acid at x 200..300, lava at x 400..500, a box of area kind 4 at x 600..700
// and a plain one at x 800..900; all y and z -50..50.
struct Areas {
  std::vector<MapObject> objects = {area({50, 0, 0}, {50, 50, 50}, kWaterArea), area({250, 0, 0}, {50, 50, 50}, kAcidArea),
                                    area({450, 0, 0}, {50, 50, 50}, kLavaArea), area({650, 0, 0}, {50, 50, 50}, 4),
                                    area({850, 0, 0}, {50, 50, 50}, 0)};
  MapBoxTree tree;
  Areas() {
    // Each id is the index of an object in objects, which is how the tree's leaves refer back to
    // that vector.
    std::vector<std::uint16_t> ids = {0, 1, 2, 3, 4};
    build_map_box_tree(tree, ids, objects);
  }
};

struct Flags {
  bool touches = false, overlaps = false, acid = false, lava = false;
  friend bool operator==(const Flags&, const Flags&) = default;
};

// The queries only ever set their flags, so Flags must start all false for the result to show what
// this box reaches.
Flags query(const Areas& areas, const Box3& box) {
  Flags f;
  box_touches_liquid(areas.tree, box, areas.objects, f.touches);
  box_overlaps_liquid(areas.tree, box, areas.objects, f.overlaps);
  box_in_acid_or_lava(areas.tree, box, areas.objects, f.acid, f.lava);
  return f;
}

TEST(LiquidQueries, FaceTouchAgainstStrictOverlap) {
  const Areas areas;
  struct Case {
    const char* name;
    Box3 box;
    Flags expected;
  };
  // Area kind 4 and kind 0 never count as liquid, and touch and overlap differ only on shared
  // faces: 99.99 against the water's +x face at 100 overlaps, while 100 only touches.
  const Case cases[] = {
      {"inside the water", Box3{10, -10, -10, 20, 10, 10}, {true, true, false, false}},
      {"sharing the water's top face", Box3{10, -10, -70, 20, 10, -50}, {true, false, false, false}},
      {"sharing the water's +x face", Box3{100, -10, -10, 120, 10, 10}, {true, false, false, false}},
      {"a hair into the water", Box3{99.99f, -10, -10, 120, 10, 10}, {true, true, false, false}},
      {"clear of everything", Box3{120, -10, -10, 180, 10, 10}, {}},
      {"in the acid", Box3{210, -10, -10, 220, 10, 10}, {true, true, true, false}},
      {"touching the acid only", Box3{180, -10, -10, 200, 10, 10}, {true, false, false, false}},
      {"over acid and lava", Box3{290, -10, -10, 410, 10, 10}, {true, true, true, true}},
      {"in area kind 4", Box3{610, -10, -10, 620, 10, 10}, {}},
      {"in a plain box", Box3{810, -10, -10, 820, 10, 10}, {}},
      {"across all of them", Box3{-10, -10, -10, 1000, 10, 10}, {true, true, true, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(query(areas, c.box), c.expected) << c.name;
}

TEST(LiquidQueries, FlagsAreOnlyEverSet) {
  const Areas areas;
  // Starting every flag true shows that a box reaching no area leaves its flags alone rather than
  // clearing them.
  bool touches = true, overlaps = true, acid = true, lava = true;
  const Box3 far{5000, 0, 0, 5001, 1, 1};
  box_touches_liquid(areas.tree, far, areas.objects, touches);
  box_overlaps_liquid(areas.tree, far, areas.objects, overlaps);
  box_in_acid_or_lava(areas.tree, far, areas.objects, acid, lava);
  EXPECT_TRUE(touches && overlaps && acid && lava);
}

}  // namespace
}  // namespace vb
