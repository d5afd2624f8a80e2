#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game_files/model_writer.h"
#include "opengl/display/gl_test_window.h"
#include "opengl/gl_world_renderer.h"
#include "software/render_support.h"
#include "software/room_scene.h"
#include "support/png_pictures.h"
#include "support_video/world_frame_drawing.h"

// The OpenGL world frame of a synthetic map: room A (tiled floor, brick walls, open sky, two
// crates, a mirror on its far side wall, a static light) and through the doorway room B, water
// lit by caustics with a local fog box; a dynamic light; a level mark; a blend colour. Drawn on
// Mesa's software rasterizer and compared with a reviewed picture, with the software back end's
// picture of the same description, and with the statistics the map's geometry gives.
// Run with VB_UPDATE_GOLDEN=1 to rewrite the picture on purpose.
namespace vb {
namespace {

using ::testing::Contains;

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 200;
constexpr std::uint16_t kMirrorKind = 1036;
constexpr std::uint32_t kMirrorTexture = 3;  // the crate texture stands in for the glass
// Mean absolute channel difference allowed between the two back ends' pictures (0..255).
constexpr double kMeanDifferenceToSoftware = 10;

std::string golden_path() { return std::string(VB_OPENGL_GOLDEN_DIR) + "/world_frame.png"; }

struct SceneCounts {
  std::uint32_t room_a_triangles = 0;  // drawn polygons of room A's group, two triangles each
  std::uint32_t room_b_triangles = 0;
  std::vector<std::uint32_t> object_triangles;  // per map object
};

// The room scene's map with a mirror panel in room A's group and a fog box in room B.
test::MapFileSet mirror_scene_map(SceneCounts& counts) {
  test::LevelBuilder level;
  const std::vector<test::LevelBuilder::Doorway> door_a{{.at_max_x = true, .y0 = 192, .y1 = 320, .z_top = 96}};
  const std::vector<test::LevelBuilder::Doorway> door_b{{.at_max_x = false, .y0 = 192, .y1 = 320, .z_top = 96}};
  level.room({0, 0, 0}, {512, 512, 256}, door_a, test::kBrickTexture);
  level.add_light({-96, 0, 64}, 1 << 3, 20);
  level.step({96, 320, 192}, {192, 416, 256});
  level.step({256, 64, 160}, {352, 160, 256});
  level.begin_object({300, 500, 40}, {480, 511, 200});
  level.add_rectangle({300, 508, 40}, {480, 508, 200}, test::Facing::minus_y, kMirrorKind);
  level.room({512, 0, 0}, {1024, 512, 256}, door_b, test::kBrickTexture);
  test::MapFileSet map = test::map_file_set(level);
  std::vector<MapObject>& objects = map.zvox.objects;
  objects[0].group_count = 3;
  for (std::size_t m = 1; m <= 3; ++m) objects[m].group_count = -1;
  objects[4].group_count = 0;
  objects[4].kind = 0;
  objects[4].area_kind = 1;
  map.zmap.polygons[objects[0].first_polygon].texture = test::kTileTexture;
  map.zmap.polygons[objects[0].first_polygon + 1].texture = test::kSkyPolygon;
  map.zmap.polygons[objects[4].first_polygon].texture = test::kWaterTexture;
  for (std::uint32_t m = 1; m <= 2; ++m) {
    for (std::int32_t i = 0; i < objects[m].polygon_count; ++i) {
      MapPolygon& polygon = map.zmap.polygons[objects[m].first_polygon + static_cast<std::uint32_t>(i)];
      polygon.texture = test::kCrateTexture;
      if (polygon.vertices[0][0] == polygon.vertices[2][0]) polygon.bytes_26[1] = 3;
    }
  }
  test::add_flat_lit_meshes(map, 0x00D0C8C0u);
  for (std::uint32_t m = 1; m <= 2; ++m) {
    for (std::int32_t i = 0; i < objects[m].polygon_count; ++i) {
      map.lam.meshes[objects[m].first_polygon + static_cast<std::uint32_t>(i)] = LitMeshEntry{};
    }
  }
  test::fill_light_grid(map, 0x00FFF0E0u);
  // The fog box: centre (768, 256, 200), half size (150, 150, 56): flat, so box-shaped fog.
  RecordBytes<40> fog{};
  const std::int32_t box[6] = {768, 256, 200, 150, 150, 56};
  for (int i = 0; i < 6; ++i) {
    for (int b = 0; b < 4; ++b) fog[4 * i + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(box[i]) >> (8 * b));
  }
  map.zvox.fog_records.push_back(fog);
  map.ice_lines =
      "tekstury = 1\nmodel_nieba = 3\nkolory_nieba = 200 150 100 255 230 200\nzamglenie_powietrze = 40 90 160\n";
  // Every polygon below kind 1000 of a drawn object is one two-triangle mesh or lit quad.
  for (std::size_t m = 0; m < objects.size(); ++m) {
    std::uint32_t triangles = 0;
    for (std::int32_t i = 0; i < objects[m].polygon_count; ++i) {
      if (map.zmap.polygons[objects[m].first_polygon + static_cast<std::uint32_t>(i)].texture < 1000) triangles += 2;
    }
    (m < 4 ? counts.room_a_triangles : counts.room_b_triangles) += triangles;
    counts.object_triangles.push_back(triangles);
  }
  return map;
}

void add_mirror_scene(test::SoftwareGame& game, SceneCounts& counts) {
  game.add_file("PAGE0.BMP", test::texture_page_file([](std::uint32_t q, std::uint32_t x, std::uint32_t y) {
    return test::room_texel(q, x, y);
  }));
  game.add_file("PAGE1.BMP", test::texture_page_file([](std::uint32_t q, std::uint32_t x, std::uint32_t y) {
    return test::room_texel(4 + q, x, y);
  }));
  game.add_file("IC.STD", std::string("set_kolor_swiatla 1 = 255 220 180\nset_kolor_swiatla 2 = 120 160 255\n"));
  game.add_file("TXTAB.STD",
                test::material_block_text(test::kRoomBlock, {"PAGE0.BMP", "PAGE1.BMP"},
                                          {{"set_niebo_data", test::kSkyTexture}, {"set_lustro_data", kMirrorTexture}}));
  game.ice_std += "etap 0\n";
  game.add_map(1, mirror_scene_map(counts));
}

FrameDescription mirror_scene_frame() {
  FrameDescription frame = test::room_scene_frame();
  frame.dynamic_lights = {DynamicLight{{420, 300, 200}, 900, 2}};
  frame.level_marks = {2};
  frame.blend_colour = {40, 60, 200, 80};
  return frame;
}

// The screenshot (bottom row first) as a binary PPM, top row first.
std::string screenshot_ppm(const RgbaImage& shot) {
  std::string text = "P6\n" + std::to_string(shot.width) + " " + std::to_string(shot.height) + "\n255\n";
  for (std::uint32_t row = shot.height; row-- > 0;) {
    for (std::uint32_t x = 0; x < shot.width; ++x) {
      const test::Rgba p = test::pixel_at(shot, x, row);
      text.append({static_cast<char>(p[0]), static_cast<char>(p[1]), static_cast<char>(p[2])});
    }
  }
  return text;
}

// The pixel bytes of a binary PPM of the frame's size (after its three header lines).
std::string ppm_pixels(const std::string& ppm) {
  std::size_t at = 0;
  for (int line = 0; line < 3 && at != std::string::npos; ++line) at = ppm.find('\n', at) + 1;
  return at == 0 || at > ppm.size() ? std::string() : ppm.substr(at);
}

struct GlWorldFrameFixture : ::testing::Test {
  test::SoftwareGame game;
  SceneCounts counts;
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();

