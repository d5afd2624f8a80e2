/*
 * Tests for build_rain_snow_tree and its two emitters. emit_snow_quads draws each flake as a quad
 * circling its fall line, and emit_rain_streaks draws each drop as a thin triangle cut from
 * billboard 213. The snow and rain helpers run an emitter through test::appended, which returns
 * only what the emitter appended, after optionally prefilling the lists towards the vertex limit.
 * The cases cover the fields the tree keeps, particle bounds, motion over time, distance fading,
 * texture layers and the vertex limit.
 */
#include "scene/rain_snow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "appended_lists.h"
#include "game_files/map_files_writer.h"
#include "scene/precipitation.h"
#include "scene/vertex_budget.h"

namespace vb {
namespace {

SurfacePoint source(Vec3 start, float length, std::uint32_t phase = 0, std::uint32_t polygon = 0) {
  return test::make_surface_point(start, length, phase, polygon);
}

using Lists = test::Appended;

// Node 0 is the root. The query box depends only on the viewer, and the snow parameters on the
// viewer and time.
Lists snow(const ParticleTree& tree, const Vec3& viewer, float time, std::size_t prefill = 0) {
  return test::appended(
      [&](SceneVertexList& vertices, SceneIndexList& indices) {
        emit_snow_quads(tree, 0, precipitation_query_box(viewer), snow_parameters(viewer, time), vertices, indices);
      },
      prefill);
}

// Billboard 213 as the rain streak: half width 1, length factor 2, rectangle (130, 8)-(150, 40).
std::vector<BillboardDescription> rain_billboards(std::uint32_t code) {
  // There are 214 entries so that index 213 exists. The values are half width, length factor,
  // rectangle corners, 0 and the texture code.
  std::vector<BillboardDescription> billboards(214);
  billboards[213].values = {1, 2, 130, 8, 150, 40, 0, code};
  return billboards;
}

Lists rain(const ParticleTree& tree, const Vec3& viewer, float time, std::uint32_t code = 5,
           std::size_t billboards = 214, std::size_t prefill = 0) {
  std::vector<BillboardDescription> descriptions = rain_billboards(code);
  // A billboard count below 214 drops entry 213, and with it the streak.
  descriptions.resize(billboards);
  return test::appended(
      [&](SceneVertexList& vertices, SceneIndexList& indices) {
        emit_rain_streaks(tree, descriptions, viewer, vertices, indices, time);
      },
      prefill);
}

Vec3 position(const SceneVertex& v) { return Vec3{v.x, v.y, v.z}; }

TEST(RainSnowTree, ParticlesKeepTheLow16BitsOfLengthAndPhase) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<SurfacePoint> sources = {
      source({1, 2, 3}, 65636, 0),  source({0, 0, 0}, 100, 3),    source({0, 0, 0}, 100, 200),
      source({0, 0, 0}, 0, 1),      source({0, 0, 0}, inf, 1),    source({0, 0, 0}, std::nanf(""), 1),
      source({0, 0, 0}, 1e20f, 1),  source({0, 0, 0}, -1, 0)};
  const ParticleTree tree = build_rain_snow_tree(sources);
  // Three of the eight sources are dropped, while 1e20 and -1 are kept.
  ASSERT_EQ(tree.items.size(), 5u);  // length 0 and not finite are dropped
  std::vector<std::pair<std::uint16_t, std::uint16_t>> kept;
  for (const RainSnowParticle& p : tree.items) kept.emplace_back(p.length, p.phase);
  // Sorting makes the comparison independent of the order in which the tree holds its items.
  std::sort(kept.begin(), kept.end());
  // 65636 → 100; 3 · 65536 / 100 = 1966.08; 200 · 65536 / 100 = 131072 → 0; 1e20 is a
  // multiple of 65536; -1 → 0xFFFF.
  EXPECT_EQ(kept, (std::vector<std::pair<std::uint16_t, std::uint16_t>>{
                      {0, 0}, {100, 0}, {100, 0}, {100, 1966}, {65535, 0}}));
}

TEST(RainSnowTree, ParticleBoundsSpanThePath) {
  const RainSnowParticle particle{{10, 20, 30}, 100, 0};
  // The bounds run from the start to the start plus length times (0.235, 0.235, 0.943).
  EXPECT_EQ(rain_snow_particle_bounds(particle), (Box3{10, 20, 30, 10 + 23.5f, 20 + 23.5f, 30 + 94.3f}));
}

TEST(SnowQuads, FlakeFollowsTheDropClockAndCirclesItsFallLine) {
  const ParticleTree tree = build_rain_snow_tree(std::vector{source({0, 100, 0}, 100)});
  const Vec3 viewer{0, 0, 0};
  const Lists at_start = snow(tree, viewer, 0.0f);
  ASSERT_EQ(at_start.vertices.size(), 4u);
  // Snow quads use triangles (0, 1, 2) and (3, 2, 1), unlike particle quads.
  EXPECT_EQ(at_start.indices, (SceneIndexList{0, 1, 2, 3, 2, 1}));
  // θ = 0.02 · 100; right = (-2, 0, 0); up = (0, 0, -2).
  const Vec3 centre{8 * std::cos(2.0f), 100 + 8 * std::sin(2.0f), 0};
  const Vec3 corners[4] = {{-2, 0, 2}, {-2, 0, -2}, {2, 0, 2}, {2, 0, -2}};
  const float uv[4][2] = {{0.125f, 0.25f}, {0.125f, 0.375f}, {0, 0.25f}, {0, 0.375f}};
  for (int k = 0; k < 4; ++k) {
    const SceneVertex& v = at_start.vertices[static_cast<std::size_t>(k)];
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(position(v)[i], centre[i] + corners[k][i], 1e-4f) << k;
    EXPECT_EQ(v.u, uv[k][0]);
    EXPECT_EQ(v.v, uv[k][1]);
    EXPECT_EQ(v.layer, 124.0f);
  }
  // Snow moves 64 units a second, so at 100 / 64 seconds the flake has covered its whole length of
  // 100 and nothing is drawn.
  EXPECT_TRUE(snow(tree, viewer, 100.0f / 64).vertices.empty());  // at the end of its path
  // At 2048 / 64 seconds one whole 2048-unit cycle has passed, and the flake is back where it
  // started.
  const Lists again = snow(tree, viewer, 2048.0f / 64);
  ASSERT_EQ(again.vertices.size(), 4u);
  EXPECT_EQ(position(again.vertices[0]), position(at_start.vertices[0]));
  const Lists on_the_way = snow(tree, viewer, 50.0f / 64);  // 50 units down its path
  ASSERT_EQ(on_the_way.vertices.size(), 4u);
  float centre_z = 0;
  for (const SceneVertex& v : on_the_way.vertices) centre_z += v.z / 4;
  // Halfway down, the quad's mean z is 50 times the path's z step of 0.943.
  EXPECT_NEAR(centre_z, 50 * 0.943f, 1e-3f);
}

TEST(SnowQuads, FlakeRightAboveTheViewerHasNoExtent) {
  // The drop lies straight above the viewer: right and up vectors divide by 0.00001 and are zero.
  const ParticleTree tree = build_rain_snow_tree(std::vector{source({0, 0, -100}, 10)});
  const Lists flake = snow(tree, {0, 0, 0}, 0.0f);
  ASSERT_EQ(flake.vertices.size(), 4u);
  const Vec3 centre{8 * std::cos(-3.0f), 8 * std::sin(-3.0f), -100};  // θ = 0.03 · -100
  for (const SceneVertex& v : flake.vertices) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(position(v)[i], centre[i], 1e-4f);
  }
}

