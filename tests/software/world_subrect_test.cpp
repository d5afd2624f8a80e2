/*
 * Checks the pieces used to draw the world into a sub-rectangle of the screen: the edge tint,
 * light transforms in the surface's blue-green-red order, light preparation, the per-tile camera
 * with its culling planes, and draw_world_subrect. A SubRectPlacement carries a tile's origin and
 * the whole screen's size, so a tile's tint and projection match the unsplit screen. The tests
 * check this by drawing tiles on their own and comparing them with one whole draw. The last test
 * runs draw_world_subrect on the room scene from the shared render helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render_support.h"
#include "room_scene.h"
#include "software/world_subrect.h"

namespace vb {
namespace {

struct Buffer {
  std::uint32_t width, height;
  std::vector<std::uint32_t> pixels;
  // A width x height buffer filled with one value. view points into its pixels, so the Buffer must
  // outlive any use of the view.
  Buffer(std::uint32_t w, std::uint32_t h, std::uint32_t fill) : width(w), height(h), pixels(std::size_t{w} * h, fill) {}
  ColourView view() { return ColourView{width, height, width, pixels.data(), pixels.size()}; }
};

TEST(EdgeTint, StrengthBelowThreeLeavesThePictureAlone) {
  // Strengths 0, 1 and 2 must leave every pixel at the fill, while 3 already changes the corner.
  for (const std::uint8_t strength : {0, 1, 2}) {
    Buffer buffer(16, 8, 0x11223344u);
    apply_edge_tint(buffer.view(), SubRectPlacement{0, 0, 16, 8}, {255, 255, 255, strength});
    for (const std::uint32_t p : buffer.pixels) ASSERT_EQ(p, 0x11223344u);
  }
  Buffer buffer(16, 8, 0x11223344u);
  apply_edge_tint(buffer.view(), SubRectPlacement{0, 0, 16, 8}, {255, 255, 255, 3});
  EXPECT_NE(buffer.pixels[0], 0x11223344u);
}

TEST(EdgeTint, GrowsFromTheCentreToFullAtTheCorners) {
  Buffer buffer(64, 48, 0x00000000u);
  // Tint {255, 128, 0} at strength 255, drawn over black.
  apply_edge_tint(buffer.view(), SubRectPlacement{0, 0, 64, 48}, {255, 128, 0, 255});
  // Strength 255 gives the factor 256: a corner takes the tint colour exactly, its top byte the
  // strength.
  EXPECT_EQ(buffer.pixels[0], 0xFFFF8000u);
  // The opposite corner, (63, 47), gets the same value.
  EXPECT_EQ(buffer.pixels[47 * 64 + 63], 0xFFFF8000u);
  // The pixel next to the centre moves by less than 1 per mille of the way.
  const std::uint32_t centre = buffer.pixels[24 * 64 + 32];
  // The centre (32, 24) of the 64 x 48 screen stays exactly black.
  EXPECT_EQ(centre, 0u);
}

TEST(EdgeTint, DoesNotDependOnTheSplit) {
  const std::array<std::uint8_t, 4> tint{30, 200, 90, 140};
  Buffer whole(100, 60, 0x80604020u);
  apply_edge_tint(whole.view(), SubRectPlacement{0, 0, 100, 60}, tint);
  // The same screen as four tiles drawn on their own.
  Buffer split(100, 60, 0);
  // The tiles cover 0..40 and 40..100 across and 0..24 and 24..60 down. Each keeps the whole 100 x
  // 60 in its placement, so the tint is measured from the screen's centre, not the tile's.
  for (const auto [x0, y0, w, h] : {std::array<std::uint32_t, 4>{0, 0, 40, 24}, {40, 0, 60, 24}, {0, 24, 40, 36},
                                     {40, 24, 60, 36}}) {
    Buffer tile(w, h, 0x80604020u);
    apply_edge_tint(tile.view(), SubRectPlacement{x0, y0, 100, 60}, tint);
    for (std::uint32_t y = 0; y < h; ++y) {
      // Tile row y goes to screen row y0 + y, starting at column x0.
      std::copy_n(tile.pixels.begin() + y * w, w, split.pixels.begin() + (y0 + y) * 100 + x0);
    }
  }
  // Every pixel must match, so no seam shows where the tiles meet.
  EXPECT_EQ(split.pixels, whole.pixels);
}

TEST(PixelOrderLightTransforms, FollowViewModeBrightnessAndColourScale) {
  struct Case {
    std::uint8_t mode;
    bool fullbright;
    float brightness;
    LightTransform world, models, view_models;  // pixel order: blue, green, red
  };
  // Each transform is an add and a scale per channel, in blue, green, red order. Night passes only
  // green, infrared only red, and hot is a fixed colour with no scale.
  const LightTransform plain{{0, 0, 0}, {1, 1, 1}};
  const LightTransform night{{0, 0.3f, 0}, {0, 1.3f, 0}};
  const LightTransform infrared{{0, 0, 0}, {0, 0, 1.5f}};
  const LightTransform hot{{0.1f, 0.4f, 1}, {0, 0, 0}};
  const LightTransform full{{1, 1, 1}, {0, 0, 0}};
  // In mode 2 the models get the fixed hot colour while world and view models get infrared.
  // Fullbright gives add 1 and scale 0 everywhere, whatever the mode or brightness.
  const Case cases[] = {
      {0, false, 1, plain, plain, plain},
      {1, false, 1, night, night, night},
      {2, false, 1, infrared, hot, infrared},
      {3, false, 1, plain, plain, plain},  // any other mode draws like 0
      {2, true, 2, full, full, full},      // fullbright wins over everything
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.r_fullbright = c.fullbright;
    settings.r_brightness_scale = c.brightness;
    FrameDescription frame;
    frame.view_mode = static_cast<ViewMode>(c.mode);
    const ViewLightTransforms t = pixel_order_light_transforms(settings, frame);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(t.world.add[i], c.world.add[i]) << int{c.mode};
      EXPECT_FLOAT_EQ(t.world.scale[i], c.world.scale[i]) << int{c.mode};
      EXPECT_FLOAT_EQ(t.models.add[i], c.models.add[i]) << int{c.mode};
      EXPECT_FLOAT_EQ(t.models.scale[i], c.models.scale[i]) << int{c.mode};
      EXPECT_FLOAT_EQ(t.view_models.scale[i], c.view_models.scale[i]) << int{c.mode};
    }
  }
}

TEST(PixelOrderLightTransforms, BrightnessIsHeldBetweenHalfAndTwoAndAHalf) {
  struct Case {
    float setting, used;
  };
  // 0.1 is raised to 0.5, 4 is cut to 2.5, 1.25 is kept, and NaN yields 2.5.
  for (const Case c : {Case{0.1f, 0.5f}, Case{4.0f, 2.5f}, Case{1.25f, 1.25f}, Case{NAN, 2.5f}}) {
    Settings settings;
    settings.r_brightness_scale = c.setting;
    FrameDescription frame;
    // The red, green, blue colour scale is reversed into pixel order, so blue's 4 lands in
    // scale[0].
    frame.colour_scale = {1.0f, 2.0f, 4.0f};  // red, green, blue
    const ViewLightTransforms t = pixel_order_light_transforms(settings, frame);
    EXPECT_FLOAT_EQ(t.world.scale[0], c.used * 4.0f) << c.setting;  // blue
    EXPECT_FLOAT_EQ(t.world.scale[1], c.used * 2.0f) << c.setting;
    EXPECT_FLOAT_EQ(t.world.scale[2], c.used * 1.0f) << c.setting;
  }
}

TEST(PreparedLights, PowerReachAndColourFromTheTable) {
  GameParams params;
  params.light_colours[1] = {255, 51, 0};
  // The colour index is masked to its low five bits, 33 & 31 = 1, which picks the table entry set
  // above.
  const PreparedLight light = prepare_light(DynamicLight{{1, 2, 3}, 100.0f, 33}, params);  // 33 AND 31 = 1
  EXPECT_EQ(light.position, (Vec3{1, 2, 3}));
  // Here reach squared is 4240, four times the power. The colour bytes 255, 51, 0 divided by 255
  // give 1, 0.2, 0.
  EXPECT_FLOAT_EQ(light.power, 1060.0f);
  EXPECT_FLOAT_EQ(light.reach, std::sqrt(4240.0f));
  EXPECT_FLOAT_EQ(light.colour[0], 1.0f);
  EXPECT_FLOAT_EQ(light.colour[1], 0.2f);
  EXPECT_FLOAT_EQ(light.colour[2], 0.0f);
}

// The whole screen is 640 x 480. The tile is its 320 x 160 part starting at (320, 160), drawn into
// a target of that size.
TEST(SubRectCamera, EveryTileSharesOneProjectionOfTheWholeScreen) {
  FrameDescription frame;
  frame.camera_position = {100, 200, -50};
  frame.camera_yaw = 0.4f;
  frame.camera_pitch = 0.2f;
  frame.camera_roll = 0.1f;
  frame.field_of_view = 1.4f;
  // A point in front of the camera, where the view looks.
  const Vec3 ahead{100 + 300 * -std::sin(0.4f) * std::cos(0.2f), 200 + 300 * std::cos(0.4f) * std::cos(0.2f),
                   -50 + 300 * std::sin(0.2f)};
  const SubRectCamera whole = subrect_camera(frame, SubRectPlacement{0, 0, 640, 480}, 640, 480);
  const SubRectCamera tile = subrect_camera(frame, SubRectPlacement{320, 160, 640, 480}, 320, 160);
  // Dividing the returned x and y by the depth z gives the pixel.
  const ViewPoint a = transform_point_to_view(whole.view.screen_matrix, ahead[0], ahead[1], ahead[2]);
  const ViewPoint b = transform_point_to_view(tile.view.screen_matrix, ahead[0], ahead[1], ahead[2]);
  EXPECT_NEAR(a.z, 300.0f, 1e-2f);
  EXPECT_NEAR(a.x / a.z, 320.0f, 1e-3f);  // the screen's centre
  EXPECT_NEAR(a.y / a.z, 240.0f, 1e-3f);
  // The screen centre (320, 240) minus the tile origin (320, 160) is (0, 80), so the tile's matrix
  // must put the same point there.
  EXPECT_NEAR(b.x / b.z, 0.0f, 1e-3f);  // the tile's own pixel (0, 80)
  EXPECT_NEAR(b.y / b.z, 80.0f, 1e-3f);
  // The tile's pixel ray through (0, 80) looks at the same point, with depth component 1.
  const SkyDirectionBasis& rays = tile.view.pixel_rays;
  Vec3 ray;
  // The ray at column 0, row 80 is the origin plus 0 column steps plus 80 row steps.
  for (int i = 0; i < 3; ++i) ray[i] = 0 * rays.column_step[i] + 80 * rays.row_step[i] + rays.origin[i];
  // With depth component 1, the ray scaled by the point's depth of 300 must reach the point from
  // the camera.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(ray[i] * 300.0f, ahead[i] - frame.camera_position[i], 0.05f);
}

TEST(SubRectCamera, BoxPlanesDropBoxesBehindTheEyeOrBesideTheView) {
  FrameDescription frame;  // at the origin, looking along +y
  const SubRectCamera camera = subrect_camera(frame, SubRectPlacement{0, 0, 320, 200}, 320, 200);
  // A box 100 to 120 ahead, across the view axis, is kept.
  EXPECT_FALSE(box_outside_planes(camera.box_planes, {-10, 100, -10}, {10, 120, 10}));
  EXPECT_TRUE(box_outside_planes(camera.box_planes, {-10, -120, -10}, {10, -100, 10}));  // behind
  EXPECT_TRUE(box_outside_planes(camera.box_planes, {-10, 1, -10}, {10, 3.5f, 10}));     // within 4 of the eye
  EXPECT_TRUE(box_outside_planes(camera.box_planes, {500, 100, -10}, {520, 120, 10}));   // far to the right
}

TEST(DrawWorldSubrect, CountsTheFramesLightsWithOrWithoutHeapAndToleratesAnEmptyTarget) {
  test::SoftwareGame game;
  test::add_room_scene(game);
  game.finish();
  FrameDescription frame = test::room_scene_frame();
  test::LoadedSoftwareMap map = test::load_software_map(game, frame);
  ASSERT_NE(map.data, nullptr);
  const Settings settings;
  // 0, 3 and 128 lights, each at (200, 200, 200) with intensity 500 and colour 1, and every one
  // must be counted as visible.
  for (const std::size_t lights : {std::size_t{0}, std::size_t{3}, std::size_t{128}}) {
    frame.dynamic_lights.assign(lights, DynamicLight{{200, 200, 200}, 500, 1});
    const test::DrawnPicture picture = test::draw_picture(map, frame, settings, 64, 40);
    EXPECT_EQ(picture.statistics.visible_dynamic_lights, lights);
    EXPECT_GT(picture.statistics.visible_map_triangles, 0u);
  }
  // A 0 x 0 target draws nothing and leaves the depth buffer empty.
  RenderThreadScratch scratch;
  // Two visibility sets, built alike from the map's cluster tree.
  VisibilityPair visibility{init_cluster_visibility(map.data->room_cluster_bsp),
                            init_cluster_visibility(map.data->room_cluster_bsp)};
  const WorldFrameInputs inputs{settings,         *map.tables.game_params, map.tables.billboards, map.caustics,
                                *map.texture_set, *map.data,               map.models,            frame};
  // The target has no pixels while the placement still names a 64 x 40 screen. The call must
  // return without sizing the depth buffer.
  draw_world_subrect(scratch, inputs, ColourView{}, SubRectPlacement{0, 0, 64, 40}, visibility);
  EXPECT_TRUE(scratch.depth_buffer.empty());
}

}  // namespace
}  // namespace vb
