/*
 * Builds GL map geometry from small synthetic maps and checks how polygons are sorted into draw
 * runs. It covers which kinds stay out of an object's static range while still setting its flags,
 * and how animated variants offset texture coordinates and array layers. It also checks that a
 * range too large for 16-bit indices is split into pieces, each with its own base vertex.
 */
#include <gtest/gtest.h>

#include <set>

#include "opengl/gl_map_data.h"
#include "support/scene_map.h"

namespace vb {
namespace {

using test::Facing;

// One room box (kind 'R') whose six polygons take the kinds below; every polygon but the last
// has a lit mesh of its own corners, so the last is lit from the light grid.
struct GeometryScene {
  test::SceneMap map;
  std::vector<AmbientColourGrid> grids;
  TextureFlagBits flagged;
  GlMapGeometrySources sources;

  // Polygons 0 to 5 of the room take the six kinds in order. Clearing polygon 5's lit mesh makes
  // the last kind take its light from the ambient grid, with one empty grid per map object.
  explicit GeometryScene(const std::array<std::uint16_t, 6>& kinds) {
    test::LevelBuilder level;
    level.room({0, 0, 0}, {256, 256, 128});
    map = test::scene_map(level, 0x102030);
    for (std::size_t p = 0; p < 6; ++p) map.polygons[p].texture = kinds[p];
    map.lam.meshes[5] = LitMeshEntry{};
    grids.assign(map.boxes.size(), AmbientColourGrid{});
    // Bit 7 of the first word flags texture 7, the kind placed third in the first test.
    flagged.words = {1u << 7};  // texture 7 is breakable
    sources.map_objects = map.boxes;
    sources.polygons = map.polygons;
    sources.lit_meshes = &map.lam;
    sources.grids = grids;
    sources.object_tree = &map.box_tree;
    sources.detail_textures = &flagged;
    // The layer bases are distinct, so each animated run's layer shows which base it took.
    sources.layers = TextureSetNumbers{.ping_pong_base = 60, .sky = 70, .four_frame = 40, .mirror = 80};
  }
};

TEST(GlMapGeometry, StaticRangesLeaveOutSpecialAndFlaggedPolygonsButKeepTheirFlags) {
  GeometryScene scene({5, 1036, 7, 1013, 1003, 9});
  const GlMapGeometry g = build_gl_map_geometry(scene.sources);
  ASSERT_EQ(g.submodel_ranges.size(), 1u);
  const SubmodelDrawRange& range = g.submodel_ranges[0];
  // Kind 5's mesh and kind 9's lit quad: two triangles each.
  EXPECT_EQ(range.run.index_count, 12u);
  ASSERT_EQ(range.run.piece_count, 1u);
  // The mirror kind and the flagged texture 7 add no indices to the range, yet still set its
  // flags.
  EXPECT_TRUE(range.has_mirror);
  EXPECT_TRUE(range.has_breakable);
  EXPECT_FALSE(range.has_billboards);
  EXPECT_FALSE(range.has_animated);
  const GlDrawPiece& piece = g.pieces[range.run.first_piece];
  std::set<float> layers;
  for (std::uint32_t i = 0; i < piece.index_count; ++i) {
    const std::uint16_t index = g.indices[piece.first_index + i];
    // The range holds two quads of four vertices each, so every index stays below 8.
    ASSERT_LT(piece.first_vertex + index, 8u);
    layers.insert(g.vertices[piece.first_vertex + index].layer);
  }
  EXPECT_EQ(layers, (std::set<float>{5, 9}));
  // The mesh keeps its packed light; the lit quad is opaque with its light from the grid.
  EXPECT_EQ(g.vertices[0].light_red, 0x10);
  EXPECT_EQ(g.vertices[0].light_blue, 0x30);
  EXPECT_EQ(g.vertices[4].light_alpha, 255);
}

TEST(GlMapGeometry, AnimatedVariantsShiftTheirTextureAndLayer) {
  GeometryScene scene({1013, 1003, 1, 1, 1, 1});
  const GlMapGeometry g = build_gl_map_geometry(scene.sources);
  const auto first_vertex = [&](const GlPieceRun& run) -> const SceneVertex& {
    return g.vertices[g.pieces[run.first_piece].first_vertex];
  };
  const SceneVertex& base4 = first_vertex(g.animated_4[0]);
  // The four frames are the 2 x 2 quadrants of layer 40: bit 0 of the frame shifts u by 0.5 and
  // bit 1 shifts v. For example, frame 3 lies at (+0.5, +0.5).
  for (std::uint32_t i = 0; i < 4; ++i) {
    ASSERT_EQ(g.animated_4[i].index_count, 6u);
    const SceneVertex& v = first_vertex(g.animated_4[i]);
    EXPECT_FLOAT_EQ(v.layer, 40);
    EXPECT_FLOAT_EQ(v.u - base4.u, 0.5f * static_cast<float>(i & 1)) << i;
    EXPECT_FLOAT_EQ(v.v - base4.v, 0.5f * static_cast<float>(i >> 1)) << i;
  }
  const SceneVertex& base8 = first_vertex(g.animated_8[0]);
  const std::array<float, 8> layer_step{0, 1, 0, 1, 2, 3, 2, 3};
  const std::array<float, 8> shift_v{0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f};
  // The eight frames step through layers 60 to 63, with v shifted by 0.5 in frames 2, 3, 6 and 7
  // and u never shifted. For example, frame 5 takes layer 61 with no shift.
  for (std::uint32_t i = 0; i < 8; ++i) {
    ASSERT_EQ(g.animated_8[i].index_count, 6u);
    const SceneVertex& v = first_vertex(g.animated_8[i]);
    EXPECT_FLOAT_EQ(v.layer, 60 + layer_step[i]) << i;
    EXPECT_FLOAT_EQ(v.u, base8.u) << i;
    EXPECT_FLOAT_EQ(v.v - base8.v, shift_v[i]) << i;
  }
}

TEST(GlMapGeometry, ARangePastWhatSixteenBitIndicesReachIsSplitNeverWrapped) {
  // One map object with 16,400 meshed quads: 65,600 vertices.
  constexpr std::uint32_t kQuads = 16400;
  test::SceneMap map;
  MapObject object;
  object.box.half_extent = {4096, 4096, 4096};
  object.kind = kMapObjectKindRoom;
  object.polygon_count = kQuads;
  map.boxes = {object};
  for (std::uint32_t q = 0; q < kQuads; ++q) {
    MapPolygon polygon;
    polygon.texture = 3;
    // The quads lie on a grid 128 wide, so the corner coordinates stay small (y reaches only 129)
    // and fit in int16.
    const auto x = static_cast<std::int16_t>(q % 128);
    const auto y = static_cast<std::int16_t>(q / 128);
    polygon.vertices = {{{x, y, 0}, {static_cast<std::int16_t>(x + 1), y, 0},
                         {static_cast<std::int16_t>(x + 1), static_cast<std::int16_t>(y + 1), 0},
                         {x, static_cast<std::int16_t>(y + 1), 0}}};
    map.polygons.push_back(polygon);
  }
  for (std::uint32_t q = 0; q < kQuads; ++q) test::add_polygon_lit_mesh(map.lam, map.polygons, q, 0x808080);
  std::vector<AmbientColourGrid> grids(1);
  TextureFlagBits flagged;
  GlMapGeometrySources sources;
  sources.map_objects = map.boxes;
  sources.polygons = map.polygons;
  sources.lit_meshes = &map.lam;
  sources.grids = grids;
  sources.object_tree = &map.box_tree;
  sources.detail_textures = &flagged;
  const GlMapGeometry g = build_gl_map_geometry(sources);
  const GlPieceRun& run = g.submodel_ranges[0].run;
  ASSERT_EQ(run.piece_count, 2u);
  EXPECT_EQ(run.index_count, 6 * kQuads);
  std::uint32_t sum = 0;
  for (std::uint32_t p = run.first_piece; p < run.first_piece + run.piece_count; ++p) {
    const GlDrawPiece& piece = g.pieces[p];
    sum += piece.index_count;
    for (std::uint32_t i = 0; i < piece.index_count; ++i) {
      // Each index names a vertex of its own quad: no index wrapped back to the piece's start.
      const std::uint32_t vertex = piece.first_vertex + g.indices[piece.first_index + i];
      // Positions are checked globally: each quad has six indices and four vertices in order, so
      // vertex / 4 matches quad only if the second piece starts at a quad boundary with its own
      // base vertex.
      const std::uint32_t quad = (piece.first_index + i) / 6;
      ASSERT_EQ(vertex / 4, quad) << "piece " << p << " index " << i;
    }
  }
  EXPECT_EQ(sum, run.index_count);
}

}  // namespace
}  // namespace vb
