#include "level/entity_box_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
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

// The candidates must come in ascending order, once each, and include every box the walk would
// test; `offered`, if given, takes their number.
void expect_covers(const EntityBoxIndex& index, const std::vector<EntityBox>& boxes, const Box3& query,
                   std::size_t* offered = nullptr) {
  std::vector<std::uint32_t> candidates;
  index.for_each_candidate(boxes, query, [&](std::uint32_t i) { candidates.push_back(i); });
  if (offered != nullptr) *offered = candidates.size();
  for (std::size_t k = 1; k < candidates.size(); ++k) {
    ASSERT_LT(candidates[k - 1], candidates[k]) << "not in ascending order, or twice";
  }
  for (const std::uint32_t i : not_separated(boxes, query)) {
    ASSERT_TRUE(std::binary_search(candidates.begin(), candidates.end(), i))
        << "box " << i << " missed by the query " << query.min_x << " " << query.min_y << " " << query.max_x << " "
        << query.max_y;
  }
}

EntityBox box_at(float x, float y, float half, std::uint32_t owner) {
  return EntityBox{{x - half, y - half, 0}, {x + half, y + half, 64}, owner};
}

// Clumps of two to four boxes, each clump within one column and one in every other column over x
// and y, listed in shuffled order and none kept aside: a query on a clump, or between two, meets
// a few boxes from a few buckets, a list short enough for the index to sort rather than mark.
// Their order must be the list's, also after removals (the last box taking each one's place)
// and appends have left the buckets out of order.
TEST(EntityBoxIndex, AFewCandidatesFromAThickListComeInListOrder) {
  constexpr std::uint32_t kClumpsASide = 64;
  constexpr float kColumn = 64;
  std::mt19937 random(29);
  std::uniform_real_distribution<float> jitter(-8, 8);
  std::uniform_real_distribution<float> half(4, 20);
  // A box within the column of clump (x, y): its middle lies within 8 of the column's, and it
  // reaches no nearer than 4 to the column's borders.
  const auto clump_box = [&](std::uint32_t x, std::uint32_t y, std::uint32_t owner) {
    const float middle_x = kColumn * static_cast<float>(2 * x) + kColumn / 2 + jitter(random);
    const float middle_y = kColumn * static_cast<float>(2 * y) + kColumn / 2 + jitter(random);
    return box_at(middle_x, middle_y, half(random), owner);
  };
  std::vector<EntityBox> boxes;
  for (std::uint32_t x = 0; x < kClumpsASide; ++x) {
    for (std::uint32_t y = 0; y < kClumpsASide; ++y) {
      for (std::uint32_t n = 2 + random() % 3; n > 0; --n) {
        boxes.push_back(clump_box(x, y, static_cast<std::uint32_t>(boxes.size())));
      }
    }
  }
  std::shuffle(boxes.begin(), boxes.end(), random);
  EntityBoxIndex index;
  index.rebuild(boxes);

  // The whole column of a clump, or the columns from one clump to the next along x or y.
  struct Reach {
    const char* name;
    std::uint32_t columns_x, columns_y;
  };
  const Reach reaches[] = {{"a clump", 1, 1}, {"two clumps along x", 3, 1}, {"two clumps along y", 1, 3}};
  const auto query_all = [&] {
    std::size_t short_lists = 0;
    for (const Reach& reach : reaches) {
      SCOPED_TRACE(reach.name);
      for (int q = 0; q < 50; ++q) {
        const float x = kColumn * static_cast<float>(2 * (random() % (kClumpsASide - 1)));
        const float y = kColumn * static_cast<float>(2 * (random() % (kClumpsASide - 1)));
        const Box3 query{x + 1, y + 1, 0, x + kColumn * static_cast<float>(reach.columns_x) - 1,
                         y + kColumn * static_cast<float>(reach.columns_y) - 1, 64};
        std::size_t offered = 0;
        expect_covers(index, boxes, query, &offered);
        if (HasFatalFailure()) return;
        short_lists += offered >= 2 && offered <= 12;
      }
    }
    // Some 12,000 boxes: a query's candidates are sorted when its buckets hold up to 12 entries.
    // Most queries have no more, their buckets shared with few boxes of other columns.
    EXPECT_GT(short_lists, 100u);
  };
  query_all();
  if (HasFatalFailure()) return;
  for (int round = 0; round < 3; ++round) {
    for (int r = 0; r < 300; ++r) {
      const auto removed = static_cast<std::uint32_t>(random() % boxes.size());
      boxes[removed] = boxes.back();
      boxes.pop_back();
      index.remove(removed);
    }
    for (int a = 0; a < 300; ++a) {
      const auto x = static_cast<std::uint32_t>(random() % kClumpsASide);
      const auto y = static_cast<std::uint32_t>(random() % kClumpsASide);
      boxes.push_back(clump_box(x, y, 100000));
    }
    index.add_appended(boxes);
    query_all();
    if (HasFatalFailure()) return;
  }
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

// After a removal nothing of the removed box is left in the index: a query where it lay offers
// only boxes still listed, whether it was the last box or the last took its place.
TEST(EntityBoxIndex, ARemovedBoxIsOfferedNoMore) {
  struct Case {
    const char* name;
    std::uint32_t count;
    std::uint32_t removed;
  };
  for (const Case& c : {Case{"the last of several", 5, 4}, Case{"the only one", 1, 0}, Case{"the first", 5, 0},
                        Case{"one in the middle", 5, 2}}) {
    SCOPED_TRACE(c.name);
    std::vector<EntityBox> boxes;
    for (std::uint32_t i = 0; i < c.count; ++i) boxes.push_back(box_at(200.0f * static_cast<float>(i) + 30, 30, 14, i));
    EntityBoxIndex index;
    index.rebuild(boxes);
    const EntityBox gone = boxes[c.removed];
    boxes[c.removed] = boxes.back();
    boxes.pop_back();
    index.remove(c.removed);
    const Box3 spot = make_box(gone.min, gone.max);
    std::vector<std::uint32_t> offered;
    index.for_each_candidate(boxes, spot, [&](std::uint32_t i) { offered.push_back(i); });
    const Vec3 a{spot.min_x - 20, 30, 32}, b{spot.max_x + 20, 30, 32};
    index.any_candidate_along(boxes, a, b, [&](std::uint32_t i) {
      offered.push_back(i);
      return false;
    });
    for (const std::uint32_t i : offered) {
      EXPECT_LT(i, boxes.size()) << "an index past the list's end";
      if (i < boxes.size()) {
        EXPECT_NE(boxes[i].owner, gone.owner) << "the removed box offered";
      }
    }
  }
}

// A list walked box by box beside its index, through removals and appends, under box and
// segment queries drawn at random from every awkward kind: bounds on column borders, inverted,
// subnormal, not numbers, infinite, beyond the columns and wider than they keep. Each query's
// offered boxes are compared with what the walk finds: none missed, in ascending order, each
// once, none past the list's end; a segment's walk stops at the first box its test takes; and
// nearly every box far from the query is left out.
class RandomizedAgainstTheWalk : public ::testing::Test {
 protected:
  static constexpr float kSpread = 3000;
  static constexpr float kColumn = 64;

  float coordinate() {
    const float v = std::uniform_real_distribution<float>(-kSpread, kSpread)(random);
    return random() % 3 == 0 ? std::round(v / kColumn) * kColumn : v;
  }

  // A span from `start`: empty, a column exactly, or up to `largest`.
  float span(float largest) {
    switch (random() % 4) {
      case 0: return 0;
      case 1: return kColumn;
      default: return std::uniform_real_distribution<float>(0, largest)(random);
    }
  }

  Box3 odd_box(float largest) {
    const float x = coordinate(), y = coordinate();
    Box3 b{x, y, 0, x + span(largest), y + span(largest), 64};
    const float tiny = std::numeric_limits<float>::denorm_min() * static_cast<float>(1 + random() % 1000);
    switch (random() % 100) {  // one in twenty kept aside by the index
      case 0: case 1: std::swap(b.min_x, b.max_x); break;
      case 2: case 3: std::swap(b.min_y, b.max_y); break;
      case 4: case 5: std::swap(b.min_x, b.max_x), std::swap(b.min_y, b.max_y); break;
      case 6: b = random() % 2 ? Box3{-tiny, -tiny, 0, tiny, tiny * 3, 64} : Box3{tiny, -tiny, 0, -tiny, tiny, 64}; break;
      case 8: (&b.min_x)[random() % 6] = kNaN; break;
      case 9: (&b.min_x)[random() % 2 * 3] = -kInf, (&b.min_x)[3 + random() % 2] = kInf; break;
      case 10: b.min_x = b.max_x = 2e9f; break;
      case 11: b.min_x -= 4000, b.max_x += 4000; break;
      case 12: b.max_y = 1e20f; break;
      default: break;
    }
    return b;
  }

  // The box that `crowded` in a hundred of the boxes are copies of, all on one spot.
  static constexpr Box3 kSpot{100, 100, 0, 128, 128, 56};

  EntityBox odd_entity_box() {
    const Box3 b = random() % 100 < crowded ? kSpot : odd_box(80);
    return EntityBox{{b.min_x, b.min_y, b.min_z}, {b.max_x, b.max_y, b.max_z}, static_cast<std::uint32_t>(random())};
  }

  std::pair<Vec3, Vec3> odd_segment() {
    const Vec3 a{coordinate(), coordinate(), 32};
    std::uniform_real_distribution<float> reach(-300, 300);
    Vec3 b{a[0] + reach(random), a[1] + reach(random), 40};
    switch (random() % 12) {
      case 0: b[0] = a[0]; break;
      case 1: b[1] = a[1]; break;
      case 2: b = a; break;
      case 3: b[0] = std::round(b[0] / kColumn) * kColumn, b[1] = std::round(b[1] / kColumn) * kColumn; break;
      case 4: return {a, Vec3{-a[0], -a[1], 40}};
      case 5: return {Vec3{std::numeric_limits<float>::denorm_min(), -1e-39f, 32}, Vec3{-1e-40f, 2e-38f, 40}};
      case 6: b[random() % 2] = kNaN; break;
      case 7: b[0] = 2e6f; break;
      default: break;
    }
    return {a, b};
  }

  static Box3 ordered(const Box3& b) {
    return Box3{std::min(b.min_x, b.max_x), std::min(b.min_y, b.max_y), std::min(b.min_z, b.max_z),
                std::max(b.min_x, b.max_x), std::max(b.min_y, b.max_y), std::max(b.min_z, b.max_z)};
  }

  // Finite bounds within the spread, no wider than a few columns, in order or not.
  static bool plain(const Box3& b) {
    for (const float v : {b.min_x, b.min_y, b.max_x, b.max_y}) {
      if (!std::isfinite(v) || std::fabs(v) > 2 * kSpread) return false;
    }
    return std::fabs(b.max_x - b.min_x) <= 6 * kColumn && std::fabs(b.max_y - b.min_y) <= 6 * kColumn;
  }

  static Box3 grown(const Box3& b, float by) {
    const Box3 o = ordered(b);
    return Box3{o.min_x - by, o.min_y - by, o.min_z, o.max_x + by, o.max_y + by, o.max_z};
  }

  static bool on_segment(const Vec3& a, const Vec3& b, const Box3& box) {
    const RayBoxHit hit = ray_box_intersect(a, Vec3{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, box);
    return hit.hit && hit.entry <= 1.0f && hit.exit >= 0.0f;
  }

  // The index's answer to a box query against the walk's; `count_far`: its far boxes count
  // towards the share of those offered.
  void check_box_query(const Box3& query, bool count_far = true) {
    std::vector<std::uint32_t> offered;
    index.for_each_candidate(boxes, query, [&](std::uint32_t i) { offered.push_back(i); });
    for (std::size_t k = 0; k < offered.size(); ++k) {
      ASSERT_LT(offered[k], boxes.size()) << "an index past the list's end";
      if (k > 0) {
        ASSERT_LT(offered[k - 1], offered[k]) << "not in ascending order, or twice";
      }
    }
    for (const std::uint32_t i : not_separated(boxes, query)) {
      ASSERT_TRUE(std::binary_search(offered.begin(), offered.end(), i))
          << "box " << i << " missed by the query " << query.min_x << " " << query.min_y << " " << query.max_x << " "
          << query.max_y;
    }
    if (!plain(query) || !count_far) return;
    const Box3 near = grown(query, 2 * kColumn);
    const SeparatedFrom far(Box3{near.min_x, near.min_y, -kInf, near.max_x, near.max_y, kInf});
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
      const Box3 box = make_box(boxes[i].min, boxes[i].max);
      if (!plain(box) || !far(ordered(box))) continue;
      ++far_of_boxes.boxes;
      far_of_boxes.offered += std::binary_search(offered.begin(), offered.end(), i);
    }
  }

  // The index's answer to a segment against the walk's, the boxes within half a column of the
  // segment standing for those its test could take.
  void check_segment(const Vec3& a, const Vec3& b) {
    std::vector<std::uint32_t> offered;
    EXPECT_FALSE(index.any_candidate_along(boxes, a, b, [&](std::uint32_t i) {
      offered.push_back(i);
      return false;
    }));
    for (const std::uint32_t i : offered) ASSERT_LT(i, boxes.size()) << "an index past the list's end";
    std::sort(offered.begin(), offered.end());
    const bool within_reach = plain(Box3{a[0], a[1], 0, b[0], b[1], 0});
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
      const Box3 box = make_box(boxes[i].min, boxes[i].max);
      const bool is_offered = std::binary_search(offered.begin(), offered.end(), i);
      if (on_segment(a, b, grown(box, kColumn / 2))) {
        ASSERT_TRUE(is_offered) << "box " << i << " missed by the segment from " << a[0] << " " << a[1] << " to "
                                << b[0] << " " << b[1];
        bool taken = false, tried_after = false;
        EXPECT_TRUE(index.any_candidate_along(boxes, a, b, [&](std::uint32_t k) {
          tried_after = tried_after || taken;
          taken = taken || k == i;
          return k == i;
        }));
        ASSERT_FALSE(tried_after) << "the walk went on past box " << i << ", which its test took";
      } else if (within_reach && plain(box) && !on_segment(a, b, grown(box, 3 * kColumn))) {
        ++far_of_segments.boxes;
        far_of_segments.offered += is_offered;
      }
    }
  }

  // Removes box `k` as the world's list does (the last box takes its place) and asks where the
  // removed box lay, by box and by segment, and where the moved box lies.
  void remove(std::uint32_t k) {
    const Box3 removed = make_box(boxes[k].min, boxes[k].max);
    boxes[k] = boxes.back();
    boxes.pop_back();
    index.remove(k);
    check_box_query(removed, false);
    const Vec3 middle = box_centre(ordered(removed));
    check_segment(Vec3{middle[0] - 40, middle[1] - 10, 32}, Vec3{middle[0] + 40, middle[1] + 10, 40});
    if (k < boxes.size()) check_box_query(make_box(boxes[k].min, boxes[k].max));
  }

  void run(std::uint32_t seed, std::uint32_t count, int steps) {
    random.seed(seed);
    boxes.clear();
    for (std::uint32_t i = 0; i < count; ++i) boxes.push_back(odd_entity_box());
    index.rebuild(boxes);
    for (int step = 0; step < steps; ++step) {
      for (std::uint32_t r = random() % 4; r > 0 && !boxes.empty(); --r) {
        // The last box now and then: nothing moves into its place.
        const auto size = static_cast<std::uint32_t>(boxes.size());
        remove(random() % 4 == 0 ? size - 1 : static_cast<std::uint32_t>(random() % size));
        if (HasFatalFailure()) return;
      }
      for (std::uint32_t n = random() % 4; n > 0; --n) boxes.push_back(odd_entity_box());
      index.add_appended(boxes);
      for (int q = 0; q < 4 && !HasFatalFailure(); ++q) check_box_query(odd_box(200));
      // Where the crowd stands every box may be offered.
      if (crowded > 0) check_box_query(Box3{110, 110, 0, 120, 120, 8}, false);
      for (int q = 0; q < 4 && !HasFatalFailure(); ++q) {
        const auto [a, b] = odd_segment();
        check_segment(a, b);
      }
      if (HasFatalFailure()) return;
    }
    // Far boxes share a bucket with a query's columns now and then; an index that offered
    // every box would offer them all. A crowd's bucket offers the crowd to many a query.
    if (crowded > 0) return;
    for (const auto& [far, kind] : {std::pair{far_of_boxes, "box queries"}, std::pair{far_of_segments, "segments"}}) {
      EXPECT_GT(far.boxes, 100000u) << kind;
      EXPECT_LT(far.offered * 20, far.boxes) << far.offered << " of " << far.boxes << " far boxes offered to " << kind;
    }
  }

  std::mt19937 random;
  std::uint32_t crowded = 0;
  std::vector<EntityBox> boxes;
  EntityBoxIndex index;
  struct FarBoxes {
    std::size_t boxes = 0;
    std::size_t offered = 0;
  };
  FarBoxes far_of_boxes;
  FarBoxes far_of_segments;
};

TEST_F(RandomizedAgainstTheWalk, AThinList) { run(41, 1500, 150); }
TEST_F(RandomizedAgainstTheWalk, AFullerList) { run(97, 6000, 60); }
TEST_F(RandomizedAgainstTheWalk, AListCrowdedOnOneSpot) {
  crowded = 60;
  run(5, 3000, 80);
}

}  // namespace
}  // namespace vb