  std::uint32_t held_map = 0;

  // Tests add their own files, then finish the game.
  void SetUp() override { add_mirror_scene(game, counts); }
  // As the host draws: the frame's map is handed over first when the renderer does not hold it.
  FrameStatistics draw_frame(GlWorldRenderer& renderer, const FrameDescription& frame) {
    return test::draw_world_frame(renderer, held_map, *game.loader, *game.log, frame);
  }
};

TEST_F(GlWorldFrameFixture, MirrorSceneMatchesTheReviewedPictureTheSoftwareFrameAndItsStatistics) {
  game.finish();
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{kWidth, kHeight});
  std::unique_ptr<GlWorldRenderer> renderer;
  const FrameDescription frame = mirror_scene_frame();
  FrameStatistics statistics;
  {
    test::CapturedStdout quiet;
    renderer = std::make_unique<GlWorldRenderer>(settings, game.loader, game.log, 1, PixelSize{kWidth, kHeight});
    statistics = draw_frame(*renderer, frame);
  }
  ASSERT_TRUE(renderer->map_data.has_value());
  const std::string ppm = screenshot_ppm(window->take_screenshot());

  // Each view draws room A (4 objects) and room B (1, drawn by the caustics pass): the main view
  // through the doorway, the reflection of the side wall's mirror towards the doorway as well.
  // No animated, moving, breakable or decal geometry.
  FrameStatistics expected;
  expected.room_visible_clusters = 2 * 2;
  expected.total_visible_clusters = 2 * (4 + 1);
  expected.visible_map_triangles = 2 * (counts.room_a_triangles + counts.room_b_triangles);
  expected.visible_dynamic_lights = 2;  // once in each view
  expected.visible_local_fog_volumes = 1;
  expected.visible_mirror_triangles = 2;
  EXPECT_EQ(statistics, expected);

