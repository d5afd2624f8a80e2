#include "level/box_movement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "game_files/level_builder.h"
#include "level/bbox_tree_builders.h"
#include "support/generated_level.h"

namespace vb {
namespace {

using test::Facing;
using test::LevelBuilder;

constexpr float kSkin = 0.03125f;
constexpr float kFloor = 256;
// A walker 32 wide and 56 tall whose reference point is at its feet (z points down).
constexpr Box3 kWalker{-16, -16, -56, 16, 16, 0};
constexpr float kStanding = kFloor - kSkin;

// The level's solid polygons in a tree, as the loaded level keeps them, and the world lists.
struct MoveLevel {
  LevelBuilder level;
  PolygonTree tree;
  DisabledPolygonMask mask;
  std::vector<MovingObjectBox> moving;
  std::vector<EntityBox> entities;

  explicit MoveLevel(LevelBuilder built) : level(std::move(built)) {
    // Drawn geometry only: door slabs move and are swept as moving object boxes.
    std::vector<std::uint32_t> ids = test::polygon_tree_ids(level);
    build_polygon_tree(tree, ids, level.objects(), level.polygons());
    mask = make_disabled_polygon_mask(level.polygons().size());
  }

  BoxMoveWorld world() const {
    return BoxMoveWorld{tree, LevelPolygons{level.objects(), level.polygons()}, mask, moving, entities};
  }
  BoxMoveResult move(const Vec3& start, const Vec3& target) const {
    return sweep_box_against_level(world(), kWalker, start, target);
  }
  SlideResult slide(const Vec3& start, const Vec3& target, const Box3& box = kWalker) const {
    return slide_box_against_level(world(), box, start, target);
  }
};

// A room x 0..512, y 0..512, z 0..256 (floor at z 256) with whatever else the test adds.
LevelBuilder room() {
  LevelBuilder level;
  level.room({0, 0, 0}, {512, 512, 256});
  return level;
}


// A vertical wall from (x0, y0) to (x1, y1) over z 0..256, its face toward `toward`.
void vertical_wall(LevelBuilder& level, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                   std::array<std::int32_t, 2> toward) {
  std::array<test::WorldPoint, 4> c{{{x0, y0, 0}, {x1, y1, 0}, {x1, y1, 256}, {x0, y0, 256}}};
  // The face normal is (V2 - V1) x (V3 - V2); for these corners its horizontal part is
  // (-(y0 - y1), x0 - x1) scaled by the height.
  const std::int64_t nx = -(std::int64_t{y0} - y1), ny = std::int64_t{x0} - x1;
  if (nx * toward[0] + ny * toward[1] < 0) std::swap(c[1], c[3]);
  level.add_polygon(test::kPlainTexture, c);
}

TEST(BoxMovement, MoveToItsOwnStartStaysPut) {
  const MoveLevel m(room());
  const Vec3 start{100, 300, kStanding};
  const BoxMoveResult r = m.move(start, start);
  EXPECT_EQ(r.position, start);
  EXPECT_EQ(r.contact_count, 0u);
  EXPECT_EQ(r.walkable_mask, 0u);
  EXPECT_EQ(r.step, 0.0f);
}

TEST(BoxMovement, WalksAlongAFlatFloor) {
  const MoveLevel m(room());
  // One unit of fall each move keeps the walker on the floor.
  const BoxMoveResult r = m.move({100, 300, kStanding}, {150, 300, kStanding + 1});
  EXPECT_EQ(r.position, (Vec3{150, 300, kStanding}));
  ASSERT_EQ(r.contact_count, 1u);
  EXPECT_EQ(r.contacts[0].normal, (Vec3{0, 0, -1}));
  EXPECT_EQ(r.contacts[0].polygon, 0u);  // the room's floor
  EXPECT_EQ(r.contacts[0].entity_box, kNoContactIndex);
  EXPECT_EQ(r.walkable_mask, 1u);
  EXPECT_EQ(r.step, 0.0f);
}

TEST(BoxMovement, ClimbsLowStepsOnly) {
  struct Case {
    std::int32_t height;
    Vec3 expected;
    float step;
  };
  const Case cases[] = {
      {8, {190, 300, kFloor - 8 - kSkin}, -8},
      {16, {190, 300, kFloor - 16 - kSkin}, -16},
      {18, {200 - 16 - kSkin, 300, kStanding}, 0},  // higher than a step-up reaches
      {32, {200 - 16 - kSkin, 300, kStanding}, 0},
  };
  for (const Case& c : cases) {
    LevelBuilder level = room();
    const std::uint32_t block = level.step({200, 0, 256 - c.height}, {300, 512, 256});
    const MoveLevel m(level);
    const BoxMoveResult r = m.move({170, 300, kStanding}, {190, 300, kStanding + 1});
    EXPECT_EQ(r.position, c.expected) << c.height;
    EXPECT_EQ(r.step, c.step) << c.height;
    ASSERT_GE(r.contact_count, 1u);
    EXPECT_NE(r.walkable_mask, 0u) << c.height;
    if (c.step != 0) {
      // The walker settled on the step's top.
      EXPECT_EQ(r.contacts[r.contact_count - 1].polygon, level.objects()[block].first_polygon) << c.height;
      EXPECT_EQ(r.walkable_mask & (1u << (r.contact_count - 1)), 1u << (r.contact_count - 1));
    }
  }
}

TEST(BoxMovement, ClimbsNothingFromMidAir) {
  // Without a floor touched on the way there is nothing to step from.
  LevelBuilder level = room();
  level.step({200, 0, 240}, {300, 512, 256});
  const MoveLevel m(level);
  // Feet below the step's top and above the floor.
  const BoxMoveResult r = m.move({170, 300, 250}, {190, 300, 250});
  EXPECT_EQ(r.position, (Vec3{200 - 16 - kSkin, 300, 250}));
  EXPECT_EQ(r.walkable_mask, 0u);
  EXPECT_EQ(r.step, 0.0f);
}

TEST(BoxMovement, WalksUpAGentleSlope) {
  LevelBuilder level = room();
  const std::uint32_t ramp = level.ramp(350, 256, 478, 192, 0, 512);  // rises 1 in 2
  const MoveLevel m(level);
  Vec3 position{330, 300, kStanding};
  for (int i = 0; i < 10; ++i) {
    const BoxMoveResult r = m.move(position, {position[0] + 8, 300, position[2] + 1});
    EXPECT_EQ(r.step, 0.0f);
    ASSERT_NE(r.walkable_mask, 0u) << i;
    position = r.position;
  }
  // The walker's front bottom edge rides the slope, a skin above it.
  const float front = position[0] + 16;
  ASSERT_GT(front, 380);
  EXPECT_NEAR(position[2], 256 - (front - 350) * 0.5f, 0.1f);
  const BoxMoveResult last = m.move(position, {position[0] + 8, 300, position[2] + 1});
  bool touched_ramp = false;
  for (std::uint32_t k = 0; k < last.contact_count; ++k) {
    if (last.contacts[k].polygon == level.objects()[ramp].first_polygon) {
      touched_ramp = true;
      EXPECT_TRUE(walkable_normal(last.contacts[k].normal));
      EXPECT_NE(last.walkable_mask & (1u << k), 0u);
    }
  }
  EXPECT_TRUE(touched_ramp);
}

TEST(BoxMovement, LeaningFaceIsNoStep) {
  // A step as low as a climbable one, but its front leans back by 1 in 16: not a vertical
  // wall, so no step-up is tried, and too steep to stand on.
  LevelBuilder level = room();
  level.begin_object({200, 0, 240}, {300, 512, 256});
  level.add_rectangle({201, 0, 240}, {300, 512, 240}, Facing::up);
  level.add_polygon(test::kPlainTexture, {{{200, 0, 256}, {200, 512, 256}, {201, 512, 240}, {201, 0, 240}}});
  const MoveLevel m(level);
  const BoxMoveResult r = m.move({170, 300, kStanding}, {190, 300, kStanding + 1});
  EXPECT_EQ(r.step, 0.0f);
  EXPECT_LT(r.position[0], 185);
  EXPECT_GT(r.position[2], 250);
  bool met_face = false;
  for (std::uint32_t k = 0; k < r.contact_count; ++k) {
    if (r.contacts[k].normal[0] < 0) {
      met_face = true;
      EXPECT_NE(r.contacts[k].normal[2], 0.0f);
      EXPECT_FALSE(walkable_normal(r.contacts[k].normal));
    }
  }
  EXPECT_TRUE(met_face);
}

TEST(BoxMovement, SlidesAlongAWall) {
  const MoveLevel m(room());
  const BoxMoveResult r = m.move({480, 300, kStanding}, {520, 330, kStanding + 1});
  EXPECT_EQ(r.position, (Vec3{512 - 16 - kSkin, 330, kStanding}));
  EXPECT_EQ(r.step, 0.0f);
  ASSERT_EQ(r.contact_count, 2u);
  EXPECT_EQ(r.contacts[0].normal, (Vec3{-1, 0, 0}));
  EXPECT_EQ(r.contacts[1].normal, (Vec3{0, 0, -1}));
  EXPECT_EQ(r.walkable_mask, 2u);
}

TEST(BoxMovement, FollowsTheCreaseOfACorner) {
  // Falling diagonally into a corner: the two walls leave only the vertical crease.
  const MoveLevel m(room());
  const SlideResult r = m.slide({400, 400, 100}, {600, 650, 150});
  EXPECT_EQ(r.position, (Vec3{512 - 16 - kSkin, 512 - 16 - kSkin, 150}));
  EXPECT_EQ(r.contact_count, 2u);
  // Into the corner and down onto the floor: four passes at most, four contacts at most.
  const SlideResult down = m.slide({400, 400, 100}, {600, 650, 400});
  EXPECT_LE(down.contact_count, kMaxBoxContacts);
  EXPECT_EQ(down.position[0], 512 - 16 - kSkin);
  EXPECT_EQ(down.position[1], 512 - 16 - kSkin);
}

TEST(BoxMovement, SlidesDownTheCreaseOfAWedge) {
  // Two walls closing in toward +x; a box falling into the wedge ends held by both and keeps
  // falling along their crease.
  LevelBuilder level = room();
  level.begin_object({300, 100, 0}, {500, 400, 256});
  vertical_wall(level, 300, 100, 500, 250, {-150, 200});
  vertical_wall(level, 300, 400, 500, 250, {-150, -200});
  const MoveLevel m(level);
  const SlideResult r = m.slide({250, 240, 100}, {600, 300, 180});
  // Its corners at y 234 and 266 touch the walls at x 478.67, a skin short.
  EXPECT_NEAR(r.position[0], 478.67f - 16, 0.1f);
  EXPECT_NEAR(r.position[1], 250, 1e-3f);
  EXPECT_NEAR(r.position[2], 180, 1e-3f);
  ASSERT_EQ(r.contact_count, 2u);
  EXPECT_LT(r.contacts[0].normal[1], 0);
  EXPECT_GT(r.contacts[1].normal[1], 0);
}

TEST(BoxMovement, NoStepUnderALowCeiling) {
  // The walker's head touches the ceiling: the upward sweep meets it at once.
  LevelBuilder level;
  level.room({0, 0, 200}, {512, 512, 256});
  level.step({200, 0, 248}, {300, 512, 256});
  const MoveLevel m(level);
  const BoxMoveResult r = m.move({170, 300, kFloor}, {190, 300, kFloor + 1});
  EXPECT_EQ(r.step, 0.0f);
  EXPECT_EQ(r.position[0], 200 - 16 - kSkin);
}

TEST(BoxMovement, BoxStartingInsideTheFloorIsPushedOut) {
  const MoveLevel m(room());
  const SlideResult r = m.slide({100, 300, kFloor + 2}, {150, 300, kFloor + 2});
  EXPECT_EQ(r.position, (Vec3{150, 300, kFloor}));
  EXPECT_EQ(r.contact_count, 0u);
}

TEST(BoxMovement, StoppedByWorldBoxes) {
  LevelBuilder level = room();
  const std::uint32_t door = level.door({300, 0, 128}, {316, 512, 256});
  const std::uint32_t pane_object = level.begin_object({400, 0, 0}, {400, 512, 256});
  const std::uint32_t pane = level.add_rectangle({400, 0, 0}, {400, 512, 256}, Facing::minus_x,
                                                 test::kSwitchableTexture);
  (void)pane_object;
  MoveLevel m(level);
  const Vec3 start{100, 300, 200};

  m.entities.push_back(EntityBox{{200, 280, 150}, {232, 320, 256}, 7});
  SlideResult r = m.slide(start, {500, 300, 200});
  EXPECT_NEAR(r.position[0], 200 - 16 - kSkin, 1e-3f);
  ASSERT_EQ(r.contact_count, 1u);
  EXPECT_EQ(r.contacts[0].entity_box, 0u);
  EXPECT_EQ(r.contacts[0].polygon, kNoContactIndex);

  m.entities.clear();
  m.moving.push_back(MovingObjectBox{{300, 0, 128}, {316, 512, 256}, door});
  r = m.slide(start, {500, 300, 200});
  EXPECT_NEAR(r.position[0], 300 - 16 - kSkin, 1e-3f);

  m.moving.clear();
  r = m.slide(start, {480, 300, 200});
  EXPECT_NEAR(r.position[0], 400 - 16 - kSkin, 1e-3f);  // the pane
  disable_polygon(m.mask, pane);
  r = m.slide(start, {480, 300, 200});
  EXPECT_EQ(r.position[0], 480);  // a switched-off pane is passed through
}

TEST(BoxMovement, WalkersNeverEndInsideTheLevel) {
  // Many walkers wandering a generated level tick by tick, with a little fall each tick: from
  // a free start every move ends free, and walkers stay on the floors or what they climbed.
  const MoveLevel m(test::generated_level(3, 3));
  const LevelPolygons map{m.level.objects(), m.level.polygons()};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(20, 3 * 256 - 20);
  std::uniform_real_distribution<float> stride(-12, 12);
  const float floor = static_cast<float>(test::kGeneratedRoomHeight);
  ObstaclePlanes planes;
  const auto overlaps = [&](const Vec3& p) {
    bool hit = false;
    const Box3 bounds{p[0] + kWalker.min_x, p[1] + kWalker.min_y, p[2] + kWalker.min_z,
                      p[0] + kWalker.max_x, p[1] + kWalker.max_y, p[2] + kWalker.max_z};
    box_overlaps_level(m.tree, 0, bounds, kWalker, p, map, planes, hit);
    return hit;
  };
  int walkers = 0, climbs = 0;
  while (walkers < 40) {
    Vec3 position{coordinate(random), coordinate(random), floor - kSkin};
    if (overlaps(position)) continue;
    ++walkers;
    for (int tick = 0; tick < 100; ++tick) {
      const Vec3 target{position[0] + stride(random), position[1] + stride(random), position[2] + 1};
      const BoxMoveResult r = m.move(position, target);
      ASSERT_FALSE(overlaps(r.position)) << walkers << ' ' << tick;
      ASSERT_LE(r.position[2], floor) << walkers << ' ' << tick;
      ASSERT_LE(r.contact_count, kMaxBoxContacts);
      if (r.step < 0) ++climbs;
      position = r.position;
    }
  }
  EXPECT_GT(climbs, 0);
}

TEST(BoxMovement, WalkableNormals) {
  struct Case {
    Vec3 normal;
    bool walkable;
  };
  const Case cases[] = {
      {{0, 0, -1}, true},   {{0, 0, -5}, true},  {{0, 0, 1}, false},
      {{1, 0, 0}, false},   {{0, 0, 0}, false},  {{-1, 0, -2}, true},
      {{-1, 0, -1}, true},     // 45 degrees
      {{0, 1.1f, -1}, true},   // 0.673 of the length points up
      {{0, 1.2f, -1}, false},  // 0.640
  };
  for (const Case& c : cases) {
    EXPECT_EQ(walkable_normal(c.normal), c.walkable)
        << c.normal[0] << ' ' << c.normal[1] << ' ' << c.normal[2];
  }
}

}  // namespace
}  // namespace vb
