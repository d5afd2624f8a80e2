#include <gtest/gtest.h>

#include <cstring>

#include "game_files/lit_mesh_builder.h"
#include "software/detail/map_build.h"
#include "software/renderer_frame_steps.h"
#include "software/software_map_data.h"
#include "support/software_fixture.h"

namespace vb {
namespace {

using test::LevelBuilder;
using test::MapFileSet;

constexpr std::uint32_t kBlock = 7;

// A texture page whose texel of texture q at (x, y) is opaque with red = 40 q + 1, green = x,
// blue = y (so every texel tells where it came from).
Bytes marked_page() {
  return test::texture_page_file([](std::uint32_t q, std::uint32_t x, std::uint32_t y) {
    return 0xFF000000u | (40 * q + 1) << 16 | x << 8 | y;
  });
}

struct MapDataGame {
  test::SoftwareGame game;
  std::unique_ptr<SoftwareMapData> data;

  // One map (1) with the given pages (file names) and kinds, then loads it.
  void load(const MapFileSet& map, const std::vector<std::string>& pages,
            const std::vector<test::MaterialKindLine>& kinds = {}, std::uint32_t map_number = 1) {
    game.add_file("TXTAB.STD", test::material_block_text(kBlock, pages, kinds));
    game.add_file("IC.STD", std::string("set_kolor_swiatla 1 = 255 255 255\n"));
    game.ice_std += "etap 0\n";
    MapFileSet with_block = map;
    with_block.ice_lines = "tekstury = " + std::to_string(kBlock) + "\n" + map.ice_lines;
    game.add_map(1, with_block);
    game.finish();
    const RendererTables tables = load_renderer_tables(*game.loader);
    data = load_software_map_data(
        {*game.loader, *game.log, *tables.game_params, *tables.map_list, *tables.material_table}, map_number);
  }
};

// Room-kind object 0 over x 0..256 with one polygon of each listed kind (a wall at x = 16 k
// facing -x); polygons listed in `meshes` get a lit mesh of their corners with light 0x00112233.
MapFileSet kinds_map(const std::vector<std::uint16_t>& kinds, const std::vector<std::uint16_t>& meshes = {}) {
  LevelBuilder level;
  level.begin_object({0, 0, 0}, {256, 256, 256});
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const auto x = static_cast<std::int32_t>(16 * k + 8);
    level.add_rectangle({x, 0, 0}, {x, 128, 128}, test::Facing::minus_x, kinds[k]);
  }
  MapFileSet map = test::map_file_set(level);
  for (std::uint32_t p = 0; p < kinds.size(); ++p) {
    if (std::find(meshes.begin(), meshes.end(), kinds[p]) != meshes.end()) {
      test::add_polygon_lit_mesh(map.lam, map.zmap.polygons, p, 0x00112233u);
    }
  }
  return map;
}

TEST(SoftwareMapData, StaticRangesHoldOrdinaryPolygonsWithColoursInPixelOrder) {
  MapDataGame game;
  game.game.add_file("PAGE.BMP", marked_page());
  // A quad without mesh, a meshed polygon, and special kinds that add nothing static.
  game.load(kinds_map({1, 2, 1002, 1012, 1036, 1025, 1011}, {2}), {"PAGE.BMP"});
  ASSERT_NE(game.data, nullptr);
  const SoftwareMapData& data = *game.data;
  ASSERT_EQ(data.object_draws.size(), 1u);
  const MapObjectDraw& draw = data.object_draws[0];
  EXPECT_EQ(draw.static_range, (DrawRange{0, 8, 0, 12}));
  EXPECT_TRUE(draw.has_billboards);
  EXPECT_TRUE(draw.has_sky);
  EXPECT_TRUE(draw.has_mirror);
  EXPECT_TRUE(draw.has_detail_meshes);
  EXPECT_TRUE(draw.has_animated_objects);
  // The meshed polygon's vertices come second; their light 0x112233 is stored blue first.
  const SceneVertex& meshed = data.map_vertices[4];
  EXPECT_EQ(meshed.light_red, 0x33);
  EXPECT_EQ(meshed.light_green, 0x22);
  EXPECT_EQ(meshed.light_blue, 0x11);
  EXPECT_EQ(meshed.light_alpha, 0xFF);
  EXPECT_EQ(meshed.layer, 2.0f);
  // Indices count from the range's first vertex: the quad's two triangles, then the mesh's fan.
  const std::vector<std::uint16_t> indices(data.map_indices.begin(), data.map_indices.end());
  EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

TEST(SoftwareMapData, TextureCoordinatesBecomeTexelsWithinTheFirstRepeat) {
  MapDataGame game;
  MapFileSet map = kinds_map({1});
  // A mesh whose u runs from 3.2 to 4.7 repeats and v from -0.5 to 0.25.
  test::add_lit_mesh(map.lam, 0,
                     {{{0, 0, 0}, 3.2f, -0.5f, 0}, {{0, 128, 0}, 4.7f, -0.5f, 0}, {{0, 128, 128}, 4.7f, 0.25f, 0}},
                     {test::lit_fan({0, 1, 2})});
  game.load(map, {"PAGE.BMP"});
  ASSERT_NE(game.data, nullptr);
  const SceneVertexList& v = game.data->map_vertices;
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[0].u, 25.6f, 1e-3f);
  EXPECT_NEAR(v[1].u, 217.6f, 1e-3f);
  EXPECT_FLOAT_EQ(v[0].v, 64.0f);  // -0.5 in the repeat from -1
  EXPECT_FLOAT_EQ(v[2].v, 160.0f);
}

TEST(SoftwareMapData, QuadCornersAreLitFromTheLightGrid) {
  MapDataGame game;
  MapFileSet map = kinds_map({1});
  test::fill_light_grid(map, 0x00FF8000u);
  game.load(map, {"PAGE.BMP"});
  ASSERT_NE(game.data, nullptr);
  // Grid byte b adds b x 0.3333 / 255 to the constant term: 255 gives 84, 128 gives 42; the
  // stored colour is blue first.
  const SceneVertex& corner = game.data->map_vertices[0];
  EXPECT_EQ(corner.light_red, 0);     // blue
  EXPECT_EQ(corner.light_green, 42);  // green
  EXPECT_EQ(corner.light_blue, 84);   // red
}

TEST(SoftwareMapData, AnimationRangesTakeTheirFrameTexturesAndOffsets) {
  MapDataGame game;
  MapFileSet map = kinds_map({1003, 1013}, {1003, 1013});
  // Mesh texture coordinates 0 at every corner: after the frame's offset and normalising, v is
  // 128 x the offset's fraction.
  game.load(map, {"A.BMP", "B.BMP"}, {{"set_film_data", 4}, {"set_wentyl_data", 2}});
  ASSERT_NE(game.data, nullptr);
  const SoftwareMapData& data = *game.data;
  const MapObjectDraw& draw = data.object_draws[0];
  EXPECT_EQ(draw.static_range.index_count, 0u);
  const auto first_vertex = [&](const DrawRange& range) { return data.map_vertices[range.first_vertex]; };
  struct PingPong {
    std::uint32_t frame;
    float layer;
    float v;
  };
  for (const PingPong c : {PingPong{0, 4, 0}, PingPong{1, 5, 0}, PingPong{2, 4, 64}, PingPong{5, 7, 0},
                           PingPong{6, 6, 64}, PingPong{7, 7, 64}}) {
    ASSERT_EQ(draw.ping_pong[c.frame].vertex_count, 4u);
    EXPECT_EQ(first_vertex(draw.ping_pong[c.frame]).layer, c.layer) << c.frame;
    EXPECT_EQ(first_vertex(draw.ping_pong[c.frame]).v, c.v) << c.frame;
  }
  for (std::uint32_t k = 0; k < 4; ++k) {
    ASSERT_EQ(draw.four_frame[k].index_count, 6u);
    const SceneVertex v = first_vertex(draw.four_frame[k]);
    EXPECT_EQ(v.layer, 2.0f);
    EXPECT_EQ(v.u, 64.0f * (k % 2)) << k;
    EXPECT_EQ(v.v, 64.0f * (k / 2)) << k;
  }
}

TEST(SoftwareMapData, TexturePagesFillTheirSlotsAndMissingOnesStayZero) {
  MapDataGame game;
  game.game.add_file("PAGE.BMP", marked_page());
  game.game.add_file("SMALL.BMP", test::rgba_bmp_file(128, 128, [](std::uint32_t, std::uint32_t) { return 0xFFFFFFFFu; }));
  game.load(kinds_map({1}), {"PAGE.BMP", "GONE.BMP", "SMALL.BMP"});
  ASSERT_NE(game.data, nullptr);
  const SoftwareMapData& data = *game.data;
  EXPECT_EQ(data.texture_count, 4u * 3 + 16);
  EXPECT_EQ(data.map_textures.size(), data.texture_count + 1u);
  EXPECT_EQ(game.game.count("Failed to read texture file! Error: not_found!"), 1u);
  EXPECT_EQ(game.game.count("Unexpected texture size!"), 1u);
  // Texture q of page 0: top-left, top-right, bottom-left, bottom-right; texel (x, y) as painted,
  // its alpha from the page's material kinds (255 for plain textures).
  for (std::uint32_t q = 0; q < 4; ++q) {
    EXPECT_EQ(data.map_textures[q].texels[5 * 128 + 9], 0xFF000000u | (40 * q + 1) << 16 | 9 << 8 | 5) << q;
  }
  for (std::uint32_t t = 4; t < data.map_textures.size(); ++t) {
    const auto& texels = data.map_textures[t].texels;
    ASSERT_TRUE(std::all_of(texels.begin(), texels.end(), [](std::uint32_t x) { return x == 0; })) << t;
  }
}

TEST(SoftwareMapData, PagesThirtyOneAndThirtyTwoGiveTheDerivedTextures) {
  MapDataGame game;
  // Every page the same: texel colour from the quarter and the position.
  game.game.add_file("P.BMP", test::rgba_bmp_file(256, 256, [](std::uint32_t x, std::uint32_t y) {
    return 0xFF000000u | (x % 7) << 16 | (y % 11) << 8 | ((x + y) % 13);
  }));
  game.load(kinds_map({1}), std::vector<std::string>(33, "P.BMP"));
  ASSERT_NE(game.data, nullptr);
  const SoftwareMapData& data = *game.data;
  const std::uint32_t n = 33;
  const auto page = [](std::uint32_t x, std::uint32_t y) { return std::array<std::uint32_t, 3>{x % 7, y % 11, (x + y) % 13}; };
  // Group n: page 31's quarters with alpha 255 where a colour exceeds 2.
  for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{3u, 1u}, std::pair{100u, 77u}}) {
    const auto c = page(x, y);
    const std::uint32_t alpha = (c[0] > 2 || c[1] > 2 || c[2] > 2) ? 255 : 0;
    EXPECT_EQ(data.map_textures[4 * n].texels[y * 128 + x], alpha << 24 | c[0] << 16 | c[1] << 8 | c[2]);
    // Group n + 1: black with the brightest colour as alpha.
    EXPECT_EQ(data.map_textures[4 * n + 4].texels[y * 128 + x], std::max({c[0], c[1], c[2]}) << 24);
  }
  // Sky blocks: texture 4n + 8 + 4b + j shows the 64 x 64 block at column 64 j, row 192 b,
  // repeated; the lower row's blocks 1 to 3 take alpha from brightness (9 or more).
  for (const auto& [b, j] : {std::pair{0u, 0u}, std::pair{0u, 3u}, std::pair{1u, 0u}, std::pair{1u, 2u}}) {
    const MipTexture128& texture = data.map_textures[4 * n + 8 + 4 * b + j];
    for (const auto& [x, y] : {std::pair{5u, 6u}, std::pair{70u, 100u}}) {
      const auto c = page(64 * j + x % 64, 192 * b + y % 64);
      const bool bright = c[0] >= 9 || c[1] >= 9 || c[2] >= 9;
      // set_texture_page_alpha gives page 32 alpha 0.
      const std::uint32_t alpha = (b == 1 && j >= 1) ? (bright ? 255u : 0u) : 0u;
      EXPECT_EQ(texture.texels[y * 128 + x], alpha << 24 | c[0] << 16 | c[1] << 8 | c[2]) << b << j << x << y;
    }
  }
}

