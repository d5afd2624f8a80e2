/*
 * Checks the translucent stream: distance fog and fog-box densities written into vertex fog bytes,
 * the collection of particle quads and room panes, and the choice of visible room submodels. Fog
 * boxes are measured along the ray from the camera to each vertex, using the box itself when it is
 * flat and otherwise the ellipsoid it holds. Collection reads everything from a TranslucentSources
 * record and fills the vertex and index lists.
 */
#include "opengl/gl_translucent_stream.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game_files/level_builder.h"
#include "scene/special_polygons.h"

namespace vb {
namespace {

// The byte rises to 255 by distance 98304, holds there, then falls to 0 at 196608, twice that
// distance, and stays 0 beyond.
TEST(TranslucentFogTest, DistanceFogByte) {
  struct Case {
    float distance;
    std::uint8_t byte;
  };
  const Case cases[] = {
      {0, 0},
      {3072, 162},  // 255 × (1 − (1 − 1/32)^32), truncated
      {98304, 255},
      {150000, 255},
      {190000, 227},  // past twice the reach the fog thins out again
      {196000, 45},
      {196608, 0},
      {1.0e9f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    EXPECT_EQ(distance_fog_byte(c.distance), c.byte);
  }
}

// Box space scales each half extent to 1, so crossing the flat box's 200-unit width counts as 2
// and going from its side to the centre counts as 1. In the cube, a ray at y = z = 95 is 0.95 ×
// sqrt 2 ≈ 1.34 from the axis, which is outside the unit sphere though inside the cube.
TEST(TranslucentFogTest, LocalFogDensityIsTheRaysShareInsideTheBox) {
  // A flat box (200 × 200 × 40): box-shaped fog, density 0.5 per box-space unit.
  const Box3 flat{-100, -100, -20, 100, 100, 20};
  // A cube: the ellipsoid it holds, density 0.3 × chord per unit.
  const Box3 cube{-100, -100, -100, 100, 100, 100};
  struct Case {
    const char* name;
    const Box3* box;
    Vec3 camera;
    Vec3 position;
    float density;
  };
  const Case cases[] = {
      {"flat: vertex outside, ray misses", &flat, {0, 0, -500}, {300, 0, -500}, 0},
      {"flat: vertex behind the box", &flat, {-300, 0, 0}, {300, 0, 0}, 0.5f * 2.0f},
      {"flat: vertex inside, camera outside", &flat, {-300, 0, 0}, {0, 0, 0}, 0.5f * 1.0f},
      {"flat: vertex in front of the box", &flat, {-300, 0, 0}, {-200, 0, 0}, 0},
      {"flat: camera inside", &flat, {0, 0, 0}, {50, 0, 0}, 0.5f * 0.5f},
      {"flat: vertex at the camera", &flat, {10, 0, 0}, {10, 0, 0}, 0},
      {"cube: through the middle", &cube, {-300, 0, 0}, {300, 0, 0}, 0.3f * 2.0f * 2.0f},
      {"cube: past the sphere's edge", &cube, {-300, 95, 95}, {300, 95, 95}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(local_fog_density(*c.box, c.camera, c.position), c.density, 1e-5f);
  }
}

TEST(TranslucentFogTest, FogBoxesChoseTheirShapeByFlatness) {
  // 100 × 100 × 40 is flat (100 > 80); 100 × 100 × 60 is not: a ray near the box's edge
  // crosses the box but misses the ellipsoid.
  const Vec3 camera{-200, 49, 19};
  const Vec3 position{200, 49, 19};
  EXPECT_GT(local_fog_density(Box3{-50, -50, -20, 50, 50, 20}, camera, position), 0.0f);
  EXPECT_EQ(local_fog_density(Box3{-50, -50, -30, 50, 50, 30}, camera, position), 0.0f);
}

TEST(TranslucentFogTest, FogBytesFollowTheSwitchesAndAccumulateOverBoxes) {
  SceneVertexList vertices(2);
  vertices[0].x = 3072;
  vertices[0].fog_density = 7;
  vertices[0].additive_fog_density = 9;
  vertices[1].x = -300;
  vertices[1].fog_density = 7;
  vertices[1].additive_fog_density = 9;
  const Vec3 camera{0, 0, 0};

  SceneVertexList untouched = vertices;
  // With fog switched off, the bytes stay as they were.
  apply_translucent_fog(untouched, camera, false, {});
  EXPECT_EQ(untouched[0].fog_density, 7);
  EXPECT_EQ(untouched[0].additive_fog_density, 9);

  // The two boxes are identical, and each would add 255 alone, so the sum is held at 255.
  const std::vector<FogVolumeBox> boxes{{-250, -100, -20, -150, 100, 20}, {-250, -100, -20, -150, 100, 20}};
  apply_translucent_fog(vertices, camera, true, boxes);
  // 3072 units away gives the 162 from the distance table.
  EXPECT_EQ(vertices[0].fog_density, 162);
  EXPECT_EQ(vertices[0].additive_fog_density, 0);  // outside every box
  // Through a flat box 100 units deep (box-space 2): 0.5 × 2 × 255 each, clamped at 255.
  EXPECT_EQ(vertices[1].additive_fog_density, 255);
}

// Three particles give 12 vertices and 18 indices, four and six apiece, and none counts as a
// visible billboard.
TEST(TranslucentCollectionTest, ParticlesAndSpritesWithoutMapData) {
  const std::vector<ParticleSprite> particles(3);
  const GlFrustumPlanes planes{};
  TranslucentSources sources;
  sources.clip_planes = &planes;
  sources.particles = particles;
  sources.rain_snow_enabled = true;
  sources.precipitation_kind = 1;  // no tree: nothing
  SceneVertexList vertices;
  SceneIndexList indices;
  FrameStatistics statistics;
  collect_translucent_geometry(sources, vertices, indices, statistics);
  EXPECT_EQ(vertices.size(), 12u);
  EXPECT_EQ(indices.size(), 18u);
  EXPECT_EQ(statistics.visible_billboards, 0u);
}

}  // namespace
}  // namespace vb

namespace vb {
namespace {

// visible_room_submodels replaces the output, so the 99 is gone. For each visible room it lists
// the room and the objects it heads, leaving out kind 'D' and stopping at the end of the object
// list. Visibility is read by room index: rooms 0 and 4 are visible and give 0, 1, 4 and 5.
TEST(VisibleRoomSubmodelsTest, DrawnKindsOfVisibleRoomsInOrder) {
  // Rooms: 0 (heads 1, 2), 3 alone, 4 (heads 5 past the list's end); object 6 does not exist.
  std::vector<MapObject> objects(6);
  const std::int32_t groups[] = {2, -1, -1, 0, 5, -1};
  const std::uint8_t kinds[] = {'R', 0, 'D', 'R', 0, 'R'};
  for (std::size_t i = 0; i < objects.size(); ++i) {
    objects[i].group_count = groups[i];
    objects[i].kind = kinds[i];
  }
  ClusterVisibility visibility;
  std::vector<std::uint32_t> out{99};
  visibility.cluster_visible = {1, 1, 1, 0, 1, 1};
  visible_room_submodels(objects, visibility, out);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{0, 1, 4, 5}));