  const char* update = std::getenv("VB_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(test::write_png(golden_path(), ppm)) << "ImageMagick could not write " << golden_path();
    GTEST_SKIP() << "golden picture rewritten: review " << golden_path();
  }
  // Tolerance: Mesa versions may round a texel or an edge differently; at most 1% of the
  // channels may differ by more than 8.
  const std::string golden = ppm_pixels(test::read_png_as(golden_path(), "ppm"));
  const std::string pixels = ppm_pixels(ppm);
  ASSERT_EQ(golden.size(), pixels.size()) << "cannot read " << golden_path();
  std::size_t off = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (std::abs(int{static_cast<std::uint8_t>(pixels[i])} - int{static_cast<std::uint8_t>(golden[i])}) > 8) ++off;
  }
  EXPECT_LE(off, pixels.size() / 100) << "channels differing by more than 8";

  // The software back end's frame of the same description: the same rooms, sky and light,
  // drawn by another rasterizer (which has no mirror or fog volumes yet, and no mip filtering
  // of the same kind); the mean channel difference was 6.5 when the picture was reviewed.
  test::DrawnPicture software;
  {
    test::CapturedStdout quiet;
    test::LoadedSoftwareMap software_map = test::load_software_map(game, frame);
    ASSERT_NE(software_map.data, nullptr);
    software = test::draw_picture(software_map, frame, Settings{}, kWidth, kHeight, 0xFF000000u);
  }
  const std::string software_pixels = ppm_pixels(test::ppm_text(kWidth, kHeight, software.pixels));
  ASSERT_EQ(software_pixels.size(), pixels.size());
  double sum = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    sum += std::abs(int{static_cast<std::uint8_t>(pixels[i])} - int{static_cast<std::uint8_t>(software_pixels[i])});
  }
  const double mean = sum / static_cast<double>(pixels.size());
  RecordProperty("mean_difference_to_software", std::to_string(mean));
  EXPECT_LT(mean, kMeanDifferenceToSoftware) << "mean channel difference " << mean;
}

}  // namespace
}  // namespace vb

namespace vb {
namespace {

using ::testing::ElementsAre;
using ::testing::Not;

TEST_F(GlWorldFrameFixture, MapChangesLoadOnceAndKeepTheModelsTheNextMapNames) {
  ModelFile good = test::make_model(6, 2);
  good.textures.push_back(test::make_model_texture({{{8, 8}, {4, 4}, {2, 2}, {1, 1}}}));
  game.add_file("GOOD.MOD", test::write_model_file(good));
  // More vertices than 16-bit indices reach: read, then refused by the upload's checks.
  game.add_file("HUGE.MOD", test::write_model_file(test::make_model(65538, 1)));
  // Map 2 names a texture set the table does not have.
  SceneCounts unused;
  test::MapFileSet orphan = mirror_scene_map(unused);
  orphan.ice_lines = "tekstury = 9\n";
  game.add_map(2, orphan);
  game.finish();
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{64, 40});
  std::unique_ptr<GlWorldRenderer> renderer;
  const auto entry = [](const char* name) { return LevelModelEntry{copy_upper_file_name(name), 0}; };
  const auto draw = [&](std::uint32_t map, std::vector<LevelModelEntry> models) {
    FrameDescription frame = mirror_scene_frame();
    frame.map_number = map;
    frame.level_models = std::move(models);
    test::CapturedStdout quiet;
    if (!renderer) renderer = std::make_unique<GlWorldRenderer>(settings, game.loader, game.log, 1, PixelSize{64, 40});
    return draw_frame(*renderer, frame);
  };
  draw(1, {entry("GOOD.MOD"), entry("NONE.MOD"), entry("HUGE.MOD")});
  ASSERT_TRUE(renderer->map_data.has_value());
  EXPECT_EQ(game.count("Failed to load model file \"NONE.MOD\"! Error: not_found"), 1u);
  EXPECT_EQ(game.count("Invalid model file \"HUGE.MOD\"!"), 1u);
  ASSERT_EQ(renderer->model_cache.size(), 1u);
  const GlModel* model = find_gl_model(renderer->model_cache, copy_upper_file_name("GOOD.MOD"));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->frame_count, 2u);
  EXPECT_EQ(model->vertices_per_frame, 6u);
  EXPECT_EQ(model->triangle_count, 2u);
  EXPECT_EQ(model->textures.size(), 1u);
  const GLuint vao = model->vao;

