#include <gtest/gtest.h>

#include "render_support.h"
#include "room_scene.h"

namespace vb {
namespace {

// Caustics copies are made for the textures of map objects of type 0 only; a type-82 object in
// a water cluster is still drawn in caustics mode and must fall back on its plain textures.
TEST(CausticsLookup, ATypeEightyTwoObjectInWaterDrawsItsPlainTextures) {
  const FrameDescription frame = test::room_scene_frame();
  FrameStatistics statistics[2];
  std::vector<std::uint32_t> pixels[2];
  for (int k = 0; k < 2; ++k) {
    test::SoftwareGame game;
    test::add_changed_room_scene(game, [k](test::MapFileSet& map) {
      if (k == 1) map.zvox.objects[3].kind = kMapObjectKindRoom;
    });
    game.finish();
    test::LoadedSoftwareMap map = test::load_software_map(game, frame);
    ASSERT_NE(map.data, nullptr);
    if (k == 1) {
      EXPECT_EQ(map.data->caustics.find(test::kWaterTexture), nullptr);
    }
    const test::DrawnPicture picture = test::draw_picture(map, frame, Settings{}, 96, 64);
    statistics[k] = picture.statistics;
    pixels[k] = picture.pixels;
  }
  EXPECT_EQ(statistics[1].visible_map_triangles, statistics[0].visible_map_triangles);
  EXPECT_NE(pixels[1], pixels[0]);  // the water without the caustics pattern
}

}  // namespace
}  // namespace vb
