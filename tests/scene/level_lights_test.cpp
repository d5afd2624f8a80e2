/*
 * Tests the level lighting code. Static lights are taken from map boxes and their light ranges.
 * Those lights and each box's ambient colour grid are summed at a point into per-channel constant
 * and direction terms. A box tree finds which map box holds a point, and constants are turned into
 * bytes. The LightAtPoint fixture keeps one box, its grid record and its tree together, and the
 * test that adds a box rebuilds the tree over both.
 */
#include "scene/level_lights.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/little_endian.h"
#include "level/bbox_tree_builders.h"
#include "support/room_cluster_map.h"

namespace vb {
namespace {

using test::room_box;

// Equals 1/128 − 1/65536; the tests below expect a light at or past saturation to add this much
// per unit of colour.
constexpr float kW = 0.0078125f - 0.0000152587890625f;  // the weight of a saturated light

// The colour index sits above the three sprite bits; the 5 fills those bits, and the expected
// colours show the lookup ignores them.
MapLight light(std::array<std::int32_t, 3> offset, std::uint32_t colour, std::int16_t level) {
  MapLight l;
  l.offset = offset;
  l.colour_bits = static_cast<std::uint16_t>(colour << 3 | 5);  // bits 0..2: the sprite
  l.level = level;
  return l;
}

// The expected values fit power = 160 − level: 159 gives 1, 0 gives 160 and −1 gives 161, while
// the light at level 160, with power 0, is left out. Each position is the box centre plus the
// offset, e.g. (50, 50, 50) + (1, 2, 3) = (51, 52, 53). A params colour triple appears reversed in
// the LevelLight.
TEST(ExtractLevelLights, StaticLightsOfEveryBoxInOrderWithTheirPowerAndColour) {
  ZvoxAnt zvox;
  MapObject a = room_box({0, 0, 0}, {100, 100, 100});
  a.first_light = 0;
  a.light_end = 3;
  MapObject none = room_box({0, 0, 0}, {10, 10, 10});
  none.first_light = 3;
  none.light_end = 3;
  MapObject b = room_box({1000, -500, 20}, {1100, -400, 40});
  b.first_light = 3;
  b.light_end = 9;  // reaches past the list: only the light inside counts
  zvox.objects = {a, none, b};
  zvox.lights = {light({1, 2, 3}, 4, 159), light({0, 0, 0}, 4, 160), light({-10, 0, 7}, 31, -1),
                 light({5, 5, 5}, 0, 0)};
  GameParams params;
  params.light_colours[4] = {10, 20, 30};
  params.light_colours[31] = {255, 0, 1};

  const std::vector<LevelLight> lights = extract_level_lights(zvox, params);
  ASSERT_EQ(lights.size(), 3u);
  EXPECT_EQ(lights[0], (LevelLight{{51, 52, 53}, 1, 30, 20, 10}));
  EXPECT_EQ(lights[1], (LevelLight{{40, 50, 57}, 161, 1, 0, 255}));
  EXPECT_EQ(lights[2], (LevelLight{{1055, -445, 35}, 160, 0, 0, 0}));  // an unset colour
}

class LightAtPoint : public testing::Test {
 protected:
  // One box from (0, 0, 0) to (100, 100, 100) with its grid record, in a map box tree.
  LightAtPoint() : boxes_{room_box({0, 0, 0}, {100, 100, 100})}, grids_(1) {
    // build_map_box_tree takes the indices of the boxes to place, only box 0 here.
    std::vector<std::uint16_t> ids{0};
    build_map_box_tree(tree_, ids, boxes_);
  }

  // Cells form a 4 × 4 × 4 grid of little-endian 32-bit colours indexed x + 4y + 16z, so cell (3,
  // 0, 1) starts at byte 4 × 19 = 76.
  void set_grid(std::uint32_t x, std::uint32_t y, std::uint32_t z, std::uint32_t colour) {
    store_u32le(grids_[0].data() + 4 * (x + 4 * y + 16 * z), colour);
  }

  PointLighting at(std::span<const LevelLight> lights, const Vec3& p, float radius = 1,
                   const LightMatrix& matrix = kIdentityLightMatrix) {
    return light_at_point(lights, boxes_, grids_, radius, tree_, p, matrix);
  }

