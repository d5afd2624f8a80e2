#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render_support.h"
#include "room_scene.h"
#include "support/png_pictures.h"

// The room scene drawn at 320 x 200 as the single-thread renderer draws it (sky, tiled floor,
// brick walls, two crates lit from the light grid, a dynamic light, a marked crate, the water
// room through the doorway lit by caustics, the edge tint), compared with a reviewed picture.
// Run with VB_UPDATE_GOLDEN=1 to rewrite the picture on purpose.
namespace vb {
namespace {

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 200;
constexpr std::uint32_t kClear = 0x00FF00FFu;  // shows any pixel that nothing covered

std::string golden_path() { return std::string(VB_SOFTWARE_GOLDEN_DIR) + "/room_scene.png"; }

TEST(SoftwareGoldenPicture, RoomSceneMatchesTheReviewedPicture) {
  test::SoftwareGame game;
  test::add_room_scene(game);
  game.finish();
  FrameDescription frame = test::room_scene_frame();
  frame.dynamic_lights = {DynamicLight{{420, 300, 200}, 900, 2}};
  frame.level_marks = {2};
  frame.blend_colour = {40, 60, 200, 80};
  test::LoadedSoftwareMap map = test::load_software_map(game, frame);
  ASSERT_NE(map.data, nullptr);
  const test::DrawnPicture picture = test::draw_picture(map, frame, Settings{}, kWidth, kHeight, kClear);
  const std::string ppm = test::ppm_text(kWidth, kHeight, picture.pixels);

  const char* update = std::getenv("VB_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(test::write_png(golden_path(), ppm)) << "ImageMagick could not write " << golden_path();
    GTEST_SKIP() << "golden picture rewritten: review " << golden_path();
  }
  const std::string golden = test::read_png_as(golden_path(), "ppm");
  ASSERT_EQ(golden.size(), ppm.size()) << "cannot read " << golden_path();
  std::size_t off = 0;
  for (std::size_t i = 0; i < ppm.size(); ++i) {
    const int a = static_cast<std::uint8_t>(ppm[i]);
    const int b = static_cast<std::uint8_t>(golden[i]);
    if (std::abs(a - b) > 1) ++off;
  }
  EXPECT_EQ(off, 0u) << "channels differing by more than 1";
  // Every pixel is covered: by the sky, the world or the tint's reach.
  for (const std::uint32_t p : picture.pixels) ASSERT_NE(p & 0xFFFFFFu, kClear & 0xFFFFFFu);
}

}  // namespace
}  // namespace vb