TEST(Precipitation, GreyFadesFrom1024To1536) {
  struct Case {
    float distance;
    int snow_grey, rain_grey;  // -1: not shown
  };
  // The fade is linear from 1024 to 1536. At 1280, halfway, snow gives 255 · 0.5 = 127.5,
  // truncated to 127, and rain gives 64 · 0.5 = 32. At 1535 both are under 1 and become 0, and at
  // 1536 nothing is drawn.
  for (const Case c : {Case{100, 255, 64}, Case{1024, 255, 64}, Case{1280, 127, 32}, Case{1535, 0, 0},
                       Case{1536, -1, -1}}) {
    const ParticleTree tree = build_rain_snow_tree(std::vector{source({0, c.distance, 0}, 100)});
    const Lists flakes = snow(tree, {0, 0, 0}, 0.0f);
    const Lists drops = rain(tree, {0, 0, 0}, 0.0f);
    if (c.snow_grey < 0) {
      EXPECT_TRUE(flakes.vertices.empty() && drops.vertices.empty()) << c.distance;
      continue;
    }
    ASSERT_EQ(flakes.vertices.size(), 4u) << c.distance;
    ASSERT_EQ(drops.vertices.size(), 3u) << c.distance;
    for (const SceneVertex& v : flakes.vertices) EXPECT_EQ(v.light_red, c.snow_grey) << c.distance;
    for (const SceneVertex& v : drops.vertices) {
      EXPECT_EQ((std::array{v.light_red, v.light_green, v.light_blue, v.light_alpha}),
                (std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(c.rain_grey), static_cast<std::uint8_t>(c.rain_grey),
                                             static_cast<std::uint8_t>(c.rain_grey), 255}))
          << c.distance;
    }
  }
}

