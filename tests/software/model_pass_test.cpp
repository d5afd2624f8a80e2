/*
 * Each test builds a FlatRoom, draws it once with no models, then adds models or debug lines to
 * the frame, draws again and compares the two pictures pixel by pixel. The count and mean position
 * of the changed pixels are checked against the projection of a world point through the same
 * sub-rectangle camera the draw uses. The frame statistics are checked against the expected number
 * of visible models and triangles. The box model is shifted 60 along its own y axis when it is
 * loaded, so its footprint moves with yaw and pitch instead of sitting on the instance position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game_files/model_writer.h"
#include "render_support.h"
#include "room_scene.h"

// Models and debug overlays in whole frames of the synthetic flat room (x 0..512, y 0..384,
// z 0..256), drawn as the single-thread renderer draws them.
namespace vb {
namespace {

// project() builds its camera from these same sizes, so its pixels line up with the pictures
// draw() returns.
constexpr std::uint32_t kWidth = 160;
constexpr std::uint32_t kHeight = 120;
// A quarter turn in radians.
constexpr float kQuarter = 1.5707964f;

struct FlatRoom {
  test::SoftwareGame game;
  test::LoadedSoftwareMap map;
  FrameDescription frame;
  Settings settings;

  FlatRoom() {
    test::add_flat_room_scene(game);
    game.finish();
    frame = test::flat_room_frame();
    // From x 120 along +x, level.
    frame.camera_position = {120, 192, 110};
    frame.camera_yaw = -kQuarter;
    frame.camera_pitch = 0;
    map = test::load_software_map(game, frame);
    // A box of half size 16 whose centre lies 60 along the model's y axis.
    IoResult<SoftwareModel> box = convert_model_file(test::make_box_model(16, 2));
    // Both the vertices and the frame boxes are shifted, so the culling box still encloses the
    // moved geometry.
    for (ModelVertexNormal& v : box->vertices) v.y += 60;
    for (ModelFrameBox& b : box->frame_boxes) {
      b.min[1] += 60;
      b.max[1] += 60;
    }
    // The model goes straight into the loaded map's model table, under the upper-case name that
    // box_instance refers to.
    insert_software_model(map.models, copy_upper_file_name("BOX.MDL"), std::move(*box));
  }
  test::DrawnPicture draw() { return test::draw_picture(map, frame, settings, kWidth, kHeight); }
  // The pixel of a world point.
  std::array<float, 2> project(const Vec3& p) const {
    // The placement covers the whole picture, so dividing the screen-matrix result by view z gives
    // a pixel of the drawn picture.
    const SubRectCamera camera = subrect_camera(frame, SubRectPlacement{0, 0, kWidth, kHeight}, kWidth, kHeight);
    const ViewPoint v = transform_point_to_view(camera.view.screen_matrix, p[0], p[1], p[2]);
    return {v.x / v.z, v.y / v.z};
  }
};

ModelInstance box_instance(const Vec3& position, float yaw, float pitch) {
  ModelInstance instance;
  instance.model_file = copy_upper_file_name("BOX.MDL");
  instance.position = position;
  instance.yaw = yaw;
  instance.pitch = pitch;
  return instance;
}

// The pixels that differ between two pictures, and their centre.
struct Changed {
  std::size_t count = 0;
  float x = 0;
  float y = 0;
};
// Both pictures must have the same size. The centre is the mean of the changed pixel centres
// (hence the 0.5), and it stays at 0, 0 when nothing changed.
Changed changed(const test::DrawnPicture& a, const test::DrawnPicture& b) {
  Changed result;
  for (std::uint32_t y = 0; y < a.height; ++y) {
    for (std::uint32_t x = 0; x < a.width; ++x) {
      if (a.pixels[y * a.width + x] == b.pixels[y * a.width + x]) continue;
      ++result.count;
      result.x += static_cast<float>(x) + 0.5f;
      result.y += static_cast<float>(y) + 0.5f;
    }
  }
  if (result.count > 0) {
    result.x /= static_cast<float>(result.count);
    result.y /= static_cast<float>(result.count);
  }
  return result;
}

// The box sits 260 ahead of the camera at eye height. The table records where each yaw and pitch
// sends the model's y axis: a quarter yaw sends it to -x, a quarter pitch to +z. With both, the
// pitch is applied first and the yaw keeps z.
TEST(ModelPass, ModelLandsWhereItsYawAndPitchTurnIt) {
  FlatRoom room;
  const test::DrawnPicture empty = room.draw();
  const Vec3 position{380, 192, 110};
  struct Case {
    float yaw, pitch;
    Vec3 offset;  // where the model's y axis points in the world
  };
  const Case cases[] = {
      {0, 0, {0, 60, 0}},  {kQuarter, 0, {-60, 0, 0}},  {2 * kQuarter, 0, {0, -60, 0}},
      {0, kQuarter, {0, 0, 60}}, {0, -kQuarter, {0, 0, -60}}, {kQuarter, kQuarter, {0, 0, 60}},
  };
  for (const Case& c : cases) {
    room.frame.models = {box_instance(position, c.yaw, c.pitch)};
    const test::DrawnPicture picture = room.draw();
    const Changed footprint = changed(empty, picture);
    ASSERT_GT(footprint.count, 20u) << c.yaw << " " << c.pitch;
    const std::array<float, 2> want = room.project(vector_math::add(position, c.offset));
    EXPECT_NEAR(footprint.x, want[0], 1.5f) << c.yaw << " " << c.pitch;
    EXPECT_NEAR(footprint.y, want[1], 1.5f) << c.yaw << " " << c.pitch;
    EXPECT_EQ(picture.statistics.visible_models, 1u);
    EXPECT_EQ(picture.statistics.visible_model_triangles, 48u);
  }
}

// The first box at x 20 lies behind the camera at x 120, and the second names a model that is not
// in the table. Neither one counts in the statistics.
TEST(ModelPass, ModelsOutsideTheViewOrUnknownAreNotCounted) {
  FlatRoom room;
  room.frame.models = {box_instance({20, 192, 110}, 0, 0),  // behind the camera
                       box_instance({380, 192, 110}, 0, 0)};
  room.frame.models[1].model_file = copy_upper_file_name("NONE.MDL");
  const test::DrawnPicture picture = room.draw();
  EXPECT_EQ(picture.statistics.visible_models, 0u);
  EXPECT_EQ(picture.statistics.visible_model_triangles, 0u);
}

// always_visible lets the box pass the room cluster test, so only the depth test hides the
// ordinary box behind the far wall. As a first-person model the same box shows through.
TEST(ModelPass, FirstPersonModelIsDrawnOverTheWallInFrontOfIt) {
  FlatRoom room;
  room.frame.camera_position = {400, 192, 110};
  const test::DrawnPicture empty = room.draw();
  // Beyond the far wall (x 512) but within 64 times the wall's depth.
  ModelInstance beyond = box_instance({560, 132, 110}, 0, 0);
  beyond.always_visible = 1;
  room.frame.models = {beyond};
  EXPECT_EQ(changed(empty, room.draw()).count, 0u) << "an ordinary model stays hidden";
  room.frame.models[0].view_model = 1;
  const Changed held = changed(empty, room.draw());
  EXPECT_GT(held.count, 20u);
  // Its y axis is halved: the box's centre lies 30 along y.
  const std::array<float, 2> want = room.project({560, 162, 110});
  EXPECT_NEAR(held.x, want[0], 1.5f);
  EXPECT_NEAR(held.y, want[1], 1.5f);
}

TEST(ModelPass, InfraredModelsAreOneFlatColour) {
  FlatRoom room;
  room.frame.view_mode = ViewMode::InfraredVision;
  // With fog off, no fog colour is blended in, so every changed pixel should carry the one flat
  // colour.
  room.settings.r_fog_enabled = false;
  const test::DrawnPicture empty = room.draw();
  room.frame.models = {box_instance({380, 192, 110}, 0.3f, 0.2f)};
  const test::DrawnPicture picture = room.draw();
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    if (picture.pixels[i] != empty.pixels[i]) colours.insert(picture.pixels[i] & 0x00FFFFFFu);
  }
  // The models' infrared transform has no scale: its offset alone is the colour.
  const LightTransform models = pixel_order_light_transforms(room.settings, room.frame).models;
  std::uint32_t want = 0;
  for (int c = 0; c < 3; ++c) {
    // Channel c is clamped at 255 and placed in byte c of the pixel.
    const float value = std::min(models.add[c] * 255.0f, 255.0f);
    want |= static_cast<std::uint32_t>(value) << (8 * c);
  }
  EXPECT_EQ(models.scale, (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(colours, (std::set<std::uint32_t>{want}));
}

// The count lambda masks off the top byte, so lines are found by colour alone. The line behind the
// camera must leave no pixel.
TEST(DebugOverlays, FrameLinesInTheirColourAndClippedByTheView) {
  FlatRoom room;
  const test::DrawnPicture empty = room.draw();
  const auto count = [](const test::DrawnPicture& p, std::uint32_t value) {
    return std::count_if(p.pixels.begin(), p.pixels.end(), [&](std::uint32_t x) { return (x & 0xFFFFFF) == value; });
  };
  // Across the view at x 300, and one wholly behind the camera.
  room.frame.debug_lines = {DebugLine{{300, 100, 110}, {300, 280, 110}, {1, 2, 3}},
                            DebugLine{{20, 100, 110}, {20, 280, 110}, {4, 5, 6}}};
  const test::DrawnPicture lines = room.draw();
  EXPECT_GT(count(lines, 0x010203u), 50);
  EXPECT_EQ(count(lines, 0x040506u), 0);
  EXPECT_EQ(count(empty, 0x010203u), 0);
}

// Each diagnostic is switched on alone. A pixel is counted only if it has the overlay colour and
// differs from the plain picture: green for portals, F0C832 for leaf bounds. The tree drawing is
// only checked to change the picture.
TEST(DebugOverlays, RoomClusterDiagnosticsFollowTheirSettings) {
  test::SoftwareGame game;
  test::add_room_scene(game);
  game.finish();
  const FrameDescription frame = test::room_scene_frame();
  test::LoadedSoftwareMap map = test::load_software_map(game, frame);
  Settings settings;
  const test::DrawnPicture plain = test::draw_picture(map, frame, settings, kWidth, kHeight);
  const auto count = [&](const test::DrawnPicture& p, std::uint32_t value) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < p.pixels.size(); ++i) n += (p.pixels[i] & 0xFFFFFF) == value && p.pixels[i] != plain.pixels[i];
    return n;
  };
  settings.r_debug_show_room_clusters_bsp_tree_projected_portals = true;
  const test::DrawnPicture portals = test::draw_picture(map, frame, settings, kWidth, kHeight);
  EXPECT_GT(count(portals, 0x00FF00u), 20u);
  EXPECT_EQ(count(portals, 0xF0C832u), 0u);
  settings.r_debug_show_room_clusters_bsp_tree_projected_portals = false;
  settings.r_debug_show_room_clusters_bsp_tree_projected_leaf_bounds = true;
  const test::DrawnPicture leaves = test::draw_picture(map, frame, settings, kWidth, kHeight);
  EXPECT_GT(count(leaves, 0xF0C832u), 20u);
  EXPECT_EQ(count(leaves, 0x00FF00u), 0u);
  settings.r_debug_show_room_clusters_bsp_tree_projected_leaf_bounds = false;
  settings.r_debug_show_room_clusters_bsp_tree = true;
  EXPECT_NE(test::draw_picture(map, frame, settings, kWidth, kHeight).pixels, plain.pixels);
}

}  // namespace
}  // namespace vb