  // The same map again reloads nothing; map 0 drops the map data and keeps the named model.
  draw(1, {entry("GOOD.MOD")});
  EXPECT_EQ(game.count("Invalid model file \"HUGE.MOD\"!"), 1u);
  EXPECT_EQ(draw(0, {entry("GOOD.MOD")}), FrameStatistics{});
  EXPECT_EQ(draw(0, {entry("GOOD.MOD")}), FrameStatistics{});
  EXPECT_FALSE(renderer->map_data.has_value());
  EXPECT_EQ(game.count("Can't load map 0!"), 1u);
  ASSERT_EQ(renderer->model_cache.size(), 1u);
  EXPECT_EQ(renderer->model_cache.begin()->second.vao, vao);

  EXPECT_EQ(draw(2, {entry("GOOD.MOD")}), FrameStatistics{});
  EXPECT_EQ(game.count("Map with index 2 names a texture set that does not exist!"), 1u);
  EXPECT_FALSE(renderer->map_data.has_value());

  // A number past the map list: reported once, and the unnamed model is released.
  draw(7, {});
  draw(7, {});
  EXPECT_EQ(game.count("Map with index 7 not found!"), 1u);
  EXPECT_TRUE(renderer->model_cache.empty());
  EXPECT_FALSE(renderer->map_data.has_value());
}

TEST_F(GlWorldFrameFixture, MirrorsAndFogOffAndAnOpaqueBlendColour) {
  game.finish();
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{kWidth, kHeight});
  {
    auto edit = settings->borrow_exclusive();
    edit->r_mirrors_enabled = false;
    edit->r_fog_enabled = false;
  }
  FrameDescription frame = mirror_scene_frame();
  frame.blend_colour = {255, 0, 0, 255};
  std::unique_ptr<GlWorldRenderer> renderer;
  FrameStatistics statistics;
  {
    test::CapturedStdout quiet;
    renderer = std::make_unique<GlWorldRenderer>(settings, game.loader, game.log, 1, PixelSize{kWidth, kHeight});
    statistics = draw_frame(*renderer, frame);
  }
  // Without the reflection each room is counted once, the mirror is drawn opaque but no
  // reflection counts its triangles, and no fog volume is collected.
  EXPECT_EQ(statistics.room_visible_clusters, 2u);
  EXPECT_EQ(statistics.visible_map_triangles, counts.room_a_triangles + counts.room_b_triangles);
  EXPECT_EQ(statistics.visible_mirror_triangles, 0u);
  EXPECT_EQ(statistics.visible_local_fog_volumes, 0u);
  EXPECT_EQ(statistics.visible_dynamic_lights, 1u);
  const RgbaImage shot = window->take_screenshot();
  // The overlay's alpha grows from the centre outwards: the corners are red, the centre is not.
  EXPECT_TRUE(test::near_rgb(test::rgb_of(test::pixel_at(shot, 0, 0)), test::kRed, 2));
  EXPECT_FALSE(test::near_rgb(test::rgb_of(test::pixel_at(shot, kWidth / 2, kHeight / 2)), test::kRed, 60));
}

}  // namespace
}  // namespace vb

namespace vb {
namespace {

TEST_F(GlWorldFrameFixture, MovingObjectsAreDrawnWhereTheyCanBeSeenAndBadIndicesArePassedOver) {
  game.finish();
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{160, 100});
  {
    auto edit = settings->borrow_exclusive();
    edit->r_mirrors_enabled = false;
    edit->r_fog_enabled = false;
  }
  std::unique_ptr<GlWorldRenderer> renderer;
  {
    test::CapturedStdout quiet;
    renderer = std::make_unique<GlWorldRenderer>(settings, game.loader, game.log, 1, PixelSize{160, 100});
    draw_frame(*renderer, mirror_scene_frame());  // loads the map, with its log lines kept quiet
  }
  const std::uint32_t rooms = counts.room_a_triangles + counts.room_b_triangles;
  const std::uint32_t crate = counts.object_triangles[1];
  struct Case {
    const char* what;
    std::vector<MapObjectOffset> offsets;
    std::vector<std::uint32_t> marks;
    std::uint32_t triangles;
  };
  const Case cases[] = {
      {"nothing moves", {}, {}, rooms},
      {"a crate moved within room A", {MapObjectOffset{1, {0, 40, 0}}}, {}, rooms + crate},
      {"a crate moved far outside every room", {MapObjectOffset{1, {0, 0, -100000}}}, {}, rooms},
      {"an offset naming no map object", {MapObjectOffset{999, {}}}, {}, rooms},
      {"marks, one naming no map object (not counted)", {}, {2, 999}, rooms},
  };
  for (const Case& c : cases) {
    FrameDescription frame = mirror_scene_frame();
    frame.object_offsets = c.offsets;
    frame.level_marks = c.marks;
    EXPECT_EQ(draw_frame(*renderer, frame).visible_map_triangles, c.triangles) << c.what;
  }
}

}  // namespace
}  // namespace vb
