#include "level/sweep_plane_caches.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "game_files/level_builder.h"
#include "level/bbox_tree_builders.h"
#include "level/box_movement.h"
#include "level/box_sweep.h"
#include "plane_cache_fixture.h"
#include "support/generated_level.h"

namespace vb {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

constexpr Box3 kFigure{-16, -16, -56, 16, 16, 0};  // its bottom on a floor at a whole height
constexpr Box3 kProbe{-1, -1, -2, 1, 1, 2};
constexpr Box3 kPlusZeroSide{0.0f, -5, -5, 10, 5, 5};
// Boxes the level start did not make caches for.
constexpr Box3 kMinusZeroSide{-0.0f, -5, -5, 10, 5, 5};
constexpr Box3 kLateBox{-15, -15, -64, 15, 15, 0};

// A generated map with a door and oblique polygons, a wall in the plane x = 0 that reaches below
// 0 on the other axes (where a box side at -0 or +0 decides the sign of a zero plane value), its
// panes switched off, and the caches of the level start for three boxes; `uncached` is the same
// level without them.
struct CachedLevel {
  std::vector<std::uint32_t> doors;
  test::LevelBuilder builder = test::generated_level(3, 2, &doors);
  LoadedLevel level;
  LoadedLevel uncached;
  DisabledPolygonMask disabled;

  CachedLevel() {
    test::add_oblique_polygons(builder);
    builder.begin_object({-10, -100, -100}, {0, 100, 100});
    builder.add_polygon(test::kPlainTexture, {{{0, -100, -100}, {0, 100, -100}, {0, 100, 100}, {0, -100, 100}}});
    auto tree = std::make_shared<PolygonTree>();
    std::vector<std::uint32_t> ids = test::polygon_tree_ids(builder);
    build_polygon_tree(*tree, ids, builder.objects(), builder.polygons());
    uncached.polygon_tree = std::move(tree);
    uncached.map_objects = std::make_shared<ZvoxAnt>(builder.zvox());
    uncached.polygons = std::make_shared<ZmapAnt>(builder.zmap());
    level = uncached;
    const Box3 boxes[] = {kFigure, kProbe, kPlusZeroSide, kFigure};
    level.sweep_planes = std::make_shared<const SweepPlaneCaches>(
        build_sweep_plane_caches(level_polygon_tree(level), level_polygons(level), boxes, 2));
    disabled = test::panes_switched_off(builder);
  }

  // The closed door and a standing figure's entity box, so that the sweeps meet all three kinds.
  std::vector<MovingObjectBox> moving() const {
    return {MovingObjectBox{{248, 96, 0}, {264, 160, 128}, doors.at(0)}};
  }
  static std::vector<EntityBox> entities() { return {EntityBox{{600, 100, 72}, {632, 132, 128}, 0}}; }
};

void expect_same_position(const Vec3& cached, const Vec3& built) {
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(cached[axis]), std::bit_cast<std::uint32_t>(built[axis])) << axis;
  }
}

TEST(SweepPlaneCaches, OneCachePerDistinctBoxFoundToTheBit) {
  const CachedLevel l;
  const SweepPlaneCaches& caches = *l.level.sweep_planes;
  ASSERT_EQ(caches.caches.size(), 3u);
  for (const Box3& box : {kFigure, kProbe, kPlusZeroSide}) {
    const PolygonPlaneCache* cache = find_plane_cache(caches, box);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(box_bits(cache->box), box_bits(box));
    EXPECT_EQ(cache->entries.size(), l.level.polygon_tree->items.size());
    EXPECT_EQ(level_plane_cache(l.level, box), cache);
  }
  EXPECT_EQ(find_plane_cache(caches, kMinusZeroSide), nullptr) << "equal to the +0 box, but not to the bit";
  EXPECT_EQ(find_plane_cache(caches, kLateBox), nullptr);
  EXPECT_GT(sweep_plane_cache_bytes(caches), 3 * l.level.polygon_tree->items.size() * 6 * sizeof(float));
}

