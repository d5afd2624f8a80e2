/*
 * Tests the software video backend end to end through test::Backend, which builds a window over a
 * synthetic game from a world drawing thread setting and a processor count, then draws frames and
 * takes screenshots. The cases check how the renderer is chosen and logged, the loading picture
 * shown during construction, and that the threaded renderer matches the single-thread one. They
 * also check how its tiles split and count, how maps are handed over and dropped, what a resized
 * surface does, that destruction joins every worker, and the failure when SDL video cannot start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "backend_support.h"

namespace vb {
namespace {

TEST(SoftwareBackend, ThreadCountFollowsTheSettingAndTheProcessors) {
  struct Case {
    std::uint32_t setting, processors;
    const char* line;
    // Zero expects the single-thread renderer; any other value is the expected worker_count() of
    // the threaded one.
    std::size_t workers;  // 0: the single-thread renderer
  };
  // Setting 5 on 2 processors still gives 4 workers, and setting 0 on 48 processors gives 32, so
  // the worker count does not simply copy either input.
  const Case cases[] = {
      {1, 64, "Use single world drawing thread.", 0},
      {0, 1, "Use single world drawing thread.", 0},
      {5, 2, "Use 4 world drawing threads.", 4},
      {0, 48, "Use 32 world drawing threads.", 32},
  };
  for (const Case& c : cases) {
    test::Backend backend(test::add_flat_room_scene, 320, 200, c.setting, c.processors);
    ASSERT_TRUE(backend.backend.valid);
    EXPECT_EQ(backend.game.count("Creating a window with size 320x200."), 1u);
    EXPECT_EQ(backend.game.count("Has " + std::to_string(c.processors) + " available CPUs."), 1u);
    EXPECT_EQ(backend.game.count(c.line), 1u) << c.line;
    if (c.workers == 0) {
      EXPECT_TRUE(backend.single());
    } else {
      ASSERT_NE(backend.threaded(), nullptr);
      EXPECT_EQ(backend.threaded()->worker_count(), c.workers);
    }
  }
}

TEST(SoftwareBackend, ShowsTheLoadingScreenWhileItLoads) {
  test::Backend backend(
      [](test::SoftwareGame& game) {
        test::add_flat_room_scene(game);
        game.add_file("MENU_W.BMP", test::rgba_bmp_file(32, 32, [](std::uint32_t, std::uint32_t) { return 0xFFFF0000u; }));
      },
      320, 200, 1);
  ASSERT_TRUE(backend.backend.valid);
  const RgbaImage image = backend.screenshot();
  ASSERT_EQ(image.width, 320u);
  // Byte offset of pixel (160, 100), the window centre: (100 x 320 + 160) x 4. Red 255 and green 0
  // there, with red 0 at the corner, show the 32 x 32 red picture centred without filling the
  // window.
  const std::uint8_t* centre = image.pixels.data() + (100 * 320 + 160) * 4;
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  const std::uint8_t* corner = image.pixels.data();
  EXPECT_EQ(corner[0], 0);
}

TEST(SoftwareBackend, ThreadedAndSingleThreadRenderersDrawTheSamePicture) {
  const FrameDescription frame = test::flat_room_frame();
  test::Backend single(test::add_flat_room_scene, 320, 200, 1);
  ASSERT_TRUE(single.single());
  const FrameStatistics one = single.draw(frame);
  const RgbaImage expected = single.screenshot();
  test::Backend threaded(test::add_flat_room_scene, 320, 200, 4, 4);
  ASSERT_NE(threaded.threaded(), nullptr);
  const FrameStatistics four = threaded.draw(frame);
  EXPECT_EQ(threaded.screenshot().pixels, expected.pixels);
  EXPECT_GT(one.visible_map_triangles, 0u);
  // GE rather than EQ, because the threaded count may exceed the single one when a triangle is
  // seen by more than one tile.
  EXPECT_GE(four.visible_map_triangles, one.visible_map_triangles);
}

TEST(SoftwareBackend, StatisticsAreCountedPerTile) {
  FrameDescription frame = test::flat_room_frame();
  frame.dynamic_lights.assign(3, DynamicLight{{100, 100, 100}, 100, 1});
  test::Backend single(test::add_flat_room_scene, 320, 200, 1);
  EXPECT_EQ(single.draw(frame).visible_dynamic_lights, 3u);
  test::Backend threaded(test::add_flat_room_scene, 320, 200, 8, 8);
  // Each of the 8 tiles counts all 3 lights: 8 x 3 = 24.
  EXPECT_EQ(threaded.draw(frame).visible_dynamic_lights, 24u);
}

TEST(SoftwareBackend, TilesOfAnOddWindowEndAtItsEdge) {
  test::Backend backend(test::add_flat_room_scene, 801, 601, 4, 4);
  ASSERT_NE(backend.threaded(), nullptr);
  // Together the tiles cover 808 x 608, reaching past the 801 x 601 window.
  const std::vector<ScreenRect> expected{
      {0, 0, 400, 304}, {0, 304, 400, 304}, {400, 0, 408, 304}, {400, 304, 408, 304}};
  EXPECT_EQ(backend.threaded()->worker_rects(), expected);
  backend.settings->borrow_exclusive()->r_debug_software_mode_show_thread_subrect_borders = true;
  backend.draw(test::flat_room_frame());
  const std::optional<SurfacePixels> surface =
      static_cast<SoftwareSystemWindow*>(backend.backend.window.get())->surface();
  ASSERT_TRUE(surface.has_value());
  // The right-hand tiles are cut at the window: their right border is its last column.
  EXPECT_EQ(surface->row(100)[800], 0x8000FF00u);
  EXPECT_EQ(surface->row(600)[500], 0x8000FF00u);
  EXPECT_EQ(surface->row(303)[200], 0x8000FF00u);
  EXPECT_EQ(surface->row(304)[200], 0x8000FF00u);
  EXPECT_NE(surface->row(100)[700], 0x8000FF00u);
}

TEST(SoftwareBackend, NoMapDrawsNothingAndAMapHandedOverAgainDrawsAsBefore) {
  for (const std::uint32_t threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    test::Backend backend(test::add_flat_room_scene, 320, 200, threads, 4);
    const FrameDescription frame = test::flat_room_frame();
    const std::shared_ptr<const GameParams> params = load_game_params(*backend.game.loader);
    const std::shared_ptr<const MapList> maps = load_map_list(*backend.game.loader);
    const std::shared_ptr<const MaterialTable> materials = load_material_table(*backend.game.loader);
    std::optional<MapDrawingData> prepared =
        prepare_map_drawing({*backend.game.loader, *backend.game.log, *params, *maps, *materials}, 1);
    ASSERT_TRUE(prepared.has_value());
    const auto map = std::make_shared<const MapDrawingData>(std::move(*prepared));
    WorldRenderer& renderer = *backend.backend.world_renderer;

    EXPECT_EQ(renderer.draw(frame), FrameStatistics{});  // nothing handed over yet
    renderer.load_map(map, {});
    const FrameStatistics first = renderer.draw(frame);
    EXPECT_GT(first.visible_map_triangles, 0u);
    const std::vector<std::uint8_t> picture = backend.screenshot().pixels;
    renderer.load_map(nullptr, {});
    EXPECT_EQ(renderer.draw(frame), FrameStatistics{});
    // Handing the same shared map over again after nullptr must reproduce the first frame's
    // statistics and pixels exactly, with 1 thread and with 4.
    renderer.load_map(map, {});
    EXPECT_EQ(renderer.draw(frame), first);
    EXPECT_EQ(backend.screenshot().pixels, picture);
  }
}

TEST(SoftwareBackend, ASurfaceOfAnotherSizeStopsTheThreadedRendererButNotTheSingleOne) {
  const FrameDescription frame = test::flat_room_frame();
  test::Backend threaded(test::add_flat_room_scene, 320, 200, 4, 4);
  SDL_SetWindowSize(static_cast<SoftwareSystemWindow*>(threaded.backend.window.get())->sdl_window(), 336, 200);
  // The threaded renderer was built for a 320 x 200 surface, so a 336-wide one gives empty
  // statistics instead of a picture.
  EXPECT_EQ(threaded.draw(frame), FrameStatistics{});
  test::Backend single(test::add_flat_room_scene, 320, 200, 1);
  SDL_SetWindowSize(static_cast<SoftwareSystemWindow*>(single.backend.window.get())->sdl_window(), 336, 208);
  EXPECT_GT(single.draw(frame).visible_map_triangles, 0u);
  const RgbaImage image = single.screenshot();
  ASSERT_EQ(image.width, 336u);
  // The whole new surface is drawn: its top-right corner shows the room, not the old picture.
  const std::uint8_t* corner = image.pixels.data() + (207 * 336 + 335) * 4;
  // Offset (207 x 336 + 335) x 4 is the last pixel of the 336 x 208 surface. Any non-zero colour
  // there means the drawing reached beyond the old 320 x 200 area.
  EXPECT_NE(corner[0] | corner[1] | corner[2], 0);
}

TEST(SoftwareBackend, DestroyingRightAfterConstructionJoinsEveryWorker) {
  const std::size_t before = test::thread_count();
  {
    test::Backend backend(test::add_flat_room_scene, 320, 200, 8, 8);
    ASSERT_NE(backend.threaded(), nullptr);
    // At least 8 more threads while alive, because the libraries under the window may run threads
    // of their own.
    EXPECT_GE(test::thread_count(), before + 8);
    destroy_video_backend(backend.backend);
    EXPECT_FALSE(backend.backend.valid);
    EXPECT_EQ(test::thread_count(), before);
  }
}

TEST(SoftwareBackend, FailsWhenSdlVideoCannotStart) {
  // SDL reads SDL_VIDEODRIVER only when video starts, so the bogus driver can only take effect in
  // a process where video is not yet running.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "SDL video is already running in this process";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  test::SoftwareGame game;
  game.finish();
  auto settings = std::make_shared<SharedSettings>();
  VideoBackend backend = create_software_video_backend(settings, game.loader, game.log);
  EXPECT_FALSE(backend.valid);
  EXPECT_EQ(game.lines(), std::vector<std::string>{"SDL video init failed!"});
  // Cleared so that later tests in this process start SDL with its usual driver.
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace vb
