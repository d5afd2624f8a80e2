/*
 * Checks that SeparatedFrom, built once from a query box, gives the same answer as
 * boxes_separated, in both its box form and its min/max-corner form, over every pairing of edge
 * values on each axis and over many random small-integer boxes.
 */
#include "common/box_separation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <limits>
#include <random>

#include "common/box3.h"

namespace vb {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Bound 0..2 is min x, y, z and 3..5 the max of the same axes, so axis + 3 is the maximum of the
// given axis; any index above 4 gives max_z.
float& bound(Box3& box, std::size_t i) {
  switch (i) {
    case 0: return box.min_x;
    case 1: return box.min_y;
    case 2: return box.min_z;
    case 3: return box.max_x;
    case 4: return box.max_y;
    default: return box.max_z;
  }
}

// The failure message prints both boxes in full, so a failing case among the thousands can be read
// back and rerun.
void expect_same_answers(const Box3& box, const Box3& query) {
  const SeparatedFrom separated(query);
  const bool expected = boxes_separated(box, query);
  EXPECT_EQ(separated(box), expected) << "box " << box.min_x << ' ' << box.min_y << ' ' << box.min_z << ' '
                                      << box.max_x << ' ' << box.max_y << ' ' << box.max_z << " query "
                                      << query.min_x << ' ' << query.min_y << ' ' << query.min_z << ' '
                                      << query.max_x << ' ' << query.max_y << ' ' << query.max_z;
  const Vec3 min{box.min_x, box.min_y, box.min_z};
  const Vec3 max{box.max_x, box.max_y, box.max_z};
  EXPECT_EQ(separated(min, max), expected);
}

// Every pairing of the box's and the query's bounds on one axis from values that touch, cross,
// are signed zeros, infinite or not numbers, the other axes overlapping: each lane and each
// comparison's direction and strictness is met on its own.
TEST(BoxSeparation, AgreesWithTheScalarTestOnEveryAxisAndEdgeValue) {
  // Eight values for each of four bounds on each of three axes: 8^4 * 3 = 12288 cases.
  const std::array<float, 8> values{-kInf, -2.0f, -0.0f, 0.0f, 1.0f, 2.0f, kInf, kNaN};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    for (const float box_min : values) {
      for (const float box_max : values) {
        for (const float query_min : values) {
          for (const float query_max : values) {
            // On the other axes the box spans -1..1 and the query -0.5..0.5; they overlap, so only
            // the varied axis can separate them.
            Box3 box{-1, -1, -1, 1, 1, 1};
            Box3 query{-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
            bound(box, axis) = box_min;
            bound(box, axis + 3) = box_max;
            bound(query, axis) = query_min;
            bound(query, axis + 3) = query_max;
            expect_same_answers(box, query);
          }
        }
      }
    }
  }
}

TEST(BoxSeparation, AgreesWithTheScalarTestOnRandomAndEmptyBoxes) {
  // A fixed seed gives the same 20000 pairs on every run.
  std::mt19937 random(35);
  std::uniform_int_distribution<int> coordinate(-4, 4);  // small range: many touching bounds
  for (int i = 0; i < 20000; ++i) {
    Box3 box;
    Box3 query;
    // Each bound is drawn on its own, so a minimum above its maximum, an empty box, comes up
    // often.
    for (std::size_t b = 0; b < 6; ++b) {
      bound(box, b) = static_cast<float>(coordinate(random));
      bound(query, b) = static_cast<float>(coordinate(random));
    }
    expect_same_answers(box, query);
  }
  // Box3{} takes its default bounds; it is tested against a unit box in both orders and against
  // itself.
  expect_same_answers(Box3{}, Box3{-1, -1, -1, 1, 1, 1});
  expect_same_answers(Box3{-1, -1, -1, 1, 1, 1}, Box3{});
  expect_same_answers(Box3{}, Box3{});
}

}  // namespace
}  // namespace vb