// Caches serve only the level they were made for: none without them, none once its tree or its
// arrays are others.
TEST(SweepPlaneCaches, ALevelUsesOnlyCachesMadeFromItsOwnTreeAndArrays) {
  const CachedLevel l;
  EXPECT_EQ(level_plane_cache(l.uncached, kFigure), nullptr);
  LoadedLevel other_tree = l.level;
  other_tree.polygon_tree = std::make_shared<PolygonTree>(*l.level.polygon_tree);
  EXPECT_EQ(level_plane_cache(other_tree, kFigure), nullptr);
  LoadedLevel other_polygons = l.level;
  other_polygons.polygons = std::make_shared<ZmapAnt>(*l.level.polygons);
  EXPECT_EQ(level_plane_cache(other_polygons, kFigure), nullptr);
  LoadedLevel other_objects = l.level;
  other_objects.map_objects = std::make_shared<ZvoxAnt>(*l.level.map_objects);
  EXPECT_EQ(level_plane_cache(other_objects, kFigure), nullptr);
}

// One sweep and one whole move of the box from the same start, over the level with its caches
// and without: the same contact and the same end, to the bit.
void expect_cached_like_built(const CachedLevel& l, const Box3& box, const Vec3& start, const Vec3& displacement) {
  const std::vector<MovingObjectBox> moving = l.moving();
  const std::vector<EntityBox> entities = CachedLevel::entities();
  test::expect_same_contact(sweep_box_contacts(l.level, l.disabled, moving, entities, box, start, displacement),
                      sweep_box_contacts(l.uncached, l.disabled, moving, entities, box, start, displacement));
  const BoxMoveWorld cached{level_polygon_tree(l.level), level_polygons(l.level), l.disabled, moving, entities,
                            level_plane_cache(l.level, box)};
  const BoxMoveWorld built{level_polygon_tree(l.uncached), level_polygons(l.uncached), l.disabled, moving, entities};
  const Vec3 target{start[0] + displacement[0], start[1] + displacement[1], start[2] + displacement[2]};
  const BoxMoveResult a = sweep_box_against_level(cached, box, start, target);
  const BoxMoveResult b = sweep_box_against_level(built, box, start, target);
  expect_same_position(a.position, b.position);
  EXPECT_EQ(a.contact_count, b.contact_count);
  EXPECT_EQ(a.contacts, b.contacts);
  EXPECT_EQ(a.walkable_mask, b.walkable_mask);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.step), std::bit_cast<std::uint32_t>(b.step));
}

