/*
 * Runs single phases of the software pass through the phase harness and checks what they add to
 * the frame statistics and the translucent mesh lists. Decals are counted according to the
 * setting, and particles are collected as quads after whatever the lists already hold. An empty
 * particle tree adds nothing. Grid boxes come from tube records only when the record's first field
 * is positive and the box lies in view.
 */
#include <gtest/gtest.h>

#include "common/little_endian.h"
#include "pass_harness.h"
#include "scene/map_tube.h"

namespace vb {
namespace {

TEST(Effects, DecalsAreCountedAllWhenEnabledAndNoneWhenNot) {
  for (const bool enabled : {true, false}) {
    test::PhaseHarness harness;
    harness.settings.r_decals_enabled = enabled;
    harness.frame.decals.resize(3);
    harness.run(detail::draw_effects);
    EXPECT_EQ(harness.statistics.decals, enabled ? 3u : 0u);
  }
}

TEST(Effects, ParticlesAreCollectedInTexelsAndFacingTheEye) {
  test::PhaseHarness harness;
  harness.settings.r_decals_enabled = false;
  // Seen from below and from above: both squares must face the eye after collection.
  harness.frame.particles = {ParticleSprite{{0, 100, 40}, 8, 1}, ParticleSprite{{0, 100, -40}, 8, 1}};
  MeshLists& lists = harness.scratch.lists.translucent_lists;
  // A vertex already in the list must stay first and untouched, so the two particles' 4 + 4
  // vertices follow it: 9 in all, with 2 × 6 indices.
  lists.vertices.push_back(test::light_vertex(0, 0, 0, 1, 2, 3));  // collected earlier: kept as is
  lists.vertices.back().u = 0.5f;
  harness.run(detail::draw_effects);
  ASSERT_EQ(lists.vertices.size(), 9u);
  ASSERT_EQ(lists.indices.size(), 12u);
  EXPECT_EQ(lists.vertices[0].u, 0.5f);
  for (std::size_t i = 1; i < 9; ++i) {
    EXPECT_GE(lists.vertices[i].u, 0.0f);
    EXPECT_LE(lists.vertices[i].u, 128.0f);
  }
  for (std::size_t t = 0; t < 12; t += 3) {
    const SceneVertex& a = lists.vertices[lists.indices[t]];
    const SceneVertex& b = lists.vertices[lists.indices[t + 1]];
    const SceneVertex& c = lists.vertices[lists.indices[t + 2]];
    // The cross product of two edges gives the triangle's normal in winding order; a non-negative
    // dot with the vector from a to the eye at the origin means the face turns toward the eye.
    const Vec3 n = vector_math::cross(Vec3{b.x - a.x, b.y - a.y, b.z - a.z}, Vec3{c.x - b.x, c.y - b.y, c.z - b.z});
    EXPECT_GE(vector_math::dot(n, Vec3{-a.x, -a.y, -a.z}), 0.0f) << t;
  }
}

TEST(Effects, NoSnowFromAnEmptyParticleTree) {
  test::PhaseHarness harness;
  // Precipitation is switched on, yet with the harness's empty particle tree the phase must add no
  // vertices.
  harness.map.record.precipitation = 1;
  harness.run(detail::draw_effects);
  EXPECT_TRUE(harness.scratch.lists.translucent_lists.vertices.empty());
}

}  // namespace
}  // namespace vb

namespace vb {
namespace {

// Builds a tube record: the state at byte 0, the centre at bytes 4 to 15 and a half size of 20 per
// axis at bytes 16 to 27, all 32-bit little-endian, then from byte 64 eight corners of three
// 16-bit offsets each.
RecordBytes<kMapTubeSize> grid_record(std::int32_t state, std::array<std::int32_t, 3> centre) {
  RecordBytes<kMapTubeSize> record{};
  store_u32le(record.data(), static_cast<std::uint32_t>(state));
  for (int axis = 0; axis < 3; ++axis) {
    store_u32le(record.data() + 4 + 4 * axis, static_cast<std::uint32_t>(centre[axis]));
    store_u32le(record.data() + 16 + 4 * axis, 20);  // half size
  }
  for (std::size_t corner = 0; corner < 8; ++corner) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      // Bit k of the corner number picks the sign on axis k, so corner 5 (binary 101) lies at +20,
      // -20, +20.
      const int sign = ((corner >> axis) & 1) != 0 ? 1 : -1;
      store_u16le(record.data() + 64 + 6 * corner + 2 * axis, static_cast<std::uint16_t>(sign * 20));
    }
  }
  return record;
}

TEST(GridBoxes, CollectedWhenDrawnAndInView) {
  const struct {
    const char* what;
    std::int32_t state;
    std::array<std::int32_t, 3> centre;
    std::size_t vertices;
  } cases[] = {
      {"in view", 1, {0, 100, 0}, 8},
      {"first field 0", 0, {0, 100, 0}, 0},
      {"first field negative", -5, {0, 100, 0}, 0},
      {"behind the camera", 1, {0, -100, 0}, 0},
  };
  for (const auto& c : cases) {
    test::PhaseHarness harness;
    auto polygons = std::make_shared<ZmapAnt>();
    polygons->grid_records = {grid_record(c.state, c.centre)};
    harness.map.map_polygons = polygons;
    harness.run(detail::draw_moved_objects_and_grid_boxes);
    const MeshLists& lists = harness.scratch.lists.translucent_lists;
    EXPECT_EQ(lists.vertices.size(), c.vertices) << c.what;
    EXPECT_EQ(lists.indices.size(), c.vertices * 3) << c.what;
    for (const SceneVertex& v : lists.vertices) EXPECT_GE(v.u, 0.0f) << c.what;  // in texels from 0 on
  }
}

}  // namespace
}  // namespace vb