TEST(SoftwareMapData, ThirtyOnePagesLeaveTheDerivedTexturesZero) {
  MapDataGame game;
  game.game.add_file("P.BMP", marked_page());
  game.load(kinds_map({1}), std::vector<std::string>(31, "P.BMP"));
  ASSERT_NE(game.data, nullptr);
  ASSERT_EQ(game.data->texture_count, 140u);
  for (std::uint32_t t = 124; t < 140; ++t) {
    const auto& texels = game.data->map_textures[t].texels;
    ASSERT_TRUE(std::all_of(texels.begin(), texels.end(), [](std::uint32_t x) { return x == 0; })) << t;
  }
}

TEST(SoftwareMapData, CutQuartersTakeTheirRowsFromTheTopAndRebuildMips) {
  BmpImage page;
  page.width = page.height = 256;
  page.pixels.resize(256 * 256 * 4);
  for (std::uint32_t stored = 0; stored < 256; ++stored) {
    for (std::uint32_t x = 0; x < 256; ++x) {
      std::uint8_t* p = page.pixels.data() + (stored * 256 + x) * 4;
      p[0] = static_cast<std::uint8_t>(255 - stored);  // red: the row from the top
      p[1] = static_cast<std::uint8_t>(x);
      p[2] = 7;
      p[3] = 200;
    }
  }
  std::vector<MipTexture128> textures(8);
  cut_texture_page_quarters(page, 1, textures);
  // Texture 4 + 2h + s, texel (x, y): page column 128 s + x, row 128 h + y from the top.
  EXPECT_EQ(textures[4].texels[0], 200u << 24 | 0u << 16 | 0u << 8 | 7u);
  EXPECT_EQ(textures[5].texels[3 * 128 + 2], 200u << 24 | 3u << 16 | 130u << 8 | 7u);
  EXPECT_EQ(textures[6].texels[1 * 128 + 0], 200u << 24 | 129u << 16 | 0u << 8 | 7u);
  EXPECT_EQ(textures[7].texels[127 * 128 + 127], 200u << 24 | 255u << 16 | 255u << 8 | 7u);
  EXPECT_EQ(textures[0].texels[0], 0u);
  // Level 7 is the reduction chain's last texel: every level averages, so it is set.
  EXPECT_NE(textures[4].texels[MipLayout<128>::level_offset(7)], 0u);
}