TEST(SweepPlaneCaches, SweepsOfTheEdgeCasesAgreeWithPlanesBuiltPerSweep) {
  const CachedLevel l;
  const float floor = static_cast<float>(test::kGeneratedRoomHeight);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Box3 box;
    Vec3 start;
    Vec3 displacement;
  };
  const Case cases[] = {
      {"no move, overlapping the floor", kFigure, {100, 100, floor + 3}, {0, 0, 0}},
      {"along the floor it rests on", kFigure, {100, 100, floor}, {20, 5, 0}},
      {"down onto the floor, touching at the end", kFigure, {100, 100, floor - 8}, {0, 0, 8}},
      {"down, the floor beyond the end", kFigure, {100, 100, floor - 8}, {0, 0, 4}},
      {"from inside the floor: a push", kFigure, {100, 100, floor + 2}, {3, 0, 0}},
      {"into a room's corner", kFigure, {60, 60, floor - 1}, {-80, -70, 2}},
      {"through the door", kFigure, {200, 128, floor}, {100, 0, 0}},
      {"into the entity box", kFigure, {560, 116, floor}, {60, 0, 0}},
      {"onto the tilted quad", kProbe, {600, 340, 40}, {0, 0, 80}},
      {"along the wedge", kProbe, {320, 80, 100}, {10, 10, 20}},
      {"a side at +0 against the wall at x 0", kPlusZeroSide, {-0.0f, -3, -2}, {-4, 1, 0}},
      {"a side at -0 against the wall at x 0", kMinusZeroSide, {-0.0f, -3, -2}, {-4, 1, 0}},
      {"a box met after the level start", kLateBox, {100, 100, floor}, {-120, 30, 1}},
      {"an endless move", kFigure, {100, 100, floor - 1}, {kInfinity, 0, 0}},
      {"a start not a number", kFigure, {100, nan, floor - 1}, {4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_cached_like_built(l, c.box, c.start, c.displacement);
  }
  // The cases above meet what they say they meet.
  const SweepContact corner = sweep_box_contacts(l.level, l.disabled, {}, {}, kFigure, {60, 60, floor - 1}, {-80, -70, 2});
  EXPECT_LT(corner.fraction, 1.0f);
  const SweepContact pushed = sweep_box_contacts(l.level, l.disabled, {}, {}, kFigure, {100, 100, floor + 2}, {3, 0, 0});
  EXPECT_TRUE(pushed.has_push);
  const SweepContact touching = sweep_box_contacts(l.level, l.disabled, {}, {}, kFigure, {100, 100, floor - 8}, {0, 0, 8});
  EXPECT_EQ(touching.fraction, 1.0f);
}

// A box whose side lies at -0 must not take the planes of the same box with +0 there: the
// contact's fraction would come out as +0 where the sweep gives -0.
TEST(SweepPlaneCaches, ABoxWithASideAtMinusZeroIsNotSweptWithThePlusZeroCache) {
  const CachedLevel l;
  const SweepContact contact =
      sweep_box_contacts(l.level, l.disabled, {}, {}, kMinusZeroSide, {-0.0f, -3, -2}, {-4, 1, 0});
  EXPECT_EQ(contact.fraction, 0.0f);
  EXPECT_TRUE(std::signbit(contact.fraction));
  const SweepContact plus = sweep_box_contacts(l.level, l.disabled, {}, {}, kPlusZeroSide, {-0.0f, -3, -2}, {-4, 1, 0});
  EXPECT_FALSE(std::signbit(plus.fraction));
}

// Starts on a half-unit grid, many on a floor's height or the wall's plane, and moves that
// often keep an axis still: the cases where a plane's value is exactly 0.
TEST(SweepPlaneCaches, RandomSweepsAgreeWithPlanesBuiltPerSweep) {
  const CachedLevel l;
  std::mt19937 random(23);
  std::uniform_int_distribution<int> x{-20, 2 * 768}, y{-20, 2 * 512}, z{2 * 40, 2 * 140};
  std::uniform_int_distribution<int> step{-80, 80}, still{0, 3};
  for (const Box3& box : {kFigure, kProbe, kPlusZeroSide, kLateBox}) {
    int contacts = 0;
    int pushes = 0;
    for (int i = 0; i < 600; ++i) {
      Vec3 start{x(random) * 0.5f, y(random) * 0.5f, z(random) * 0.5f};
      if (still(random) == 0) start[2] = static_cast<float>(test::kGeneratedRoomHeight);
      if (still(random) == 0) start[0] = 0;
      Vec3 displacement{step(random) * 0.5f, step(random) * 0.5f, step(random) * 0.25f};
      for (float& axis : displacement) {
        if (still(random) == 0) axis = 0;
      }
      SCOPED_TRACE(testing::Message() << i << ": " << start[0] << ' ' << start[1] << ' ' << start[2] << " by "
                                      << displacement[0] << ' ' << displacement[1] << ' ' << displacement[2]);
      expect_cached_like_built(l, box, start, displacement);
      if (HasFailure()) return;
      const SweepContact c = sweep_box_contacts(l.level, l.disabled, {}, {}, box, start, displacement);
      contacts += c.fraction <= 1;
      pushes += c.has_push;
    }
    EXPECT_GT(contacts, 60);
    EXPECT_GT(pushes, 60);
  }
}

}  // namespace
}  // namespace vb
