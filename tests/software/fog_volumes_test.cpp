/*
 * Tests the software renderer's local fog volumes from the ray math up. It covers slab and sphere
 * chords in the volume's unit space, decoding records into world boxes, merging overlaps, and
 * choosing shape and block size. It then checks fogging the colour buffer block by block from the
 * depth buffer. reference_fog_blocks fixes the exact bytes that the grouped and vectorised drawing
 * must reproduce. The last tests run the whole phase through the harness, where fog must be
 * enabled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "common/little_endian.h"
#include "pass_harness.h"
#include "software/fog_volumes.h"

namespace vb {
namespace {

// Lays out a volume record as six 32-bit little-endian values: the centre at bytes 0 to 11 and the
// half extents at bytes 12 to 23.
RecordBytes<kLocalFogVolumeSize> fog_record(std::array<std::int32_t, 3> centre, std::array<std::int32_t, 3> half) {
  RecordBytes<kLocalFogVolumeSize> record{};
  for (int axis = 0; axis < 3; ++axis) {
    store_u32le(record.data() + 4 * axis, static_cast<std::uint32_t>(centre[axis]));
    store_u32le(record.data() + 12 + 4 * axis, static_cast<std::uint32_t>(half[axis]));
  }
  return record;
}

TEST(FogRays, UnitBoxSlabsIncludingParallelRays) {
  const struct {
    const char* what;
    Vec3 origin, direction;
    float near, far;
  } cases[] = {
      {"along +z from outside", {0, 0, -3}, {0, 0, 1}, 2, 4},
      {"along -x from outside", {3, 0, 0}, {-1, 0, 0}, 2, 4},
      {"from inside", {0, 0, 0}, {0, 1, 0}, -1, 1},
      {"parallel to x inside the y and z slabs", {0, 0.5f, 0}, {1, 0, 0}, -1, 1},
      {"parallel to x on the y slab's face", {0, 1, 0}, {1, 0, 0}, 1e8f, -1e8f},
      {"parallel to x outside the z slab", {0, 0, -2}, {1, 0, 0}, 1e8f, -1e8f},
      {"pointing away: the span lies behind", {0, 0, -3}, {0, 0, -1}, -4, -2},
      {"diagonal", {-3, -3, 0}, {0.5f, 0.5f, 0}, 4, 8},
  };
  // The unit box spans -1 to 1 on each axis. While a parallel ray lies inside an axis's slab, that
  // axis drops out of the result; on the slab's face or outside it, the result is near 1e8 and far
  // -1e8, an empty span. The diagonal ray reaches x = -1 at t = 4 and x = 1 at t = 8.
  for (const auto& c : cases) {
    const RaySpan span = intersect_ray_unit_box(c.origin, c.direction);
    EXPECT_EQ(span.near, c.near) << c.what;
    EXPECT_EQ(span.far, c.far) << c.what;
  }
}

TEST(FogRays, UnitSphereChords) {
  const struct {
    const char* what;
    Vec3 origin, direction;
    float near, far;
  } cases[] = {
      {"through the centre", {0, 0, -3}, {0, 0, 1}, 2, 4},
      {"from the centre", {0, 0, 0}, {1, 0, 0}, -1, 1},
      {"a miss has an empty chord", {0, 2, -3}, {0, 0, 1}, 3, 3},
      {"tangent", {0, 1, -3}, {0, 0, 1}, 3, 3},
  };
  // A miss and a tangent both return near and far at 3, the parameter where each ray passes
  // closest to the centre, so the chord has zero length.
  for (const auto& c : cases) {
    const RaySpan span = intersect_ray_unit_sphere(c.origin, c.direction);
    EXPECT_EQ(span.near, c.near) << c.what;
    EXPECT_EQ(span.far, c.far) << c.what;
  }
}

TEST(FogVolumes, LoadingDropsVolumesWithoutPositiveHalfExtents) {
  const std::vector<RecordBytes<kLocalFogVolumeSize>> records{
      fog_record({100, 200, 300}, {10, 20, 30}), fog_record({0, 0, 0}, {0, 5, 5}),
      fog_record({0, 0, 0}, {5, 5, -1}), fog_record({-16777217, 0, 0}, {1, 1, 1})};
  // A box is the centre ± the half extent on each axis, so 100 ± 10 gives 90 to 110. The second
  // and third records are dropped for a zero and a negative half extent.
  const std::vector<FogBox> boxes = decode_local_fog_volumes(records);
  ASSERT_EQ(boxes.size(), 2u);
  // In the fourth record, -16777217 becomes -16777216 as f32, and subtracting 1 rounds back to
  // -16777216; subtracting in integers first would give -16777218 instead.
  EXPECT_EQ(boxes[0], (FogBox{90, 180, 270, 110, 220, 330}));
  // Converted to f32 before the extents are applied.
  EXPECT_EQ(boxes[1].min_x, -16777216.0f - 1.0f);
}

TEST(FogVolumes, MergeOverlappingNotTouchingAndOnlyIntoTheFirst) {
  const FogBox a{0, 0, 0, 10, 10, 10};
  std::vector<FogBox> boxes;
  merge_fog_box(boxes, a);
  merge_fog_box(boxes, FogBox{10, 0, 0, 20, 10, 10});  // touches a: kept apart
  EXPECT_EQ(boxes.size(), 2u);
  merge_fog_box(boxes, FogBox{5, 5, 5, 30, 8, 8});  // overlaps both: only the first grows
  ASSERT_EQ(boxes.size(), 2u);
  // The first box grows to the union of itself and the overlapping box, while the second stays as
  // it was even though it now overlaps the first.
  EXPECT_EQ(boxes[0], (FogBox{0, 0, 0, 30, 10, 10}));
  EXPECT_EQ(boxes[1], (FogBox{10, 0, 0, 20, 10, 10}));
}

TEST(FogVolumes, ShapeAndBlockSizeFollowFlatnessAndCoverage) {
  // A box 100 across and 49 deep is drawn as a box; at 50 deep it becomes elliptical.
  EXPECT_EQ(fog_volume_shape(FogBox{0, 0, 0, 100, 100, 49}), FogVolumeShape::BoxShaped);
  EXPECT_EQ(fog_volume_shape(FogBox{0, 0, 0, 100, 100, 50}), FogVolumeShape::Elliptical);
  const struct {
    std::uint32_t ew, eh;
    FogVolumeShape shape;
    std::uint32_t size;
  } cases[] = {
      {25, 25, FogVolumeShape::Elliptical, 2},  {25, 26, FogVolumeShape::BoxShaped, 4},
      {75, 75, FogVolumeShape::BoxShaped, 4},   {75, 75, FogVolumeShape::Elliptical, 8},
      {75, 74, FogVolumeShape::Elliptical, 4},  {0, 0, FogVolumeShape::BoxShaped, 2},
  };
  // Pairs one pixel apart, such as 75 × 75 and 75 × 74 for an ellipsoid, pin where the block size
  // changes on a 100 × 100 target; an empty extent still gets blocks of 2.
  for (const auto& c : cases) EXPECT_EQ(fog_block_size(c.ew, c.eh, 100, 100, c.shape), c.size) << c.ew << " " << c.eh;
}

// Every ray along +z from z = -3 in box space: the cube lies from 2 to 4 along it.
TEST(FogBlocks, ExactBytesFromTheDepthAndNoneInTheLastColumnsAndRows) {
  constexpr std::uint32_t W = 10, H = 9, B = 4;
  std::vector<std::uint32_t> colour(W * H, 0x00000000u);
  std::vector<float> depth(W * H, 0.25f);  // t = 4: the far side
  // Block column 1 of block row 0: its left half at t = 2 (the near side), the rest at t = 4.
  for (std::uint32_t y = 0; y < B; ++y) {
    for (std::uint32_t x = 4; x < 6; ++x) depth[y * W + x] = 0.5f;
  }
  colour[5 * W + 1] = 0x00F0F0F0u;  // saturates
  const FogVolumeTarget target{W, H, W, colour.data(), depth.data(), colour.size()};
  ScreenOctagon everywhere{true, -1e7f, 1e7f, -1e7f, 1e7f, -2e7f, 2e7f, -2e7f, 2e7f};
  const FogVolumeRays rays{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, -3}};
  std::vector<FogBlock> blocks;
  draw_fog_volume_blocks(blocks, target, everywhere, rays, {10, 20, 30, 0}, B, FogVolumeShape::BoxShaped);

  // 0.5 x (4 - 2) = 1 fog unit at the far side, 0 at the near side; a linear function between.
  const std::uint32_t full = 0x001E140Au;
  // In block column 1 of row 0, the depths range from 0.25 to 0.5. As in reference_fog_blocks,
  // this gives an = 0 and af = 1, a slope of (0 − 1) / 0.25 = −4 and an offset of 1 + 0.25 × 4 =
  // 2. Depth 0.5 therefore gets 0 fog units, and depth 0.25 gets 1, like the full blocks.
  for (std::uint32_t y = 0; y < H; ++y) {
    for (std::uint32_t x = 0; x < W; ++x) {
      std::uint32_t expected = full;
      if (x >= 8 || y >= 8) expected = 0;  // W mod B columns and H mod B rows
      else if (y < 4 && (x == 4 || x == 5)) expected = 0;
      if (x == 1 && y == 5) expected = 0x00FFFFFAu;  // 240 + 10, 240 + 20 and 240 + 30 held at 255
      EXPECT_EQ(colour[y * W + x], expected) << x << "," << y;
    }
  }
  EXPECT_EQ(blocks.size(), 5u);  // W / 2: what the smallest blocks would need
}

TEST(FogBlocks, OnlyTheRowsAndColumnsOfTheBoundsAndNoneForNaN) {
  constexpr std::uint32_t W = 16, H = 16;
  std::vector<std::uint32_t> colour(W * H, 0);
  std::vector<float> depth(W * H, 0.0f);  // nothing drawn: the whole chord
  const FogVolumeTarget target{W, H, W, colour.data(), depth.data(), colour.size()};
  const FogVolumeRays rays{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, -3}};
  std::vector<FogBlock> blocks;
  // With bounds x 4 to 7.9, y 8 to 11 and blocks of 4, rows run from 8 / 4 = 2 to 11 / 4 = 2 and
  // columns from 4 / 4 = 1 to 7 / 4 = 1. Exactly the block at x 4..7, y 8..11 is fogged, whole.
  // Depth 0 gives the whole chord from 2 to 4, which is one unit and adds 10 to the first channel.
  const ScreenOctagon part{true, 4, 7.9f, 8, 11, -1e7f, 1e7f, -1e7f, 1e7f};
  draw_fog_volume_blocks(blocks, target, part, rays, {10, 0, 0, 0}, 4, FogVolumeShape::BoxShaped);
  for (std::uint32_t y = 0; y < H; ++y) {
    for (std::uint32_t x = 0; x < W; ++x) {
      const bool inside = x >= 4 && x < 8 && y >= 8 && y < 12;
      EXPECT_EQ(colour[y * W + x], inside ? 10u : 0u) << x << "," << y;
    }
  }
  std::fill(colour.begin(), colour.end(), 0u);
  const ScreenOctagon broken{true, NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN};
  draw_fog_volume_blocks(blocks, target, broken, rays, {10, 0, 0, 0}, 4, FogVolumeShape::BoxShaped);
  // NaN bounds must not spread fog across the screen: at most one 4 × 4 block's 16 pixels may
  // change.
  EXPECT_LE(std::count(colour.begin(), colour.end(), 10u), 16);
}

// The blocks of one volume computed the plain way, block by block and pixel by pixel: each
// block's depth range folded row by row, its centre ray set up on its own.
void reference_fog_blocks(const FogVolumeTarget& target, const ScreenOctagon& bounds, const FogVolumeRays& rays,
                          const std::array<float, 4>& fog, std::uint32_t B, FogVolumeShape shape) {
  // Turns a bound into a pixel index: NaN and non-positive values give 0, and other values are
  // truncated and capped at the limit.
  const auto clamped = [](float value, std::uint32_t limit) {
    if (!(value > 0.0f)) return 0;
    const auto top = static_cast<float>(limit);
    return static_cast<std::int32_t>(value < top ? value : top);
  };
  const auto b = static_cast<std::int32_t>(B);
  const std::int32_t columns = static_cast<std::int32_t>(target.width / B);
  const std::int32_t rows = static_cast<std::int32_t>(target.height / B);
  for (std::int32_t r = std::max(0, clamped(bounds.y_min, target.height) / b);
       r <= std::min(rows - 1, clamped(bounds.y_max, target.height) / b); ++r) {
    const float fy0 = static_cast<float>(static_cast<std::uint32_t>(r) * B);
    const float fy1 = fy0 + static_cast<float>(B);
    // The octagon's diagonal limits bound x + y and x − y. Over a block row from fy0 to fy1, the
    // widest x range uses y = fy1 against the sum's minimum and y = fy0 against its maximum, and
    // the other way round for the difference.
    const float x_lo = std::max({bounds.x_min, bounds.sum_min - fy1, bounds.difference_min + fy0});
    const float x_hi = std::min({bounds.x_max, bounds.sum_max - fy0, bounds.difference_max + fy1});
    for (std::int32_t k = std::max(0, clamped(x_lo, target.width) / b);
         k <= std::min(columns - 1, clamped(x_hi, target.width) / b); ++k) {
      float low = INFINITY;
      float high = -INFINITY;
      // NaN depths never enter low or high, because std::min and std::max keep the first argument
      // when the comparison with NaN is false.
      for (std::uint32_t y = 0; y < B; ++y) {
        for (std::uint32_t x = 0; x < B; ++x) {
          const float d = target.depth[(static_cast<std::uint32_t>(r) * B + y) * target.pitch +
                                       static_cast<std::uint32_t>(k) * B + x];
          low = std::min(low, d);
          high = std::max(high, d);
        }
      }
      const float half = static_cast<float>(B / 2);
      // The ray through the block's centre pixel, B / 2 from its top-left corner, stands for the
      // whole block.
      const Vec3 d = vector_math::add(
          vector_math::add(vector_math::scale(rays.column_step, static_cast<float>(static_cast<std::uint32_t>(k) * B) + half),
                           vector_math::scale(rays.row_step, fy0 + half)),
          rays.origin);
      const float s = std::sqrt(vector_math::dot(d, d));
      const Vec3 u = vector_math::scale(d, 1.0f / s);
      // The depth is read as s / t, so t = s / depth. The floor of 2^-16 keeps a zero depth, where
      // nothing was drawn, from dividing by zero; it gives t = 65536 × s instead.
      const float tn = s / std::max(0.0000152587890625f, high);
      const float tf = s / std::max(0.0000152587890625f, low);
      RaySpan span;
      float density = 0.5f;
      if (shape == FogVolumeShape::BoxShaped) {
        span = intersect_ray_unit_box(rays.eye, u);
      } else {
        span = intersect_ray_unit_sphere(rays.eye, u);
        // An ellipsoid's fog thins as the chord shortens: the density is 0.3 times the chord
        // length, where a box always uses 0.5.
        density = 0.3f * (span.far - span.near);
      }
      // With the eye inside the volume, the near end is negative, so fog starts at the eye, t = 0.
      const float entry = std::max(0.0f, span.near);
      // Fog is gathered from the entry up to the surface, cut off at the far end and never
      // negative: an uses the nearest depth, high, and af the farthest, low.
      const float an = density * (std::max(entry, std::min(span.far, tn)) - entry);
      const float af = density * (std::max(entry, std::min(span.far, tf)) - entry);
      const float slope = (an - af) / std::max(1e-8f, high - low);
      // The fit is linear in depth: depth high gives an and depth low gives af. When a block has
      // one depth, an equals af, and the floor of 1e-8 leaves a slope of 0.
      const float offset = af - low * slope;
      for (std::uint32_t y = 0; y < B; ++y) {
        for (std::uint32_t x = 0; x < B; ++x) {
          const std::size_t i = (static_cast<std::uint32_t>(r) * B + y) * target.pitch + static_cast<std::uint32_t>(k) * B + x;
          const float amount = target.depth[i] * slope + offset;
          std::uint32_t result = 0;
          for (int byte = 0; byte < 4; ++byte) {
            const auto c = static_cast<float>((target.colour[i] >> (8 * byte)) & 0xFFu);
            float value = c + amount * fog[static_cast<std::size_t>(byte)];
            // A NaN result, for instance from a NaN depth or an infinite amount times a zero fog
            // channel, leaves the channel's colour as it was.
            if (value != value) value = c;
            // The value is clamped to 0 through 255 before truncation: 240 + 20 holds at 255, and
            // a negative fog channel can darken a channel no lower than 0.
            value = std::max(std::min(value, 255.0f), 0.0f);
            result |= static_cast<std::uint32_t>(value) << (8 * byte);
          }
          target.colour[i] = result;
        }
      }
    }
  }
}

// Blocks folded four columns at a time and fitted four blocks at a time, and pixels fogged eight
// at a time where the processor can, give the bytes of the plain computation, on depth buffers with zeros of both signs, infinities, NaN, tiny and huge
// values, for every block size and shape, odd widths and a pitch wider than the target.
TEST(FogBlocks, FourAtATimeGivesThePlainBytesOnAnyDepths) {
  // A fixed seed makes every round repeatable. Widths run from 20 to 64, heights from 12 to 40,
  // and pitches are up to 10 wider than the width.
  std::mt19937 random(35);
  const float specials[] = {0.0f, -0.0f, INFINITY, -INFINITY, NAN, 1e-30f, 1e30f, 0.0000152587890625f, 1e-8f};
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
  std::size_t fogged = 0;
  for (int round = 0; round < 60; ++round) {
    const std::uint32_t width = 20 + static_cast<std::uint32_t>(round * 7 % 45);
    const std::uint32_t height = 12 + static_cast<std::uint32_t>(round * 5 % 29);
    const std::uint32_t pitch = width + static_cast<std::uint32_t>(round % 3) * 5;
    std::vector<float> depth(std::size_t{pitch} * height);
    for (float& d : depth) {
      const float pick = unit(random);
      if (pick < 0.25f) {
        d = specials[static_cast<std::size_t>(unit(random) * 8.999f)];
      } else if (pick < 0.4f) {
        d = 0.0f;  // nothing drawn
      } else {
        d = 0.001f + 0.2f * unit(random);
      }
    }
    std::vector<std::uint32_t> start(depth.size());
    for (std::uint32_t& c : start) c = static_cast<std::uint32_t>(unit(random) * 4294967295.0f);
    const FogVolumeRays rays{{spread(random) * 0.02f, spread(random) * 0.02f, spread(random) * 0.02f},
                             {spread(random) * 0.02f, spread(random) * 0.02f, spread(random) * 0.02f},
                             {spread(random), spread(random), 1.0f + unit(random)},
                             {spread(random) * 0.6f, spread(random) * 0.6f, -1.5f - unit(random)}};
    const float x0 = spread(random) * 10.0f;
    const float y0 = spread(random) * 10.0f;
    const ScreenOctagon bounds{true, x0, x0 + 60.0f * unit(random), y0, y0 + 40.0f * unit(random), -1e7f, 1e7f, -1e7f, 1e7f};
    // The fourth channel fogged in every other round, once with a negative colour.
    const float fourth = round % 2 == 0 ? 0.0f : (round % 4 == 1 ? 90 * unit(random) : -90 * unit(random));
    const std::array<float, 4> fog{40 + 200 * unit(random), 300 * unit(random), 120 * unit(random), fourth};
    for (const std::uint32_t B : {2u, 4u, 8u}) {
      for (const FogVolumeShape shape : {FogVolumeShape::BoxShaped, FogVolumeShape::Elliptical}) {
        std::vector<std::uint32_t> expected = start;
        reference_fog_blocks(FogVolumeTarget{width, height, pitch, expected.data(), depth.data(), depth.size()},
                             bounds, rays, fog, B, shape);
        // The scalar path and the level that supported_simd_level returns for avx2 must both give
        // the reference bytes exactly.
        for (const SimdLevel simd : {SimdLevel::scalar, supported_simd_level(SimdLevel::avx2)}) {
          std::vector<std::uint32_t> colour = start;
          std::vector<FogBlock> blocks;
          draw_fog_volume_blocks(blocks,
                                 FogVolumeTarget{width, height, pitch, colour.data(), depth.data(), depth.size()},
                                 bounds, rays, fog, B, shape, simd);
          ASSERT_EQ(colour, expected) << "round " << round << ", blocks of " << B << ", "
                                      << (shape == FogVolumeShape::BoxShaped ? "box" : "ellipsoid")
                                      << (simd == SimdLevel::avx2 ? ", AVX2" : ", plain");
          for (std::size_t i = 0; i < colour.size(); ++i) fogged += colour[i] != start[i] ? 1 : 0;
        }
      }
    }
  }
  EXPECT_GT(fogged, 5000u);  // the cases do draw fog
}

// The phase: a volume y 100..300 in front of the camera at the origin, nothing drawn behind it.
struct FogPhase : test::PhaseHarness {
  FogPhase() {
    settings.r_fog_enabled = true;
    map.fog_colour = {100, 50, 25, 0};
  }
  void volume(float x0, float y0, float x1, float y1) { map.fog_volumes.push_back(FogBox{x0, y0, -50, x1, y1, 50}); }
  void draw() { run(detail::draw_local_fog_volumes); }
};

TEST(LocalFogPhase, BrightensWhatIsSeenThroughTheVolumeAndCountsIt) {
  FogPhase phase;
  phase.volume(-50, 100, 50, 300);
  phase.draw();
  EXPECT_EQ(phase.statistics.visible_local_fog_volumes, 1u);
  // centre() reads the middle pixel; with a first fog value of 100 against the third's 25, the low
  // byte gains more than the third.
  const std::uint32_t c = phase.centre();
  EXPECT_GT(c & 0xFF, 0u);                     // blue, the first fog channel
  EXPECT_GT(c & 0xFF, (c >> 16) & 0xFF);        // more blue than red
  EXPECT_EQ(phase.pixel(0, 0), 0u);            // a ray beside the volume
}

TEST(LocalFogPhase, CountsMergedVolumesAndSkipsThoseOutOfView) {
  const struct {
    const char* what;
    std::vector<FogBox> volumes;
    bool fog;
    std::uint32_t counted;
  } cases[] = {
      {"two touching", {{-50, 100, -50, 0, 300, 50}, {0, 100, -50, 50, 300, 50}}, true, 2},
      {"two overlapping", {{-50, 100, -50, 10, 300, 50}, {0, 100, -50, 50, 300, 50}}, true, 1},
      {"behind the camera", {{-50, -300, -50, 50, -100, 50}}, true, 0},
      {"fog off", {{-50, 100, -50, 50, 300, 50}}, false, 0},
  };
  for (const auto& c : cases) {
    FogPhase phase;
    phase.settings.r_fog_enabled = c.fog;
    phase.map.fog_volumes = c.volumes;
    // A box placed beforehand shows whether the phase touches the list: with fog off, it must
    // stay.
    phase.scratch.lists.fog_boxes = {FogBox{1, 2, 3, 4, 5, 6}};
    phase.draw();
    EXPECT_EQ(phase.statistics.visible_local_fog_volumes, c.counted) << c.what;
    if (!c.fog) {
      EXPECT_EQ(phase.scratch.lists.fog_boxes.size(), 1u) << c.what;  // left as it was
      EXPECT_EQ(phase.centre(), 0u) << c.what;
    }
  }
}

TEST(LocalFogPhase, ASurfaceInFrontOfTheVolumeGetsNoFog) {
  FogPhase phase;
  phase.volume(-50, 100, 50, 300);
  // Depth 1 / 50 puts a surface at y 50, before the volume's near face at 100, so no fog is
  // gathered, yet the volume is still counted as visible.
  std::fill(phase.scratch.depth_buffer.begin(), phase.scratch.depth_buffer.end(), 1.0f / 50);  // at y 50
  phase.draw();
  EXPECT_EQ(phase.centre(), 0u);
  EXPECT_EQ(phase.statistics.visible_local_fog_volumes, 1u);
}

TEST(LocalFogPhase, ACameraInsideTheVolumeCollectsFogFromTheEyeOn) {
  FogPhase phase;
  // A volume reaching 500 in every direction from the eye clamps the near end to 0, so every ray,
  // the corners included, gathers fog from the eye up to its far side.
  phase.volume(-500, -500, 500, 500);
  phase.draw();
  EXPECT_GT(phase.centre() & 0xFF, 0u);
  EXPECT_GT(phase.pixel(0, 0) & 0xFF, 0u);
  // An 8-pixel block size for a full-screen ellipsoid: 64 x 48 has no leftover columns.
  EXPECT_GT(phase.pixel(63, 47) & 0xFF, 0u);
}

}  // namespace
}  // namespace vb
