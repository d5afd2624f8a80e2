#include "scene/decal_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "appended_lists.h"
#include "scene/decal_projection.h"
#include "scene/special_polygons.h"
#include "scene/vertex_budget.h"
#include "support/scene_map.h"

namespace vb {
namespace {

using test::Facing;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr std::uint32_t kLight = 0x00406080;

// A room x 0..256, y 0..256, z 0..128: floor (polygon 0) at z 128 facing up, ceiling, the
// wall at x 0 facing +x, the other walls; a glass pane lies at z 100 over x 16..48, y 16..48.
struct FloorAndWall {
  static constexpr std::uint32_t kFloor = 0;
  test::SceneMap map;
  std::vector<std::uint32_t> hidden;
  std::vector<MapObjectOffset> offsets;
  Vec3 viewer{128, 128, 64};

  explicit FloorAndWall(std::uint32_t light = kLight) {
    test::LevelBuilder level;
    level.room({0, 0, 0}, {256, 256, 128});
    level.add_rectangle({16, 16, 100}, {48, 48, 100}, Facing::up, kPaneKind);
    map = test::scene_map(level, light);
  }

  test::Appended build(std::span<const Decal> decals, std::size_t prefill = 0) const {
    return test::appended(
        [&](SceneVertexList& vertices, SceneIndexList& indices) {
          build_decal_geometry(decals, offsets, map.boxes, map.polygons, hidden, object_mesh_table(map.lam),
                               map.polygon_tree, viewer, vertices, indices);
        },
        prefill);
  }
};

// A decal facing up (pitch π): A = (1, 0, 0), B = (0, -1, 0).
Decal floor_decal(Vec3 position, float size, std::uint8_t side = 0, std::uint8_t type = 1) {
  Decal decal;
  decal.position = position;
  decal.size = size;
  decal.pitch = kPi;
  decal.decal_type = type;
  decal.side = side;
  return decal;
}

// A decal facing +x (yaw and pitch π/2): A = (0, 1, 0), B = (0, 0, 1).
Decal wall_decal(Vec3 position, float size) {
  Decal decal;
  decal.position = position;
  decal.size = size;
  decal.yaw = kPi / 2;
  decal.pitch = kPi / 2;
  return decal;
}

// Where the decal's clipping left a vertex before the pull toward the viewer.
Vec3 unpulled(const SceneVertex& v, const Vec3& viewer) {
  // p' = p + (viewer - p) / 2048, so p = (p' - viewer / 2048) · 2048 / 2047.
  Vec3 p;
  const float at[3] = {v.x, v.y, v.z};
  for (int i = 0; i < 3; ++i) p[i] = (at[i] - viewer[i] / 2048) * 2048 / 2047;
  return p;
}

// Clipping interpolates the light of the cut edges in floats and truncates: an even light may
// come out one below its value.
void expect_light(const SceneVertex& v, std::array<int, 3> light) {
  EXPECT_NEAR(v.light_red, light[0] - 0.5, 0.5);
  EXPECT_NEAR(v.light_green, light[1] - 0.5, 0.5);
  EXPECT_NEAR(v.light_blue, light[2] - 0.5, 0.5);
  EXPECT_EQ(v.light_alpha, 255);
}

TEST(DecalGeometry, FloorDecalIsClippedToItsSquareWithItsImage) {
  const FloorAndWall world;
  for (const std::uint8_t side : {0, 1}) {
    const Decal decal = floor_decal({100, 90, 126}, 8, side, 2);
    const auto result = world.build(std::span(&decal, 1));
    ASSERT_EQ(result.vertices.size(), 4u) << int{side};
    EXPECT_EQ(result.indices, (SceneIndexList{0, 1, 2, 0, 2, 3}));
    const float u_far = side ? -0.5f : 0.5f;
    for (const SceneVertex& v : result.vertices) {
      const Vec3 p = unpulled(v, world.viewer);
      EXPECT_NEAR(std::abs(p[0] - 100), 8, 1e-3f);
      EXPECT_NEAR(std::abs(p[1] - 90), 8, 1e-3f);
      EXPECT_NEAR(p[2], 128, 1e-3f);
      EXPECT_NEAR(v.u, p[0] < 100 ? 0.0f : u_far, 1e-4f);  // along A from x = 92 to 108
      EXPECT_NEAR(v.v, p[1] > 90 ? 0.0f : 0.5f, 1e-4f);    // along B from y = 98 to 82
      EXPECT_EQ(v.layer, 155.0f);
      expect_light(v, {0x40, 0x60, 0x80});
    }
  }
}

TEST(DecalGeometry, EveryVertexIsPulledToward1Over2048OfTheViewer) {
  const FloorAndWall world;
  const Decal decal = floor_decal({128, 128, 128}, 8);
  const auto result = world.build(std::span(&decal, 1));
  ASSERT_EQ(result.vertices.size(), 4u);
  for (const SceneVertex& v : result.vertices) {
    EXPECT_NEAR(v.z, 128.0f + (64.0f - 128.0f) * 0.00048828125f, 1e-4f);
    const float x = std::round(v.x);  // clipped at 120 or 136
    EXPECT_NEAR(v.x, x + (128 - x) / 2048, 1e-4f);
  }
}

TEST(DecalGeometry, FacingLimitIs60Degrees) {
  const FloorAndWall world;
  const ObjectMeshTable meshes = object_mesh_table(world.map.lam);
  const Vec3 centre{128, 128, 128};
  struct Case {
    float normal_z;
    bool decorated;
  };
  // The floor's unit normal is (0, 0, -1): C · n = -C.z.
  for (const Case c : {Case{-0.5f, true}, Case{-0.49999997f, false}, Case{-1.0f, true}, Case{0.0f, false}}) {
    const float across = std::sqrt(1 - c.normal_z * c.normal_z);
    const Vec3 normal{across, 0, c.normal_z};
    const DecalFrame frame = make_decal_frame(centre, 8, {1, 0, 0}, {0, 1, 0}, normal, false);
    DecalClipScratch scratch;
    SceneVertexList vertices;
    SceneIndexList indices;
    EXPECT_TRUE(project_decal_on_polygon(world.map.polygons, meshes, FloorAndWall::kFloor, centre, normal,
                                         {128, 128, 64}, 153, frame, scratch, vertices, indices));
    EXPECT_EQ(!vertices.empty(), c.decorated) << c.normal_z;
  }
}

TEST(DecalGeometry, DecalMustLieWithin4UnitsOfThePlaneWhateverItsSize) {
  const FloorAndWall world;
  struct Case {
    float distance, size;
    bool decorated;
  };
  for (const Case c : {Case{3, 8, true}, Case{4, 8, true}, Case{5, 8, false}, Case{5, 200, false}}) {
    const Decal decal = wall_decal({c.distance, 128, 64}, c.size);
    const auto result = world.build(std::span(&decal, 1));
    bool on_wall = !result.vertices.empty();
    for (const SceneVertex& v : result.vertices) on_wall = on_wall && std::abs(unpulled(v, world.viewer)[0]) < 1e-3f;
    EXPECT_EQ(on_wall, c.decorated) << c.distance << " " << c.size;
  }
}

TEST(DecalGeometry, HiddenPolygonsAndPanesGetNoStaticDecalButMovingBoxesCoverAll) {
  FloorAndWall world;
  world.hidden = {1u << FloorAndWall::kFloor};
  const Decal on_floor = floor_decal({128, 128, 128}, 8);
  const Decal on_pane = floor_decal({32, 32, 100}, 4);
  EXPECT_TRUE(world.build(std::span(&on_floor, 1)).vertices.empty());
  EXPECT_TRUE(world.build(std::span(&on_pane, 1)).vertices.empty());

  // The room as a moving box, moved down by 10: the decal lies on the moved floor and pane.
  world.offsets = {{0, {0, 0, 10}}};
  Decal moved_floor = floor_decal({128, 128, 138}, 8);
  Decal moved_pane = floor_decal({32, 32, 110}, 4);
  moved_floor.moving_box = moved_pane.moving_box = 0;
  const auto floor_result = world.build(std::span(&moved_floor, 1));
  ASSERT_EQ(floor_result.vertices.size(), 4u);
  EXPECT_NEAR(unpulled(floor_result.vertices[0], world.viewer)[2], 138, 1e-3f);
  EXPECT_EQ(world.build(std::span(&moved_pane, 1)).vertices.size(), 4u);

  // An offset naming no box of the map, or an index past the offsets (the static map).
  world.offsets = {{99, {0, 0, 0}}};
  EXPECT_TRUE(world.build(std::span(&moved_floor, 1)).vertices.empty());
  world.hidden.clear();
  moved_floor.moving_box = 1;
  EXPECT_TRUE(world.build(std::span(&moved_floor, 1)).vertices.empty());  // nothing at z 138 in the static map
  EXPECT_EQ(world.build(std::span(&on_floor, 1)).vertices.size(), 4u);
}

TEST(DecalGeometry, PolygonWithoutAMeshIsDecoratedAsItsBareQuad) {
  const FloorAndWall world(0);
  const Decal decal = floor_decal({128, 128, 128}, 8);
  const auto result = world.build(std::span(&decal, 1));
  ASSERT_EQ(result.vertices.size(), 4u);
  for (const SceneVertex& v : result.vertices) expect_light(v, {48, 48, 48});
}

TEST(DecalGeometry, DecalOverACornerIsCutToTheFloor) {
  const FloorAndWall world;
  // Facing up, its square reaches past the corner at x 0, y 0; the walls do not face it.
  const Decal decal = floor_decal({2, 2, 127}, 8);
  const auto result = world.build(std::span(&decal, 1));
  ASSERT_EQ(result.vertices.size(), 4u);
  for (const SceneVertex& v : result.vertices) {
    const Vec3 p = unpulled(v, world.viewer);
    for (int axis = 0; axis < 2; ++axis) {
      EXPECT_GE(p[axis], -1e-3f);
      EXPECT_LE(p[axis], 10 + 1e-3f);
    }
  }
}

TEST(DecalGeometry, AppendingStopsAtTheVertexLimit) {
  const FloorAndWall world;
  const Decal decals[] = {floor_decal({128, 128, 128}, 8), floor_decal({64, 64, 128}, 8)};
  EXPECT_EQ(world.build(decals, kSceneVertexLimit - 8).vertices.size(), 8u);
  EXPECT_EQ(world.build(decals, kSceneVertexLimit - 7).vertices.size(), 4u);
  EXPECT_EQ(world.build(decals, kSceneVertexLimit - 3).vertices.size(), 0u);
}

TEST(DecalClip, APassEndsAtTwelveVertices) {
  std::vector<DecalClipVertex> input;
  for (int i = 0; i < 14; ++i) input.push_back({{static_cast<float>(i), 0, 0}, {1, 2, 3}});
  DecalClipBuffer output;
  EXPECT_EQ(clip_decal_against_plane({{1, 0, 0}, 100}, input, output), 12u);
  EXPECT_EQ(output[11].position[0], 11.0f);
}

TEST(DecalClip, IntersectionsInterpolatePositionAndLight) {
  // A square from x -1 to 3 against x ≥ 0: the two crossings lie at x 0 with light halfway...
  const std::vector<DecalClipVertex> square = {
      {{-1, 0, 0}, {0, 0, 0}}, {{3, 0, 0}, {4, 40, 0}}, {{3, 1, 0}, {4, 40, 0}}, {{-1, 1, 0}, {0, 0, 0}}};
  DecalClipBuffer output;
  ASSERT_EQ(clip_decal_against_plane({{1, 0, 0}, 0}, square, output), 4u);
  EXPECT_EQ(output[0].position, (Vec3{0, 0, 0}));
  EXPECT_EQ(output[0].light, (Vec3{1, 10, 0}));
  EXPECT_EQ(output[1].position, (Vec3{3, 0, 0}));
  EXPECT_EQ(output[3].position, (Vec3{0, 1, 0}));
  // ...and a vertex exactly on the plane is kept once.
  const std::vector<DecalClipVertex> touching = {{{0, 0, 0}, {}}, {{2, 0, 0}, {}}, {{2, 1, 0}, {}}};
  EXPECT_EQ(clip_decal_against_plane({{1, 0, 0}, 0}, touching, output), 3u);
}

TEST(DecalClip, HexagonCutBySquareCornersKeepsAtMostTenVertices) {
  const Vec3 centre{0, 0, 0};
  DecalClipScratch scratch;
  for (int k = 0; k < 6; ++k) {
    const float angle = static_cast<float>(k) * kPi / 3;
    scratch.first[k] = {{10 * std::cos(angle), 10 * std::sin(angle), 0}, {255, 255, 255}};
  }
  const DecalFrame frame = make_decal_frame(centre, 7.5f, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, false);
  SceneVertexList vertices;
  SceneIndexList indices;
  ASSERT_TRUE(clip_decal_polygon(frame, scratch, 6, vertices, indices, 151));
  EXPECT_GE(vertices.size(), 8u);
  EXPECT_LE(vertices.size(), 10u);
  EXPECT_EQ(indices.size(), 3 * (vertices.size() - 2));
  for (const SceneVertex& v : vertices) {
    EXPECT_LE(std::abs(v.x), 7.5f + 1e-4f);
    EXPECT_LE(std::abs(v.y), 7.5f + 1e-4f);
  }
}

}  // namespace
}  // namespace vb
