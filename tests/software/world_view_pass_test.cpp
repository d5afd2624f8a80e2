/*
 * Checks the world view pass run by draw_world_view_software: sky openings, level geometry,
 * cluster counts, dynamic lights, marks, animation frames and caustics. draw_pass builds one pass
 * by hand in order: camera, cluster search from the camera point, an optional change to the
 * search's result, level marks, prepared lights, then the draw. It returns the colour and depth
 * buffers with the frame's statistics. Pixels are classed by depth and by whether they kept kFill:
 * geometry writes depth above 0, sky paints colour without depth, and untouched pixels keep both.
 * SkyRoom and TwoRooms build small levels whose order of construction fixes the object numbers the
 * tests name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "render_support.h"
#include "room_scene.h"
#include "software/detail/pass_context.h"
#include "software/world_view_pass.h"

namespace vb {
namespace {

using test::LevelBuilder;
using test::MapFileSet;

// Marks pixels the pass never painted. Depth 0 with this colour counts as untouched.
constexpr std::uint32_t kFill = 0x00FF00FFu;
constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kHeight = 48;
constexpr std::uint16_t kGlass = 1;  // a texture whose material breaks: never static geometry

// One pass drawn directly, with the frame's camera over the whole target and a visibility that
// a test may change after the search.
struct PassPicture {
  std::vector<std::uint32_t> pixels;
  std::vector<float> depth;
  FrameStatistics statistics;

  // Counts the pixels for which what holds, given each pixel's colour and its depth at the same
  // index.
  std::size_t count(const std::function<bool(std::uint32_t, float)>& what) const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) n += what(pixels[i], depth[i]) ? 1 : 0;
    return n;
  }
  // Painted without depth: the sky.
  std::size_t sky() const { return count([](std::uint32_t p, float d) { return d == 0 && p != kFill; }); }
  std::size_t geometry() const { return count([](std::uint32_t, float d) { return d > 0; }); }
  std::size_t untouched() const { return count([](std::uint32_t p, float d) { return d == 0 && p == kFill; }); }
};

PassPicture draw_pass(test::LoadedSoftwareMap& map, const FrameDescription& frame, const Settings& settings,
                      bool mirrored = false, const std::function<void(ClusterVisibility&)>& change = {}) {
  PassPicture picture;
  // The colour buffer starts at kFill and the depth buffer at 0, so anything drawn shows as a
  // changed colour or a depth above 0.
  picture.pixels.assign(kWidth * kHeight, kFill);
  RenderThreadScratch scratch;
  scratch.depth_buffer.assign(kWidth * kHeight, 0.0f);
  const SubRectPlacement placement{0, 0, kWidth, kHeight};
  // The placement covers the whole target, so this is the camera of an unsplit screen.
  const SubRectCamera camera = subrect_camera(frame, placement, kWidth, kHeight);
  ClusterVisibility visibility = init_cluster_visibility(map.data->room_cluster_bsp);
  // The search runs before change, so a test can override what it found and see how the pass
  // honours that.
  find_visible_clusters_from_point(visibility, frame.camera_position, clip_matrix(camera.view.screen_matrix),
                                   software_screen_octagon(kWidth, kHeight));
  if (change) change(visibility);
  // Level marks go into the map data before the draw.
  mark_level_marks(*map.data, frame.level_marks);
  std::vector<PreparedLight> lights;
  // The pass takes prepared lights, so each dynamic light goes through prepare_light with the
  // map's game parameters.
  for (const DynamicLight& light : frame.dynamic_lights) lights.push_back(prepare_light(light, *map.tables.game_params));
  const WorldFrameInputs inputs{settings,         *map.tables.game_params, map.tables.billboards, map.caustics,
                                *map.texture_set, *map.data,               map.models,            frame};
  // The camera's view, box planes and clip planes, and the light transforms from the settings,
  // feed the pass. mirrored is passed straight through.
  const WorldViewPass pass{visibility,          lights,       frame.camera_position,
                           camera.view,         camera.box_planes, camera.clip_planes,
                           pixel_order_light_transforms(settings, frame), true, mirrored};
  const ColourView view{kWidth, kHeight, kWidth, picture.pixels.data(), picture.pixels.size()};
  draw_world_view_software(scratch, inputs, view, pass, picture.statistics);
  // Copied out after the draw, since scratch ends with this call.
  picture.depth = scratch.depth_buffer;
  return picture;
}

// A room x 0..256, y 0..256, z 0..256 whose ceiling is two halves (left: x < 128, right), the
// camera below it looking straight up; a small sky polygon on the floor keeps the room's sky
// flag. Page 0 is plain grey, texture 1 is breakable glass, textures 4 and 5 the sky.
struct SkyRoom {
  // Texture of the x < 128 half. The right half uses texture 0, plain grey.
  std::uint16_t left = kGlass;
  std::uint16_t right = 0;
  bool hide_left = false;
  // Lines added to the map's configuration. The model_nieba value is what
  // TwoLayerSkyOnTheLastTextureDrawsOneLayer varies.
  std::string ice_lines = "tekstury = 1\nmodel_nieba = 3\n";
  // The index given to set_niebo_data in TXTAB.STD.
  std::uint32_t sky_texture = 4;
  // Number of texture pages listed.
  std::uint32_t pages = 2;

  test::SoftwareGame game;
  test::LoadedSoftwareMap map;
  FrameDescription frame;

  void load() {
    LevelBuilder level;
    level.begin_object({0, 0, 0}, {256, 256, 256});
    // The two halves lie at z 0 and split at x 128.
    level.add_rectangle({0, 0, 0}, {128, 256, 0}, test::Facing::down, left);
    level.add_rectangle({128, 0, 0}, {256, 256, 0}, test::Facing::down, right);
    // A 16 x 16 polygon at z 256 with texture 1012.
    level.add_rectangle({0, 0, 256}, {16, 16, 256}, test::Facing::up, 1012);
    MapFileSet map_files = test::map_file_set(level);
    test::add_flat_lit_meshes(map_files, 0x00FFFFFFu);
    map_files.ice_lines = ice_lines;
    game.add_file("P0.BMP", test::texture_page_file([](std::uint32_t, std::uint32_t, std::uint32_t) { return 0xFF808080u; }));
    game.add_file("P1.BMP", test::texture_page_file([](std::uint32_t, std::uint32_t, std::uint32_t) { return 0xFFC0A080u; }));
    std::vector<std::string> files{"P0.BMP", "P1.BMP"};
    // Pads the list to pages entries with P1.BMP, or shortens it.
    files.resize(pages, "P1.BMP");
    game.add_file("TXTAB.STD", test::material_block_text(1, files, {{"set_niebo_data", sky_texture}},
                                                         {{"", "glass", "", ""}}));
    game.add_file("TXMAT.STD", std::string("material 0 glass\nkruchosc 1\n"));
    game.ice_std += "etap 0\n";
    game.add_map(1, map_files);
    game.finish();
    frame.map_number = 1;
    // At z 200 over the room's middle, pitch -π/2 turns the camera toward z 0, where the two
    // halves lie.
    frame.camera_position = {128, 128, 200};
    frame.camera_pitch = -1.5707964f;
    frame.field_of_view = 1.2f;
    // Set before loading, so load_software_map sees it.
    if (hide_left) frame.hidden_objects = {1u};  // polygon 0
    map = test::load_software_map(game, frame);
    ASSERT_NE(map.data, nullptr);
  }
};

TEST(WorldViewSky, OpensWhereSkyPolygonsOfVisibleObjectsShow) {
  struct Case {
    const char* what;
    std::uint16_t left;
    bool hide_left;
    bool sky;  // whether the left half shows sky
  };
  // A sky texture opens the sky, and a breakable polygon does once hidden, but left in place it
  // opens none. A hidden 1002 polygon and a plain polygon give no sky.
  const Case cases[] = {
      {"a sky polygon", 1012, false, true},
      {"a hidden breakable polygon", kGlass, true, true},
      {"a breakable polygon in place", kGlass, false, false},
      {"a hidden pane", 1002, true, false},
      {"a plain polygon", 0, false, false},
  };
  for (const Case& c : cases) {
    SkyRoom room;
    room.left = c.left;
    room.hide_left = c.hide_left;
    room.load();
    const PassPicture picture = draw_pass(room.map, room.frame, Settings{});
    EXPECT_EQ(picture.sky() > 0, c.sky) << c.what;
    // The right half is plain geometry either way; the left half is either.
    EXPECT_GT(picture.geometry(), 0u) << c.what;
    // The room is one cluster and is seen in every case.
    EXPECT_EQ(picture.statistics.room_visible_clusters, 1u) << c.what;
  }
}

TEST(WorldViewSky, NoSkyWhenTheSkyTextureIsMissing) {
  SkyRoom room;
  room.left = 1012;
  // With 2 pages there are 2 x 4 + 16 = 24 textures, so index 24 names none.
  room.sky_texture = 2 * 4 + 16;  // the texture count: one past the last texture
  room.load();
  const PassPicture picture = draw_pass(room.map, room.frame, Settings{});
  EXPECT_EQ(picture.sky(), 0u);
  // Where the sky would open, nothing is painted and kFill shows.
  EXPECT_GT(picture.untouched(), 0u);
}

TEST(WorldViewSky, TwoLayerSkyOnTheLastTextureDrawsOneLayer) {
  std::vector<std::uint32_t> pictures[2];
  for (int two_layers = 0; two_layers < 2; ++two_layers) {
    SkyRoom room;
    room.left = 1012;
    room.sky_texture = 23;  // the last of 2 x 4 + 16
    // Case 1 sets model_nieba to 3 and case 0 sets it to 1. With the sky on the last texture, both
    // must give identical pixels.
    room.ice_lines = two_layers != 0 ? "tekstury = 1\nmodel_nieba = 3\n" : "tekstury = 1\nmodel_nieba = 1\n";
    room.load();
    pictures[two_layers] = draw_pass(room.map, room.frame, Settings{}).pixels;
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

TEST(WorldViewSky, FullbrightSkyIsBlack) {
  SkyRoom room;
  room.left = 1012;
  room.load();
  Settings settings;
  settings.r_fullbright = true;
  const PassPicture picture = draw_pass(room.map, room.frame, settings);
  ASSERT_GT(picture.sky(), 0u);
  // Every sky pixel must be zero in its three low bytes. The top byte is not checked.
  EXPECT_EQ(picture.count([](std::uint32_t p, float d) { return d == 0 && p != kFill && (p & 0xFFFFFFu) != 0; }), 0u);
}

TEST(WorldViewSky, MirroredPassMarksTheReversedTriangles) {
  SkyRoom room;
  room.left = 1012;
  room.load();
  // Mirrored, the same camera sees every polygon from behind: nothing is drawn.
  const PassPicture picture = draw_pass(room.map, room.frame, Settings{}, true);
  // Neither sky nor depth is written.
  EXPECT_EQ(picture.sky(), 0u);
  EXPECT_EQ(picture.geometry(), 0u);
}

// Two rooms side by side along x, each a cluster of a head and one follower (a crate); the
// camera in room A looks along +x through the doorway into room B.
struct TwoRooms {
  test::SoftwareGame game;
  test::LoadedSoftwareMap map;
  FrameDescription frame;
  // The kind given to object 1, room A's follower. Other values test which kinds are drawn.
  std::uint8_t crate_kind = kMapObjectKindRoom;

  void load() {
    LevelBuilder level;
    // Room A, with a doorway in its wall at x 256 spanning y 64 to 192 and z_top 64.
    level.room({0, 0, 0}, {256, 256, 256}, {{.at_max_x = true, .y0 = 64, .y1 = 192, .z_top = 64}});
    level.step({96, 96, 192}, {160, 160, 256});
    level.room({256, 0, 0}, {512, 256, 256}, {{.at_max_x = false, .y0 = 64, .y1 = 192, .z_top = 64}});
    level.step({352, 96, 160}, {416, 160, 256});
    MapFileSet files = test::map_file_set(level);
    // Objects are numbered as they are added: 0 room A, 1 its step, 2 room B, 3 its step.
    // group_count 1 and -1 make the head and follower pairs the struct's comment describes.
    files.zvox.objects[0].group_count = 1;
    files.zvox.objects[1].group_count = -1;
    files.zvox.objects[1].kind = crate_kind;
    files.zvox.objects[2].group_count = 1;
    files.zvox.objects[3].group_count = -1;
    test::add_flat_lit_meshes(files, 0x00808080u);
    files.ice_lines = "tekstury = 1\n";
    game.add_file("P0.BMP", test::texture_page_file([](std::uint32_t, std::uint32_t x, std::uint32_t y) {
      // The page colour varies with texel x and y, so parts of the rooms differ in colour.
      return 0xFF000000u | (x * 2) << 16 | (y * 2) << 8 | 0x40;
    }));
    game.add_file("TXTAB.STD", test::material_block_text(1, {"P0.BMP"}, {}));
    // Light colour 1 is white, the colour the dynamic light test uses.
    game.add_file("IC.STD", std::string("set_kolor_swiatla 1 = 255 255 255\n"));
    game.ice_std += "etap 0\n";
    game.add_map(1, files);
    game.finish();
    frame.map_number = 1;
    // From room A at height 180, yaw -π/2 turns the camera to look along +x through the doorway.
    frame.camera_position = {40, 128, 180};
    frame.camera_yaw = -1.5707964f;  // along +x
    frame.field_of_view = 1.3f;
    map = test::load_software_map(game, frame);
    ASSERT_NE(map.data, nullptr);
  }
};

TEST(LevelGeometry, DrawsVisibleClustersAndCountsThem) {
  TwoRooms rooms;
  rooms.load();
  const PassPicture picture = draw_pass(rooms.map, rooms.frame, Settings{});
  // The rooms fill the whole view, so no pixel keeps kFill.
  EXPECT_EQ(picture.untouched(), 0u);
  EXPECT_EQ(picture.statistics.room_visible_clusters, 2u);
  // Two rooms count as room clusters, and with their steps there are four clusters in all.
  EXPECT_EQ(picture.statistics.total_visible_clusters, 4u);
  EXPECT_GT(picture.statistics.visible_map_triangles, 0u);
}

TEST(LevelGeometry, AnInvisibleHeadHidesItsFollowers) {
  TwoRooms rooms;
  rooms.load();
  // Room B's head (object 2) marked invisible, its crate (object 3) marked visible.
  const PassPicture picture = draw_pass(rooms.map, rooms.frame, Settings{}, false, [](ClusterVisibility& v) {
    v.cluster_visible[2] = 0;
    v.cluster_visible[3] = 1;
  });
  // The head's flag wins over its follower's: object 3 is not counted though marked visible, which
  // leaves only room A's two.
  EXPECT_EQ(picture.statistics.room_visible_clusters, 1u);
  EXPECT_EQ(picture.statistics.total_visible_clusters, 2u);
  EXPECT_GT(picture.untouched(), 0u);  // the doorway shows nothing behind it
}

TEST(LevelGeometry, ObjectsOfOtherKindsAreNotDrawn) {
  TwoRooms rooms;
  rooms.crate_kind = 16;  // a door kind
  rooms.load();
  const PassPicture picture = draw_pass(rooms.map, rooms.frame, Settings{});
  // With object 1 of kind 16, only three clusters count.
  EXPECT_EQ(picture.statistics.total_visible_clusters, 3u);
}

std::uint64_t brightness(const std::vector<std::uint32_t>& pixels) {
  std::uint64_t sum = 0;
  // Sums the three low bytes of each pixel, ignoring the top byte.
  for (const std::uint32_t p : pixels) sum += (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
  return sum;
}

TEST(LevelGeometry, DynamicLightsOnlyWhenEnabled) {
  TwoRooms rooms;
  rooms.load();
  const std::uint64_t dark = brightness(draw_pass(rooms.map, rooms.frame, Settings{}).pixels);
  // One light in room A near the doorway, with intensity 3000 and colour 1.
  rooms.frame.dynamic_lights = {DynamicLight{{200, 128, 128}, 3000, 1}};
  const std::uint64_t lit = brightness(draw_pass(rooms.map, rooms.frame, Settings{}).pixels);
  Settings off;
  off.r_dynamic_lights_enabled = false;
  const std::uint64_t switched_off = brightness(draw_pass(rooms.map, rooms.frame, off).pixels);
  EXPECT_GT(lit, dark);
  // With dynamic lights disabled, the picture must match the unlit one exactly.
  EXPECT_EQ(switched_off, dark);
}

TEST(LevelGeometry, MarkedObjectsPulse) {
  TwoRooms rooms;
  rooms.load();
  rooms.frame.time = 0;  // sin 0 + 2: twice as bright
  const std::vector<std::uint32_t> plain = draw_pass(rooms.map, rooms.frame, Settings{}).pixels;
  // The map has four objects, so mark 1000 must be skipped while 2 and 3 brighten room B.
  rooms.frame.level_marks = {2, 3, 1000};  // room B and its crate; a number past the map is ignored
  const std::vector<std::uint32_t> marked = draw_pass(rooms.map, rooms.frame, Settings{}).pixels;
  EXPECT_GT(brightness(marked), brightness(plain));
  // Room A is not marked: its pixels at the screen's edge stay.
  EXPECT_EQ(marked[0], plain[0]);
}

TEST(LevelGeometry, AnimationFramesFollowTheClock) {
  // The four-frame clock moves one frame per 1/16 and is back at frame 0 at 1.
  EXPECT_EQ(detail::four_frame_animation_frame(0.0f), 0u);
  EXPECT_EQ(detail::four_frame_animation_frame(1.0f / 16), 1u);
  EXPECT_EQ(detail::four_frame_animation_frame(1.0f), 0u);
  std::vector<std::uint32_t> frames;
  // Sixteen steps of 1/8 run the frames 0 to 7 and back, each end frame shown twice.
  for (int k = 0; k < 16; ++k) frames.push_back(detail::ping_pong_frame(static_cast<float>(k) / 8));
  EXPECT_EQ(frames, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0}));
  // Clocks no integer holds still give frames.
  EXPECT_LT(detail::ping_pong_frame(NAN), 8u);
  EXPECT_LT(detail::ping_pong_frame(-1e30f), 8u);
  EXPECT_LT(detail::four_frame_animation_frame(1e30f), 4u);
}

TEST(LevelGeometry, CausticsChangeOnlyTheWaterClusterAndOnlyWhenEnabled) {
  test::SoftwareGame game;
  test::add_room_scene(game);
  game.finish();
  const FrameDescription frame = test::room_scene_frame();
  test::LoadedSoftwareMap map = test::load_software_map(game, frame);
  ASSERT_NE(map.data, nullptr);
  Settings off;
  off.r_caustics_enabled = false;
  // The same scene is drawn at 96 x 64 with caustics off and on.
  const test::DrawnPicture plain = test::draw_picture(map, frame, off, 96, 64);
  const test::DrawnPicture lit = test::draw_picture(map, frame, Settings{}, 96, 64);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < plain.pixels.size(); ++i) changed += plain.pixels[i] != lit.pixels[i] ? 1 : 0;
  // Caustics must change at least some pixels.
  EXPECT_GT(changed, 0u);
  EXPECT_LT(changed, plain.pixels.size() / 4);  // the water room shows through the doorway only
}

}  // namespace
}  // namespace vb
