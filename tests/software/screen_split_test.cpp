/*
 * Checks how the screen is shared among world-drawing threads. split_screen_rect divides a
 * rectangle of blocks into a given number of parts, and world_drawing_thread_count picks a thread
 * count from a setting and the processor count. worker_tiles turns a window in pixels into
 * per-worker tiles of whole blocks.
 */
#include <gtest/gtest.h>

#include "software/screen_split.h"

namespace vb {
namespace {

std::vector<ScreenRect> split(ScreenRect rect, std::uint32_t count) {
  std::vector<ScreenRect> out;
  split_screen_rect(rect, count, out);
  return out;
}

TEST(ScreenSplit, CutsTheLongerSideInTheRatioOfTheRectanglesOnEachSide) {
  struct Case {
    ScreenRect blocks;
    std::uint32_t count;
    std::vector<ScreenRect> expected;
  };
  // For 80 x 60 in 3 parts, the wider side is cut one part to two: 80 / 3 gives 26 columns on the
  // left. The right 54 x 60 is then cut across its height into 30 and 30.
  const Case cases[] = {
      {{0, 0, 80, 60}, 3, {{0, 0, 26, 60}, {26, 0, 54, 30}, {26, 30, 54, 30}}},
      {{0, 0, 100, 75}, 4, {{0, 0, 50, 37}, {0, 37, 50, 38}, {50, 0, 50, 37}, {50, 37, 50, 38}}},
      {{0, 0, 101, 76}, 4, {{0, 0, 50, 38}, {0, 38, 50, 38}, {50, 0, 51, 38}, {50, 38, 51, 38}}},
      {{0, 0, 240, 135},
       6,
       {{0, 0, 120, 45}, {0, 45, 60, 90}, {60, 45, 60, 90}, {120, 0, 120, 45}, {120, 45, 60, 90}, {180, 45, 60, 90}}},
      {{0, 0, 10, 10}, 2, {{0, 0, 10, 5}, {0, 5, 10, 5}}},  // a square is cut across its height
      {{3, 4, 7, 9}, 1, {{3, 4, 7, 9}}},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.blocks, c.count), c.expected) << c.count;
  // Too few blocks: some rectangles come out empty.
  const std::vector<ScreenRect> tiny = split({0, 0, 3, 3}, 9);
  ASSERT_EQ(tiny.size(), 9u);
  EXPECT_EQ(tiny[0], (ScreenRect{0, 0, 1, 0}));
}

TEST(ScreenSplit, ThreadCountRule) {
  struct Case {
    std::uint32_t setting, processors, threads;
  };
  // A zero setting follows the processor count up to 32 (48 gives 32, 0 gives 0). A nonzero
  // setting is kept when small but can be lowered, as 5 on 2 processors gives 4.
  const Case cases[] = {{1, 64, 1},  {0, 1, 1},  {0, 48, 32}, {5, 2, 4},
                        {100, 64, 32}, {0, 8, 8}, {3, 8, 3},   {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(world_drawing_thread_count(c.setting, c.processors), c.threads) << c.setting << " on " << c.processors;
  }
}

TEST(ScreenSplit, WorkerTilesAreWholeBlocksReachingPastTheWindowEdge) {
  // Blocks are 8 pixels, so 801 x 601 rounds up to 101 x 76 blocks. These split as in the 101 x 76
  // case above into 50 and 51 columns and 38 rows, so the right tiles end at 808 and the bottom
  // ones at 608.
  const WorkerTiles tiles = worker_tiles(PixelSize{801, 601}, 4);
  EXPECT_EQ(tiles.workers, 4u);
  const std::vector<ScreenRect> expected{
      {0, 0, 400, 304}, {0, 304, 400, 304}, {400, 0, 408, 304}, {400, 304, 408, 304}};
  EXPECT_EQ(tiles.tiles, expected);
}

TEST(ScreenSplit, WorkerCountIsLoweredUntilEveryTileHoldsPixels) {
  struct Case {
    PixelSize window;
    std::uint32_t requested, workers;
  };
  // 24 x 24 pixels are 3 x 3 blocks: 9 or 8 workers would get empty tiles.
  const Case cases[] = {{{24, 24}, 9, 7}, {{8, 8}, 32, 1}, {{0, 0}, 4, 1}, {{640, 480}, 32, 32}, {{16, 8}, 3, 2}};
  for (const Case& c : cases) {
    const WorkerTiles tiles = worker_tiles(c.window, c.requested);
    EXPECT_EQ(tiles.workers, c.workers) << c.window.width << "x" << c.window.height;
    ASSERT_EQ(tiles.tiles.size(), c.workers);
    // An empty window still yields one tile, and its size is not checked.
    if (c.window.width == 0) continue;
    for (const ScreenRect& tile : tiles.tiles) {
      EXPECT_GT(tile.width, 0u);
      EXPECT_GT(tile.height, 0u);
    }
  }
}

}  // namespace
}  // namespace vb