TEST(SoftwareMapData, CausticsTableTakesTheWaterClustersTexturesOfTypeZeroObjects) {
  LevelBuilder level;
  level.begin_object({0, 0, 0}, {128, 128, 128}, 0);  // head, water
  level.add_rectangle({8, 0, 0}, {8, 64, 64}, test::Facing::minus_x, 2);
  level.add_rectangle({16, 0, 0}, {16, 64, 64}, test::Facing::minus_x, 2);
  level.add_rectangle({24, 0, 0}, {24, 64, 64}, test::Facing::minus_x, 1012);
  level.begin_object({0, 0, 0}, {128, 128, 128});  // follower of kind R: not tabulated
  level.add_rectangle({8, 0, 0}, {8, 64, 64}, test::Facing::minus_x, 3);
  level.begin_object({0, 0, 0}, {128, 128, 128}, 0);  // follower of kind 0
  level.add_rectangle({8, 0, 0}, {8, 64, 64}, test::Facing::minus_x, 5);
  level.begin_object({200, 0, 0}, {328, 128, 128}, 0);  // a dry cluster
  level.add_rectangle({208, 0, 0}, {208, 64, 64}, test::Facing::minus_x, 6);
  MapFileSet map = test::map_file_set(level);
  map.zvox.objects[0].group_count = 2;
  map.zvox.objects[0].area_kind = kCausticsAreaKind;
  map.zvox.objects[1].group_count = -1;
  map.zvox.objects[2].group_count = -1;
  MapDataGame game;
  game.load(map, {"A.BMP", "B.BMP"});
  ASSERT_NE(game.data, nullptr);
  const CausticsTextures& caustics = game.data->caustics;
  EXPECT_EQ(caustics.texture_numbers, (std::vector<std::uint32_t>{2, 5}));
  EXPECT_EQ(caustics.textures.size(), 2u);
  EXPECT_NE(caustics.find(5), nullptr);
  EXPECT_EQ(caustics.find(3), nullptr);
  EXPECT_EQ(caustics.find(6), nullptr);
  EXPECT_EQ(caustics.find(100000), nullptr);
}

