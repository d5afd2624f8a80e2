// The traces and sweeps over a level loaded from synthetic map files, through the loader.
#include <gtest/gtest.h>

#include "level/box_sweep.h"
#include "level/level_loading.h"
#include "level/ray_queries.h"
#include "level_game.h"
#include "support/capture_output.h"

namespace vb {
namespace {

const DisabledPolygonMask kNothingDisabled{};

class LoadedLevelQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    test::write_level_game(game_, {{test::sample_level(), ""}});
    loader_ = test::open_loader(game_);
    test::CapturedStdout out;
    load_level(*loader_, level_, 0);
    ASSERT_TRUE(level_);
  }

  // The polygon's corners all lie on the plane x = `x`.
  bool polygon_at_x(std::uint32_t polygon, float x) const {
    const LevelPolygons map = level_polygons(*level_);
    for (std::uint32_t o = 0; o < map.map_objects.size(); ++o) {
      const ObjectPolygons range = object_polygons(map.map_objects[o], map.polygons.size());
      if (polygon < range.first || polygon >= range.end) continue;
      for (const Vec3& v : map_polygon_vertices(map.map_objects[o], map.polygons[polygon])) {
        if (v[0] != x) return false;
      }
      return true;
    }
    return false;
  }

  test::GameDirectoryBuilder game_;
  std::shared_ptr<GameDataLoader> loader_;
  std::optional<LoadedLevel> level_;
};

TEST_F(LoadedLevelQueries, TraceMeetsTheMapAndMovedObjects) {
  // Down onto room A's floor (polygon 0 of object 0).
  LevelRayHit hit = trace_ray_against_level(*level_, kNothingDisabled, {}, {300, 450, 100}, {0, 0, 200});
  ASSERT_TRUE(hit.hit);
  EXPECT_EQ(hit.polygon, 0u);
  EXPECT_EQ(hit.map_object, 0u);
  EXPECT_EQ(hit.fraction, 0.78f);
  // The liquid surface above the floor is not in the polygon tree.
  hit = trace_ray_against_level(*level_, kNothingDisabled, {}, {190, 430, 100}, {0, 0, 200});
  ASSERT_TRUE(hit.hit);
  EXPECT_EQ(hit.polygon, 0u);
  // Along +x into the thin wall at x 448.
  hit = trace_ray_against_level(*level_, kNothingDisabled, {}, {300, 100, 200}, {300, 0, 0});
  ASSERT_TRUE(hit.hit);
  EXPECT_EQ(hit.fraction, 148.0f / 300.0f);
  EXPECT_TRUE(polygon_at_x(hit.polygon, 448));

  // Through the doorway into room B: open unless the door slab stands in it.
  const Vec3 origin{480, 256, 200};
  const Vec3 across{100, 0, 0};
  EXPECT_FALSE(trace_ray_against_level(*level_, kNothingDisabled, {}, origin, across).hit);
  const std::uint32_t door = static_cast<std::uint32_t>(level_->map_objects->objects.size() - 1);
  const MovingObjectBox closed{{504, 192, 128}, {520, 320, 256}, door};
  hit = trace_ray_against_level(*level_, kNothingDisabled, std::span(&closed, 1), origin, across);
  ASSERT_TRUE(hit.hit);
  EXPECT_EQ(hit.map_object, door);
  EXPECT_EQ(hit.fraction, 0.24f);
}

TEST_F(LoadedLevelQueries, SweepLandsOnTheStep) {
  const Box3 figure{-14, -14, -56, 14, 14, 0};
  const SweepContact contact =
      sweep_box_contacts(*level_, kNothingDisabled, {}, {}, figure, {96, 256, 150}, {0, 0, 100});
  EXPECT_EQ(contact.fraction, 0.74f);
  EXPECT_EQ(contact.normal, (Vec3{0, 0, -1}));
  EXPECT_NE(contact.polygon, kNoContactIndex);
}

TEST(LoadedLevelQueriesWithoutData, FindNothing) {
  const LoadedLevel empty;
  EXPECT_FALSE(trace_ray_against_level(empty, kNothingDisabled, {}, {0, 0, 0}, {100, 100, 100}).hit);
  const SweepContact contact =
      sweep_box_contacts(empty, kNothingDisabled, {}, {}, Box3{-1, -1, -1, 1, 1, 1}, {0, 0, 0}, {10, 0, 0});
  EXPECT_EQ(contact.fraction, std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace vb
