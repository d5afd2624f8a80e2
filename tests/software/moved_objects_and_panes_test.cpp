/*
 * Checks the single-thread software drawing of the room scene when map objects are moved by
 * per-frame offsets, and when a translucent pane is stored facing either way. Each test loads a
 * map, draws a baseline picture and then draws again with the frame changed. It compares the
 * visible-cluster counts, the pixels or the semitransparent triangle counts that draw_picture
 * returns.
 */
#include <gtest/gtest.h>

#include "mirror_room.h"
#include "room_scene.h"

namespace vb {
namespace {

constexpr std::uint32_t kWidth = 80;
constexpr std::uint32_t kHeight = 60;

TEST(MovedMapObjects, DrawnOnlyWhereTheirMovedBoxTouchesAVisibleCluster) {
  test::SoftwareGame game;
  test::add_room_scene(game);
  game.finish();
  const FrameDescription through_door = test::room_scene_frame();
  FrameDescription away = through_door;
  away.camera_yaw = 1.5707964f;  // room A's wall at x 0: room B behind the camera
  test::LoadedSoftwareMap map = test::load_software_map(game, through_door);
  ASSERT_NE(map.data, nullptr);
  const Settings settings;

  // Room B spans x 512..1024 in room_scene_map, so a shift of 560 along x carries a crate of room
  // A (x 96..352) into it. A shift of 5000 in z lies far outside both rooms, which are 256 high.
  const struct {
    const char* what;
    const FrameDescription* view;
    Vec3 displacement;
    bool drawn;
  } cases[] = {
      {"in place, in view", &through_door, {0, 0, 0}, true},
      {"into room B, seen through the door", &through_door, {560, 0, 0}, true},
      {"into room B, out of sight", &away, {560, 0, 0}, false},
      {"out of every room", &through_door, {0, 0, 5000}, false},
  };
  for (const auto& c : cases) {
    FrameDescription frame = *c.view;
    const std::uint32_t base =
        test::draw_picture(map, frame, settings, kWidth, kHeight).statistics.total_visible_clusters;
    frame.object_offsets = {MapObjectOffset{1, c.displacement}, MapObjectOffset{999, {0, 0, 0}}};
    const FrameStatistics moved = test::draw_picture(map, frame, settings, kWidth, kHeight).statistics;
    // A moved object that is drawn adds exactly one visible cluster, and the entry for object 999
    // must add none in any case.
    EXPECT_EQ(moved.total_visible_clusters, base + (c.drawn ? 1u : 0u)) << c.what;
  }
}

TEST(MovedMapObjects, TheMovedCopyAppearsWhereItWasMoved) {
  test::SoftwareGame game;
  test::add_room_scene(game);
  game.finish();
  FrameDescription frame = test::room_scene_frame();
  test::LoadedSoftwareMap map = test::load_software_map(game, frame);
  const test::DrawnPicture still = test::draw_picture(map, frame, Settings{}, kWidth, kHeight);
  // A zero offset for object 1 must reproduce the unmoved picture pixel for pixel.
  frame.object_offsets = {MapObjectOffset{1, {0, 0, 0}}};
  // Drawn a second time in place: the same picture.
  EXPECT_EQ(test::draw_picture(map, frame, Settings{}, kWidth, kHeight).pixels, still.pixels);
  frame.object_offsets = {MapObjectOffset{1, {0, 0, -40}}};  // lifted
  EXPECT_NE(test::draw_picture(map, frame, Settings{}, kWidth, kHeight).pixels, still.pixels);
}

TEST(Billboards, APaneIsDrawnFacingTheViewerWhicheverWayItWasStored) {
  const FrameDescription frame = test::mirror_room_frame(200);
  Settings settings;
  settings.r_mirrors_enabled = false;
  // Each pane choice needs its own game, since add_mirror_room builds the pane into the map.
  std::vector<std::uint32_t> pictures[3];
  const test::MirrorRoomPane panes[3] = {test::MirrorRoomPane::none, test::MirrorRoomPane::facing_camera,
                                         test::MirrorRoomPane::facing_away};
  for (int i = 0; i < 3; ++i) {
    test::SoftwareGame game;
    test::add_mirror_room(game, test::kMirrorRoomGrey, panes[i]);
    game.finish();
    test::LoadedSoftwareMap map = test::load_software_map(game, frame);
    const test::DrawnPicture picture = test::draw_picture(map, frame, settings, kWidth, kHeight);
    // With no pane nothing is semitransparent, and a pane gives two triangles whichever way it was
    // stored.
    EXPECT_EQ(picture.statistics.visible_semitransparent_triangles, i == 0 ? 0u : 2u) << i;
    pictures[i] = picture.pixels;
  }
  EXPECT_NE(pictures[1], pictures[0]);
  // The pane stored facing away must give exactly the picture of the pane stored facing the
  // camera.
  EXPECT_EQ(pictures[2], pictures[1]);
}

}  // namespace
}  // namespace vb
