/*
 * Tests for build_surface_debris, which breaks the polygon named by each surface mark into
 * triangle pieces. Each piece is appended as three vertices with one index each, moved by the
 * mark's age, coloured and given a layer. BrokenPane builds a one-box level holding a single
 * rectangular pane, gives that polygon a mesh of four lights, and fills a material block. Its
 * shatter runs the builder over the marks after a given number of prefilled vertices. The tests
 * cover tiling at age zero, the fall to the floor, the fade, the layer per kind, marks that are
 * skipped, a clamped break point, and the piece and vertex caps.
 */
#include "scene/surface_debris.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "appended_lists.h"
#include "scene/special_polygons.h"
#include "scene/vertex_budget.h"
#include "support/scene_map.h"

namespace vb {
namespace {

using test::Facing;

// A tall room box x 0..256, y 0..256, z 0..1024 (its floor at z 1024) holding one pane at
// x 128 facing -x over y 100..132, z 240..272: the pane's middle lies 768 above the floor.
struct BrokenPane {
  // The only polygon in the level. Marks give box 0 and this polygon number.
  static constexpr std::uint32_t kPane = 0;
  test::SceneMap map;
  MaterialBlock texture_set;
  // The pane's middle: y 116 and z 256 are the midpoints of 100..132 and 240..272.
  Vec3 break_point{128, 116, 256};

  explicit BrokenPane(std::uint16_t kind = kPaneKind, std::int32_t side = 32) {
    test::LevelBuilder level;
    level.begin_object({0, 0, 0}, {256, 256, 1024});
    level.add_rectangle({128, 100, 240}, {128, 100 + side, 240 + side}, Facing::minus_x, kind);
    map = test::scene_map(level, 0);
    // The four light values whose mean the colour test expects.
    test::add_lit_mesh(map.lam, kPane,
                       {{{0, 0, 0}, 0, 0, 0x102030}, {{0, 0, 0}, 0, 0, 0x305070}, {{0, 0, 0}, 0, 0, 0},
                        {{0, 0, 0}, 0, 0, 0xFFFFFF}},
                       {});
    // Thirteen slots hold the values 20..32. The layer test overwrites the pane or window slot
    // when it needs a different value.
    texture_set.material_kinds = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
  }