TEST(RainStreaks, DropIsAThinTriangleFromTheBillboard) {
  const ParticleTree tree = build_rain_snow_tree(std::vector{source({0, 100, 0}, 100)});
  const Lists drops = rain(tree, {0, 0, 0}, 0.0f);
  ASSERT_EQ(drops.vertices.size(), 3u);
  EXPECT_EQ(drops.indices, (SceneIndexList{0, 1, 2}));
  const Vec3 drop{0, 100, 0};
  const Vec3 tail = position(drops.vertices[0]);
  // The tail vertex lies 80 units back along kFallDirection from the drop's position.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(tail[i], drop[i] - 80 * kFallDirection[i], 1e-4f);
  // The head corners lie half width 1 either side of the drop, across the line of sight.
  const Vec3 head_a = vector_math::sub(position(drops.vertices[1]), drop);
  const Vec3 head_b = vector_math::sub(position(drops.vertices[2]), drop);
  EXPECT_NEAR(vector_math::dot(head_a, head_a), 1, 1e-5f);
  EXPECT_EQ(head_a, vector_math::negate(head_b));
  EXPECT_NEAR(head_a[1], 0, 1e-6f);  // perpendicular to the view along y
  // Texture coordinates are rectangle pixels over 128, with u taken within its page: x 130 and 150
  // become 2 and 22, with 12 midway for the tail. Along v, the head is at 8 and the tail at 40.
  const float uv[3][2] = {{12.0f / 128, 40.0f / 128}, {2.0f / 128, 8.0f / 128}, {22.0f / 128, 8.0f / 128}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(drops.vertices[static_cast<std::size_t>(k)].u, uv[k][0]);
    EXPECT_EQ(drops.vertices[static_cast<std::size_t>(k)].v, uv[k][1]);
  }
  // Rain time runs at 384 units a second.
  EXPECT_TRUE(rain(tree, {0, 0, 0}, 100.0f / 384).vertices.empty());
  EXPECT_EQ(rain(tree, {0, 0, 0}, 50.0f / 384).vertices.size(), 3u);
}

TEST(RainStreaks, LayerFollowsTheTextureCode) {
  const ParticleTree tree = build_rain_snow_tree(std::vector{source({0, 100, 0}, 100)});
  // The rectangle's page quarter is 130 / 128 + 2 · (8 / 128) = 1.
  const std::pair<std::uint32_t, float> cases[] = {{801, 148}, {804, 151}, {806, 0},   {813, 152}, {816, 155},
                                                   {621, 141}, {721, 145}, {818, 137}, {997, 121}, {998, 125},
                                                   {5, 1},     {817, 1}};
  for (const auto& [code, layer] : cases) {
    const Lists drops = rain(tree, {0, 0, 0}, 0.0f, code);
    ASSERT_EQ(drops.vertices.size(), 3u);
    for (const SceneVertex& v : drops.vertices) EXPECT_EQ(v.layer, layer) << code;
  }
}

TEST(RainStreaks, NothingWithoutTheStreakBillboard) {
  const ParticleTree tree = build_rain_snow_tree(std::vector{source({0, 100, 0}, 100)});
  // With only 213 descriptions, index 213 is missing and no streak is drawn.
  EXPECT_TRUE(rain(tree, {0, 0, 0}, 0.0f, 5, 213).vertices.empty());
  EXPECT_EQ(rain(tree, {0, 0, 0}, 0.0f, 5, 214).vertices.size(), 3u);
}

TEST(Precipitation, EmittersStopAtTheVertexLimit) {
  std::vector<SurfacePoint> sources;
  // Thirty sources 20 apart along x, all at distance 100 from the viewer.
  for (int i = 0; i < 30; ++i) sources.push_back(source({static_cast<float>(i * 20), 100, 0}, 100));
  const ParticleTree tree = build_rain_snow_tree(sources);
  // Ten free slots fit two snow quads of four vertices each, or three rain triangles of three, out
  // of the thirty drops.
  EXPECT_EQ(snow(tree, {0, 0, 0}, 0.0f, kSceneVertexLimit - 10).vertices.size(), 8u);
  EXPECT_EQ(rain(tree, {0, 0, 0}, 0.0f, 5, 214, kSceneVertexLimit - 10).vertices.size(), 9u);
}

}  // namespace
}  // namespace vb