  std::vector<MapObject> boxes_;
  std::vector<AmbientColourGrid> grids_;
  MapBoxTree tree_;
};

// Covers an empty light list at a point outside the one box, and a call with no boxes, grids or
// tree at all.
TEST_F(LightAtPoint, NothingAroundGivesDarkness) {
  EXPECT_EQ(at({}, {500, 500, 500}), PointLighting{});
  EXPECT_EQ(light_at_point({}, {}, {}, 1, MapBoxTree{}, {0, 0, 0}, kIdentityLightMatrix), PointLighting{});
}

TEST_F(LightAtPoint, LightsAddAConstantAndADirectionScaledByTheRadius) {
  const std::vector<LevelLight> lights{{{504, 500, 500}, 1, 20, 10, 0}};
  // 4 units away: I = 0.125 / 16, just saturated; with radius 8 the direction counts half.
  const PointLighting p = at(lights, {500, 500, 500}, 8);
  EXPECT_FLOAT_EQ(p.red.constant, kW * 20);
  EXPECT_FLOAT_EQ(p.green.constant, kW * 10);
  EXPECT_EQ(p.blue, ChannelLighting{});
  // The light lies along +x, so only the first direction component is set.
  EXPECT_FLOAT_EQ(p.red.direction[0], 0.5f * kW * 20);
  EXPECT_EQ(p.red.direction[1], 0);
  // Closer than the radius, the constant is whole; a stronger light saturates the same way.
  const std::vector<LevelLight> strong{{{504, 500, 500}, 50, 20, 10, 0}};
  EXPECT_EQ(at(strong, {500, 500, 500}, 8), p);
}

// A light at zero distance still adds its saturated constant and leaves every direction component
// at zero.
TEST_F(LightAtPoint, LightAtThePointItselfAddsOnlyItsConstant) {
  const std::vector<LevelLight> lights{{{500, 500, 500}, 3, 10, 20, 30}};
  const PointLighting p = at(lights, {500, 500, 500});
  EXPECT_FLOAT_EQ(p.blue.constant, kW * 30);
  EXPECT_EQ(p.blue.direction, (Vec3{0, 0, 0}));
}

TEST_F(LightAtPoint, FaintLightsAddNothing) {
  // I = 0.125 / 8192 = 1/65536 exactly.
  const std::vector<LevelLight> lights{{{564, 564, 500}, 1, 255, 255, 255}};
  EXPECT_EQ(at(lights, {500, 500, 500}), PointLighting{});
}

TEST_F(LightAtPoint, DirectionsGoThroughTheRowsOfTheMatrix) {
  const std::vector<LevelLight> lights{{{500, 504, 500}, 1, 10, 0, 0}};
  // m starts all zero, so any nonzero output component comes from the entries set below.
  LightMatrix m{};
  m[4] = 0;  // row 1 (the light's direction, +y) = (0, 0, 2)
  m[6] = 2;
  m[12] = 1;  // row 3 = (1, 0, 0)
  const PointLighting p = at(lights, {500, 500, 500}, 1, m);
  EXPECT_FLOAT_EQ(p.red.direction[0], kW * 10);
  EXPECT_FLOAT_EQ(p.red.direction[2], 2 * kW * 10);
}

TEST_F(LightAtPoint, GridColourOfTheCellFallsFromAboveAndAmbientLevelAddsToEveryConstant) {
  set_grid(3, 0, 1, 0x00C80000);  // red 200
  // Byte 45 of the box record is the ambient level that the test name says adds to every channel's
  // constant.
  boxes_[0].raw[45] = 102;
  // x 100 is the box's max face: cell 3; z 30 is cell 1.
  const PointLighting p = at({}, {100, 10, 30});
  const float f = 0.0013070588f * 200;
  const float ambient = 102 * 0.0009803922f;
  EXPECT_FLOAT_EQ(p.red.constant, f + ambient);
  // The grid colour lights from above, so its direction points down z at three quarters of its
  // constant.
  EXPECT_FLOAT_EQ(p.red.direction[2], -0.75f * f);
  EXPECT_FLOAT_EQ(p.green.constant, ambient);
  EXPECT_EQ(p.green.direction, (Vec3{0, 0, 0}));
  // Another cell has no colour; the ambient level still counts.
  EXPECT_FLOAT_EQ(at({}, {10, 10, 30}).red.constant, ambient);
}

TEST_F(LightAtPoint, BoxWithoutExtentOrWithoutGridRecordIsReadSafely) {
  // With zero height, y 0 still reads row 0 of the grid, as the expectation below shows.
  boxes_.push_back(room_box({200, 0, 0}, {300, 0, 100}));  // no extent in y
  boxes_[1].raw[45] = 51;
  grids_.push_back({});
  store_u32le(grids_[1].data() + 4 * (2 + 16 * 1), 0x00000064);  // cell (2, 0, 1): blue 100
  // Clears the one-box tree so the rebuilt tree holds both boxes.
  tree_ = {};
  std::vector<std::uint16_t> ids{0, 1};
  build_map_box_tree(tree_, ids, boxes_);
  EXPECT_FLOAT_EQ(at({}, {250, 0, 30}).blue.constant, 0.0013070588f * 100 + 51 * 0.0009803922f);
  grids_.pop_back();  // no record for box 1: only its ambient level
  EXPECT_FLOAT_EQ(at({}, {250, 0, 30}).blue.constant, 51 * 0.0009803922f);
}

TEST_F(LightAtPoint, StrongLightIsScaledDownToAPeakOfTwo) {
  // Three lights at the point add only constants; the fourth, 4 units along y, adds the same
  // constant and a direction along y.
  std::vector<LevelLight> lights(3, LevelLight{{500, 500, 500}, 1, 255, 0, 0});
  lights.push_back({{500, 504, 500}, 1, 255, 0, 0});
  // Constant 4 × kW × 255 ≈ 7.95 plus a direction of ≈ 1.99: scaled to 2.
  const PointLighting p = at(lights, {500, 500, 500});
  EXPECT_NEAR(p.red.direction[1] + p.red.constant, 2.0f, 1e-6);
  const float unscaled = 4 * kW * 255 + kW * 255;
  // Scaling keeps the ratio of constant to direction while their sum drops to 2.
  EXPECT_NEAR(p.red.constant / p.red.direction[1], 4 * kW * 255 / (kW * 255), 1e-4);
  EXPECT_LT(p.red.constant, unscaled);
  // Below 2 nothing changes.
  const std::vector<LevelLight> one{{{500, 500, 500}, 1, 255, 0, 0}};
  EXPECT_FLOAT_EQ(at(one, {500, 500, 500}).red.constant, kW * 255);
}

TEST(FindMapBoxAtPoint, LastContainingBoxOfTheWalkWinsAndNaNIsNowhere) {
  const std::vector<MapObject> boxes{room_box({0, 0, 0}, {100, 100, 100}), room_box({100, 0, 0}, {200, 100, 100}),
                                     room_box({500, 0, 0}, {600, 100, 100})};
  MapBoxTree tree;
  std::vector<std::uint16_t> ids{0, 1, 2};
  build_map_box_tree(tree, ids, boxes);
  bool found = false;
  std::uint16_t index = 0xFFFF;
  // (100, 50, 50) lies on the shared face of boxes 0 and 1, so both contain it, and the expected
  // index is whichever of them comes last in the tree's item order.
  find_map_box_at_point(tree, 0, {100, 50, 50}, boxes, found, index);
  ASSERT_TRUE(found);
  std::uint16_t last = 0xFFFF;
  for (const std::uint16_t item : tree.items) {
    if (item < 2) last = item;
  }
  EXPECT_EQ(index, last);

  // found is reset after the hit so the NaN and x 300 lookups can show a miss.
  found = false;
  find_map_box_at_point(tree, 0, {std::numeric_limits<float>::quiet_NaN(), 50, 50}, boxes, found, index);
  EXPECT_FALSE(found);
  // x 300 lies between box 1, which ends at 200, and box 2, which starts at 500.
  find_map_box_at_point(tree, 0, {300, 50, 50}, boxes, found, index);
  EXPECT_FALSE(found);
}

TEST(StaticLightBytes, ConstantsBecomeClampedTruncatedBytes) {
  PointLighting p;
  p.red.constant = 0.5f;
  p.green.constant = 3;
  p.blue.constant = -1;
  // 0.5 × 255 = 127.5 truncates to 127; 3 clamps to 255 and −1 to 0.
  EXPECT_EQ(static_light_bytes(p), (std::array<std::uint8_t, 3>{127, 255, 0}));
}

}  // namespace
}  // namespace vb