  visibility.cluster_visible = {0, 1, 1, 1};  // a record shorter than the list: the rest unseen
  visible_room_submodels(objects, visibility, out);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{3}));
}

}  // namespace
}  // namespace vb

namespace vb {
namespace {

// The builder makes object 0 with one pane. Submodel 0 is visible and object 0 is moved by (1, 2,
// 3), so the pane is emitted once in place and once displaced, while the offset naming object 99
// adds nothing.
TEST(TranslucentCollectionTest, RoomPanesOfVisibleSubmodelsAndMovedObjectsWithTheirDisplacement) {
  test::LevelBuilder level;
  level.begin_object({0, 0, 0}, {64, 64, 64});
  level.add_rectangle({0, 0, 64}, {64, 64, 64}, test::Facing::up, kPaneKind);
  const std::vector<MapPolygon> polygons = level.polygons();
  const std::vector<MapObject> objects = level.objects();
  MaterialBlock texture_set;
  texture_set.material_kinds = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
  const std::vector<std::uint32_t> visible{0};
  const std::vector<MapObjectOffset> offsets{{0, {1, 2, 3}}, {99, {5, 5, 5}}};  // 99 names no object

  TranslucentSources sources;
  sources.texture_set = &texture_set;
  sources.visible_submodels = visible;
  sources.map_objects = objects;
  sources.polygons = polygons;
  sources.object_offsets = offsets;
  SceneVertexList vertices;
  SceneIndexList indices;
  FrameStatistics statistics;
  collect_translucent_geometry(sources, vertices, indices, statistics);
  ASSERT_EQ(vertices.size(), 8u);  // the pane in place, then moved
  EXPECT_EQ(indices.size(), 12u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(vertices[4 + i].x, vertices[i].x + 1);
    EXPECT_EQ(vertices[4 + i].y, vertices[i].y + 2);
    EXPECT_EQ(vertices[4 + i].z, vertices[i].z + 3);
  }

  // A submodel whose range holds no panes is not searched for them; moved objects still are.
  const SceneVertex moved = vertices[4];
  // One default range for submodel 0, holding no panes.
  std::vector<SubmodelDrawRange> ranges(1);
  sources.submodel_ranges = ranges;
  vertices.clear();
  indices.clear();
  collect_translucent_geometry(sources, vertices, indices, statistics);
  ASSERT_EQ(vertices.size(), 4u);
  // The four remaining vertices are the displaced copy.
  EXPECT_EQ(vertices[0].z, moved.z);
}

}  // namespace
}  // namespace vb
