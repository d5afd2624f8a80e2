#include "level/entity_box_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "common/box_separation.h"
#include "level/ray_queries.h"

namespace vb {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// What the list walk would test: every box not separated from the query.
std::vector<std::uint32_t> not_separated(const std::vector<EntityBox>& boxes, const Box3& query) {
  const SeparatedFrom separated(query);
  std::vector<std::uint32_t> found;
  for (std::uint32_t i = 0; i < boxes.size(); ++i) {
    if (!separated(boxes[i].min, boxes[i].max)) found.push_back(i);
  }
  return found;
}

// The candidates must come in ascending order, once each, and include every box the walk would test.
void expect_covers(const EntityBoxIndex& index, const std::vector<EntityBox>& boxes, const Box3& query) {
  std::vector<std::uint32_t> candidates;
  index.for_each_candidate(boxes, query, [&](std::uint32_t i) { candidates.push_back(i); });
  for (std::size_t k = 1; k < candidates.size(); ++k) ASSERT_LT(candidates[k - 1], candidates[k]);
  for (const std::uint32_t i : not_separated(boxes, query)) {
    ASSERT_TRUE(std::binary_search(candidates.begin(), candidates.end(), i))
        << "box " << i << " missed by the query " << query.min_x << " " << query.min_y << " " << query.max_x << " "
        << query.max_y;
  }
}

EntityBox box_at(float x, float y, float half, std::uint32_t owner) {
  return EntityBox{{x - half, y - half, 0}, {x + half, y + half, 64}, owner};
}

// Boxes of every awkward kind: touching column borders, inverted, huge, infinite, not numbers,
// beyond the columns' range; and queries of the same kinds.
std::vector<EntityBox> odd_boxes() {
  return {
      EntityBox{{64, 64, 0}, {128, 128, 64}, 0},            // exactly on column borders
      EntityBox{{-0.0f, -0.0f, 0}, {0, 0, 0}, 1},           // a point at the origin
      EntityBox{{300, 300, 0}, {260, 260, 64}, 2},          // min above max
      EntityBox{{-5000, 10, 0}, {5000, 20, 64}, 3},         // wider than the grid keeps
      EntityBox{{-kInf, -kInf, 0}, {kInf, kInf, 64}, 4},    // everywhere
      EntityBox{{kNaN, 0, 0}, {kNaN, 10, 10}, 5},           // x not a number
      EntityBox{{3e9f, 3e9f, 0}, {3.1e9f, 3.1e9f, 64}, 6},  // beyond the columns
      EntityBox{{-64.0001f, -1, 0}, {-64, 1, 1}, 7},        // a sliver below a border
  };
}

// The odd boxes, then `count` boxes of half sizes up to `largest` placed at random within
// `spread` of the origin, and their index; `place` draws coordinates over the same spread.
struct ScatteredBoxes {
  ScatteredBoxes(std::uint32_t seed, std::uint32_t count, float spread, float largest)
      : random(seed), place(-spread, spread), boxes(odd_boxes()) {
    std::uniform_real_distribution<float> size(0, largest);
    for (std::uint32_t i = 0; i < count; ++i) boxes.push_back(box_at(place(random), place(random), size(random), 100 + i));
    index.rebuild(boxes);
  }
  std::mt19937 random;
  std::uniform_real_distribution<float> place;
  std::vector<EntityBox> boxes;
  EntityBoxIndex index;
};

TEST(EntityBoxIndex, QueriesFindEveryBoxTheWalkWouldTestInListOrder) {
  ScatteredBoxes scattered(17, 600, 2000, 90);
  auto& [random, place, boxes, index] = scattered;
  const std::vector<Box3> odd_queries = {
      {64, 64, 0, 64, 64, 0},          {128, 128, 0, 200, 200, 10}, {280, 280, 0, 281, 281, 1},
      {-64, -64, 0, -64, -64, 0},      {kNaN, 0, 0, 10, 10, 10},    {-kInf, 0, 0, 0, 10, 10},
      {-3000, -3000, 0, 3000, 3000, 64}, {10, 10, 0, -10, -10, 64}, {3.05e9f, 3.05e9f, 0, 3.06e9f, 3.06e9f, 1},
  };
  for (const Box3& query : odd_queries) expect_covers(index, boxes, query);
  std::uniform_real_distribution<float> reach(0, 300);
  for (int q = 0; q < 2000; ++q) {
    const float x = place(random), y = place(random);
    expect_covers(index, boxes, Box3{x, y, 0, x + reach(random), y + reach(random), 64});
  }
}

// Segments: every box that a segment test finds on the segment is offered, long segments
// across the grid, short ones, upright ones and ones out of its reach alike; and the first
// that passes ends the walk.
TEST(EntityBoxIndex, SegmentsFindEveryBoxOnThem) {
  ScatteredBoxes scattered(23, 3000, 3000, 40);
  auto& [random, place, boxes, index] = scattered;
  std::vector<std::pair<Vec3, Vec3>> segments = {
      {{10, 10, 32}, {10, 10, 32}},        {{100, -500, 32}, {100, 500, 32}}, {{-3000, -3000, 32}, {3000, 3000, 32}},
      {{2999, -2900, 32}, {-2990, 2800, 32}}, {{2e6f, 0, 32}, {0, 0, 32}},     {{kNaN, 0, 0}, {0, 0, 0}},
      {{64, 64, 0}, {128, 64, 64}}};
  std::uniform_real_distribution<float> reach(-600, 600);
  for (int q = 0; q < 1500; ++q) {
    const Vec3 a{place(random), place(random), 32};
    segments.push_back({a, Vec3{a[0] + reach(random), a[1] + reach(random), 40}});
  }
  for (const auto& [a, b] : segments) {
    std::vector<std::uint32_t> offered;
    EXPECT_FALSE(index.any_candidate_along(boxes, a, b, [&](std::uint32_t i) {
      offered.push_back(i);
      return false;
    }));
    std::sort(offered.begin(), offered.end());
    const Vec3 d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
      const RayBoxHit hit = ray_box_intersect(a, d, make_box(boxes[i].min, boxes[i].max));
      if (!(hit.hit && hit.entry <= 1.0f && hit.exit >= 0.0f)) continue;
      std::size_t tries = 0;
      EXPECT_TRUE(index.any_candidate_along(boxes, a, b, [&](std::uint32_t k) {
        ++tries;
        return k == i;
      }));
      EXPECT_LE(tries, offered.size());
      ASSERT_TRUE(std::binary_search(offered.begin(), offered.end(), i))
          << "box " << i << " missed by the segment from " << a[0] << " " << a[1] << " to " << b[0] << " " << b[1];
    }
  }
}