TEST(SoftwareMapData, VerticesNamingAMissingTextureAreRedirectedAndReportedOnce) {
  LevelBuilder level;
  level.begin_object({0, 0, 0}, {256, 256, 256});
  level.add_rectangle({8, 0, 0}, {8, 64, 64}, test::Facing::minus_x, 500);  // no such texture
  level.add_rectangle({16, 0, 0}, {16, 64, 64}, test::Facing::minus_x, 600);
  MapFileSet map = test::map_file_set(level);
  MapDataGame game;
  game.load(map, {"A.BMP"});
  ASSERT_NE(game.data, nullptr);
  const SoftwareMapData& data = *game.data;
  for (const SceneVertex& v : data.map_vertices) EXPECT_EQ(v.layer, static_cast<float>(data.texture_count));
  const auto& substitute = data.map_textures.back().texels;
  EXPECT_TRUE(std::all_of(substitute.begin(), substitute.end(), [](std::uint32_t x) { return x == 0; }));
  EXPECT_EQ(game.game.count("Map 1: 8 vertices naming a missing texture drawn with an empty one."), 1u);
}

TEST(SoftwareMapData, RangesStopAtTheLimitOfSixteenBitIndices) {
  MapFileSet map = kinds_map({1, 1, 1});
  // Two meshes of 40,000 vertices: the second would pass index 65,535 and is not begun; the
  // quad after it is not either (the range stops).
  for (std::uint32_t p = 0; p < 2; ++p) {
    std::vector<test::LitMeshVertex> vertices(40000, test::LitMeshVertex{{0, 0, 0}, 0, 0, 0x404040});
    test::add_lit_mesh(map.lam, p, vertices, {test::lit_fan({0, 1, 2})});
  }
  MapDataGame game;
  game.load(map, {"A.BMP"});
  ASSERT_NE(game.data, nullptr);
  EXPECT_EQ(game.data->object_draws[0].static_range.vertex_count, 40000u);
  EXPECT_EQ(game.game.count("Map 1: 1 drawing ranges stopped at 65536 vertices."), 1u);
}

}  // namespace
}  // namespace vb