  // Unlike the other appenders' tests this keeps the prefilled vertices: debris indices count
  // from the start of the list.
  test::Appended shatter(std::span<const SurfaceMark> marks, std::size_t prefill = 0) const {
    test::Appended out;
    // Prefilled vertices are left in place, so the check that indices start at prefill has
    // something to count from.
    out.vertices.resize(prefill);
    build_surface_debris(map.boxes, map.polygons, map.box_tree, object_mesh_table(map.lam), texture_set, marks,
                         out.vertices, out.indices);
    return out;
  }
  test::Appended shatter_at(float age) const {
    const SurfaceMark mark{break_point, 0, kPane, age};
    return shatter(std::span(&mark, 1));
  }
};

Vec3 position(const SceneVertex& v) { return Vec3{v.x, v.y, v.z}; }

// Half the length of the cross product of two edges.
float triangle_area(const SceneVertex& a, const SceneVertex& b, const SceneVertex& c) {
  const Vec3 n = vector_math::cross(vector_math::sub(position(b), position(a)), vector_math::sub(position(c), position(a)));
  return 0.5f * std::sqrt(vector_math::dot(n, n));
}

// Pieces are stored as three consecutive vertices, so the centroid is the mean of those three.
Vec3 centroid(const SceneVertex* piece) {
  Vec3 c{};
  for (int k = 0; k < 3; ++k) c = vector_math::add(c, position(piece[k]));
  return vector_math::scale(c, 1.0f / 3);
}

// At age zero every corner lies in the plane x 128 and inside the rectangle, and each edge is at
// most 32 long (1024 squared, plus slack). Indices run 0, 1, 2 and so on, and the piece areas sum
// to 32 * 32, so together the pieces cover the pane.
TEST(SurfaceDebris, AtAgeZeroThePiecesTileThePolygonAtRest) {
  const BrokenPane pane;
  const auto result = pane.shatter_at(0.0f);
  ASSERT_GT(result.vertices.size(), 12u);
  ASSERT_EQ(result.vertices.size() % 3, 0u);
  ASSERT_EQ(result.indices.size(), result.vertices.size());
  float area = 0;
  for (std::size_t i = 0; i < result.vertices.size(); i += 3) {
    const SceneVertex* piece = &result.vertices[i];
    area += triangle_area(piece[0], piece[1], piece[2]);
    for (int k = 0; k < 3; ++k) {
      const SceneVertex& v = piece[k];
      EXPECT_NEAR(v.x, 128, 1e-3f);
      EXPECT_GE(v.y, 100 - 1e-3f);
      EXPECT_LE(v.y, 132 + 1e-3f);
      EXPECT_GE(v.z, 240 - 1e-3f);
      EXPECT_LE(v.z, 272 + 1e-3f);
      const Vec3 edge = vector_math::sub(position(v), position(piece[(k + 1) % 3]));
      EXPECT_LE(vector_math::dot(edge, edge), 1024.01f);
      EXPECT_EQ(result.indices[i + static_cast<std::size_t>(k)], i + static_cast<std::size_t>(k));
    }
  }
  EXPECT_NEAR(area, 32 * 32, 0.01f);
}

TEST(SurfaceDebris, PiecesFallUntilTheirCentreReachesTheFloor) {
  const BrokenPane pane;
  // Before the fall time of sqrt(768 / 3072) = 0.5 every piece is still above the floor; after
  // it every piece lies with its centre on the floor at z 1024.
  const auto falling = pane.shatter_at(0.3f);
  // 0.79 is past the 0.5 landing time but still below 0.8, where fading begins.
  const auto landed = pane.shatter_at(0.79f);
  ASSERT_EQ(falling.vertices.size(), landed.vertices.size());
  for (std::size_t i = 0; i < landed.vertices.size(); i += 3) {
    EXPECT_LT(centroid(&falling.vertices[i])[2], 1000.0f);
    EXPECT_NEAR(centroid(&landed.vertices[i])[2], 1024.0f, 0.05f);
  }
}

TEST(SurfaceDebris, WithoutAFloorPiecesFallForTheWholeLife) {
  BrokenPane pane;
  // An empty leaf replaces the box tree, so the pieces find no floor to stop on.
  pane.map.box_tree = {};
  pane.map.box_tree.nodes.push_back(BBoxTreeNode{Box3{}, 1, 0, 0});  // one empty leaf
  const auto result = pane.shatter_at(0.79f);
  // Taking the fall as 3072 * t * t from the test above, 0.79 gives about 1917 below the start at
  // z 256, so centres pass 2100.
  for (std::size_t i = 0; i < result.vertices.size(); i += 3) EXPECT_GT(centroid(&result.vertices[i])[2], 1800.0f);
}

TEST(SurfaceDebris, ColourIsTheMeshMeanFadingOverTheLastFifth) {
  const BrokenPane pane;
  struct Case {
    float age;
    std::array<std::uint8_t, 4> light;
  };
  // Mean of the mesh lights 0x102030, 0x305070, 0 and 0xFFFFFF: (79, 91, 103).
  for (const Case c : {Case{0.0f, {79, 91, 103, 255}}, Case{0.79f, {79, 91, 103, 255}},
                       Case{0.8f, {78, 90, 102, 254}}, Case{0.9f, {39, 45, 51, 127}}}) {
    // 319 / 4, 367 / 4 and 415 / 4 round down to 79, 91 and 103. At age 0.9 the factor is one
    // half: 79 becomes 39 and 255 becomes 127. At 0.8 the fade has just begun and takes one from
    // each channel.
    const auto result = pane.shatter_at(c.age);
    ASSERT_FALSE(result.vertices.empty());
    for (const SceneVertex& v : result.vertices) {
      ASSERT_EQ((std::array{v.light_red, v.light_green, v.light_blue, v.light_alpha}), c.light) << c.age;
    }
  }
}

TEST(SurfaceDebris, LayerComesFromTheTextureSetForPanesAndWindows) {
  struct Case {
    std::uint16_t kind;
    std::int32_t slot_value;  // what the texture set holds in the kind's slot
    float layer;              // 0: nothing appended
  };
  // Pane and window kinds take the layer from their slot. Kinds 5 and 999 use their own number as
  // the layer. Kind 1500, the water kind, an unset slot and a slot holding 1400 give no debris at
  // all.
  for (const Case c : {Case{kPaneKind, 20, 20}, Case{kWindowKind, 28, 28}, Case{5, 0, 5}, Case{999, 0, 999},
                       Case{kPaneKind, kMaterialKindNotSet, 0}, Case{kWindowKind, 1400, 0}, Case{1500, 0, 0},
                       Case{kWaterKind, 0, 0}}) {
    BrokenPane pane(c.kind);
    if (c.kind == kPaneKind) pane.texture_set.material_kinds[kMaterialSzyba] = c.slot_value;
    if (c.kind == kWindowKind) pane.texture_set.material_kinds[kMaterialOkno] = c.slot_value;
    const auto result = pane.shatter_at(0.1f);
    if (c.layer == 0) {
      EXPECT_TRUE(result.vertices.empty() && result.indices.empty()) << c.kind;
      continue;
    }
    ASSERT_FALSE(result.vertices.empty()) << c.kind;
    for (const SceneVertex& v : result.vertices) ASSERT_EQ(v.layer, c.layer) << c.kind;
  }
}

TEST(SurfaceDebris, MarksNamingNoPolygonOrBoxAndFlatPolygonsAppendNothing) {
  const BrokenPane pane;
  // Polygon 1 and box 1 do not exist in this one-box, one-polygon map, so both marks are skipped.
  const SurfaceMark marks[] = {{pane.break_point, 0, 1, 0.1f}, {pane.break_point, 1, 0, 0.1f}};
  const auto result = pane.shatter(marks);
  EXPECT_TRUE(result.vertices.empty() && result.indices.empty());
  // An empty span of marks appends nothing.
  EXPECT_TRUE(pane.shatter({}).indices.empty());

  test::LevelBuilder level;
  level.begin_object({0, 0, 0}, {256, 256, 256});
  // A polygon with no area gives nothing to break, even with a mark on it.
  level.degenerate_polygon({10, 10, 10});
  const test::SceneMap flat = test::scene_map(level);
  const SurfaceMark mark{{10, 10, 10}, 0, 0, 0.5f};
  SceneVertexList vertices;
  SceneIndexList indices;
  build_surface_debris(flat.boxes, flat.polygons, flat.box_tree, object_mesh_table(flat.lam), pane.texture_set,
                       std::span(&mark, 1), vertices, indices);
  EXPECT_TRUE(vertices.empty() && indices.empty());
}

TEST(SurfaceDebris, BreakPointFarOutsideIsClampedIntoThePolygon) {
  BrokenPane pane;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Both a point far outside the pane and an all-NaN point still give pieces that stay in the
  // rectangle and cover its full area.
  for (const Vec3 far : {Vec3{1e30f, -1e30f, 5000}, Vec3{nan, nan, nan}}) {
    pane.break_point = far;
    const auto result = pane.shatter_at(0.0f);
    ASSERT_FALSE(result.vertices.empty());
    float area = 0;
    for (std::size_t i = 0; i < result.vertices.size(); i += 3) {
      area += triangle_area(result.vertices[i], result.vertices[i + 1], result.vertices[i + 2]);
      for (std::size_t k = i; k < i + 3; ++k) {
        const SceneVertex& v = result.vertices[k];
        ASSERT_TRUE(v.y >= 100 - 1e-3f && v.y <= 132 + 1e-3f && v.z >= 240 - 1e-3f && v.z <= 272 + 1e-3f);
      }
    }
    EXPECT_NEAR(area, 32 * 32, 0.01f);
  }
}

TEST(SurfaceDebris, PiecesPerMarkAndVerticesPerListAreCapped) {
  // A pane 4000 on a side would break into more than kMaxDebrisPiecesPerMark pieces. The mark sits
  // at its middle, and one mark stops at that many pieces of three vertices each.
  const BrokenPane huge(5, 4000);
  const SurfaceMark mark{{128, 2100, 2240}, 0, BrokenPane::kPane, 0.5f};
  const auto one = huge.shatter(std::span(&mark, 1));
  EXPECT_EQ(one.vertices.size(), 3 * kMaxDebrisPiecesPerMark);

  const BrokenPane pane;
  const std::vector<SurfaceMark> marks(64, SurfaceMark{pane.break_point, 0, BrokenPane::kPane, 0.5f});
  const std::size_t per_mark = pane.shatter_at(0.5f).vertices.size();
  // Room for three whole marks plus ten vertices. The fourth mark adds three whole pieces (nine
  // vertices) and drops the piece that would cross the limit.
  const std::size_t prefill = kSceneVertexLimit - 3 * per_mark - 10;
  const auto full = pane.shatter(marks, prefill);
  // Three marks fit whole; the fourth stops at the limit on a whole piece.
  EXPECT_EQ(full.vertices.size(), prefill + 3 * per_mark + 9);
  ASSERT_EQ(full.indices.size(), full.vertices.size() - prefill);
  // Indices count from the start of the list, so they begin at prefill and rise by one.
  for (std::size_t i = 0; i < full.indices.size(); ++i) ASSERT_EQ(full.indices[i], prefill + i);
}

}  // namespace
}  // namespace vb