// The index follows the list through removals (the last box moving into the gap) and appends,
// as an actor update changes it, and a list it was not told of is walked whole.
TEST(EntityBoxIndex, FollowsRemovalsAndAppendsAndWalksAListItWasNotToldOf) {
  std::vector<EntityBox> boxes = odd_boxes();
  std::mt19937 random(5);
  std::uniform_real_distribution<float> place(-1000, 1000);
  for (std::uint32_t i = 0; i < 200; ++i) boxes.push_back(box_at(place(random), place(random), 14, 100 + i));
  EntityBoxIndex index;
  index.rebuild(boxes);
  for (int step = 0; step < 3000; ++step) {
    if (!boxes.empty() && random() % 2 == 0) {
      const auto removed = static_cast<std::uint32_t>(random() % boxes.size());
      boxes[removed] = boxes.back();
      boxes.pop_back();
      index.remove(removed);
    }
    const std::uint32_t appended = random() % 3;
    for (std::uint32_t k = 0; k < appended; ++k) boxes.push_back(box_at(place(random), place(random), 14, 1000));
    index.add_appended(boxes);
    const float x = place(random), y = place(random);
    expect_covers(index, boxes, Box3{x, y, 0, x + 100, y + 100, 64});
  }
  boxes.push_back(box_at(0, 0, 14, 2000));  // not told
  std::size_t visited = 0;
  index.for_each_candidate(boxes, Box3{900, 900, 0, 901, 901, 1}, [&](std::uint32_t) { ++visited; });
  EXPECT_EQ(visited, boxes.size());
}

}  // namespace
}  // namespace vb
