/*
 * Tests map tubes. decode_map_tube reads the fixed-size record into a MapTube. append_map_tube
 * adds the eight corners as vertices offset by the centre and coloured from the two colours, plus
 * 24 side-triangle indices, or adds nothing when the vertex list lacks room.
 */
#include "scene/map_tube.h"

#include <gtest/gtest.h>

#include "common/little_endian.h"
#include "scene/vertex_budget.h"

namespace vb {
namespace {

// Corner k lies at (−100 + k, 0, 50), so with the centre added corner 0 becomes (0, 0, −50).
MapTube sample_tube() {
  MapTube tube;
  tube.state = 1;
  tube.centre = {100, 0, -100};
  tube.colour_a = 0xAAFF0000u;  // red, with a top byte that is ignored
  tube.colour_b = 0x000000FFu;  // blue
  for (std::size_t k = 0; k < 8; ++k) {
    tube.corners[k] = {static_cast<std::int16_t>(-100 + static_cast<int>(k)), 0, 50};
  }
  return tube;
}

// Byte offsets: state 0, centre x 4 and z 12, half-size z 24, colours 28 and 32, and corners from
// 64 at 6 bytes each, so corner 7's z is at 64 + 42 + 4.
TEST(MapTube, DecodesItsRecord) {
  RecordBytes<kMapTubeSize> record{};
  store_u32le(record.data(), 3);
  store_u32le(record.data() + 4, static_cast<std::uint32_t>(-7));
  store_u32le(record.data() + 12, 9);
  store_u32le(record.data() + 24, 11);
  store_u32le(record.data() + 28, 0x00123456u);
  store_u32le(record.data() + 32, 0x00654321u);
  store_u16le(record.data() + 64, static_cast<std::uint16_t>(-5));
  store_u16le(record.data() + 64 + 6 * 7 + 4, 300);
  const MapTube tube = decode_map_tube(record);
  EXPECT_EQ(tube.state, 3);
  EXPECT_EQ(tube.centre, (std::array<std::int32_t, 3>{-7, 0, 9}));
  EXPECT_EQ(tube.half_size, (std::array<std::int32_t, 3>{0, 0, 11}));
  EXPECT_EQ(tube.colour_a, 0x00123456u);
  EXPECT_EQ(tube.colour_b, 0x00654321u);
  EXPECT_EQ(tube.corners[0][0], -5);
  EXPECT_EQ(tube.corners[7][2], 300);
}

TEST(MapTube, AppendsEightVerticesAndTheSideTriangles) {
  SceneVertexList vertices(10);
  SceneIndexList indices;
  append_map_tube(sample_tube(), vertices, indices);
  ASSERT_EQ(vertices.size(), 18u);
  // Indices are offset by the 10 vertices already in the list: four sides of two triangles each.
  EXPECT_EQ(indices, (SceneIndexList{11, 10, 14, 15, 11, 14, 13, 12, 16, 17, 13, 16,
                                     12, 11, 15, 12, 15, 16, 10, 13, 17, 10, 17, 14}));
  const SceneVertex& first = vertices[10];
  EXPECT_EQ(first.x, 0.0f);
  EXPECT_EQ(first.z, -50.0f);
  for (std::size_t k = 0; k < 8; ++k) {
    const SceneVertex& v = vertices[10 + k];
    // The first four corners take colour_a and the rest colour_b; alpha is always 255 and the top
    // colour byte plays no part.
    const std::array<std::uint8_t, 4> light = k < 4 ? std::array<std::uint8_t, 4>{255, 0, 0, 255}
                                                    : std::array<std::uint8_t, 4>{0, 0, 255, 255};
    EXPECT_EQ((std::array{v.light_red, v.light_green, v.light_blue, v.light_alpha}), light) << k;
    EXPECT_EQ(v.u, k < 4 ? 0.0078125f : 0.4921875f) << k;
    EXPECT_EQ(v.v, k % 2 == 0 ? 0.0078125f : 0.4921875f) << k;
    EXPECT_EQ(v.layer, 152.0f);
  }
}

TEST(MapTube, CoincidentCornersStillAppendEverything) {
  MapTube tube = sample_tube();
  tube.corners.fill({1, 2, 3});
  SceneVertexList vertices;
  SceneIndexList indices;
  append_map_tube(tube, vertices, indices);
  EXPECT_EQ(vertices.size(), 8u);
  EXPECT_EQ(indices.size(), 24u);
}

TEST(MapTube, NotAppendedWhenTheListHasNoRoomForAllEight) {
  // Starting at the limit less 8 fits exactly; with one more vertex already in the list, neither
  // vertices nor indices are added.
  for (const std::size_t start : {kSceneVertexLimit - 8, kSceneVertexLimit - 7}) {
    SceneVertexList vertices(start);
    SceneIndexList indices;
    append_map_tube(sample_tube(), vertices, indices);
    const bool fits = start + 8 <= kSceneVertexLimit;
    EXPECT_EQ(vertices.size(), fits ? start + 8 : start);
    EXPECT_EQ(indices.size(), fits ? 24u : 0u);
  }
}

}  // namespace
}  // namespace vb
