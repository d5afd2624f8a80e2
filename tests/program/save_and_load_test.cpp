// Saving and loading as a player does it under X: the console's save and load, and the menu's
// save page with the slot's picture.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "demo_run.h"
#include "support/run_command.h"

namespace vb::test {
namespace {

using namespace std::chrono_literals;

// The share of sampled pixels (every fourth, from the window's row `top` down) on which two
// screenshots agree within a small tolerance.
double agreement(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int top) {
  return grid_share(0, top, kWindowWidth, kWindowHeight, 4,
                    [&](int x, int y) { return near_rgb(window_pixel(a, x, y), window_pixel(b, x, y), 8); });
}

// The open console covers the window's upper 70%; the world shows below row 336.
constexpr int kBelowConsole = 350;

// The view after a load is the same whatever happened since the save.
TEST(GameSaveUnderX, TheConsolesLoadBringsBackTheSavedGame) {
  DemoRun run({"--map", "1"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.wait_for_level()) << run.game->output();
  ASSERT_TRUE(run.focus_window());

  // The open console pauses the world; the picture below it is the loaded state's.
  run.display.xdotool("key grave");
  std::this_thread::sleep_for(400ms);
  run.enter_console_line("save t");
  ASSERT_TRUE(run.game->wait_for_output("Successfully saved game into \"saves/t.vbg\".\n", 10s)) << run.game->output();
  EXPECT_FALSE(std::filesystem::exists(run.work / "saves/t.bmp")) << "a console save has no picture";
  run.enter_console_line("load t");
  ASSERT_TRUE(run.game->wait_for_output("Loading game from \"saves/t.vbg\".\n", 10s)) << run.game->output();
  // The loaded level once it shows (the hall's floor tiles below the console), the same in two
  // pictures in a row.
  std::vector<unsigned char> previous;
  const auto loaded_view = [&](const std::vector<unsigned char>& screen) {
    const bool same = blue_tile_share(screen) > 0.02 && agreement(previous, screen, kBelowConsole) > 0.99;
    previous = screen;
    return same;
  };
  const std::optional<std::vector<unsigned char>> loaded_first = run.screenshot_when(loaded_view, 20s);
  ASSERT_TRUE(loaded_first) << "the loaded level does not show";

  run.display.xdotool("key grave");
  run.walk_forward(1s);
  run.display.xdotool("key grave");
  std::this_thread::sleep_for(400ms);
  const std::vector<unsigned char> walked = run.display.screenshot();
  EXPECT_LT(agreement(*loaded_first, walked, kBelowConsole), 0.8) << "walking did not change the view";

  run.enter_console_line("load t");
  EXPECT_TRUE(run.screenshot_when([&](const std::vector<unsigned char>& screen) {
    return agreement(*loaded_first, screen, kBelowConsole) > 0.97;
  }, 20s)) << "the second load does not show the first one's view";
  const std::string output = run.game->output();
  const std::string loading = "Loading game from \"saves/t.vbg\".\n";
  EXPECT_NE(output.find(loading, output.find(loading) + 1), std::string::npos) << output;
  EXPECT_EQ(output.find("Failed to load saved game!"), std::string::npos) << output;
  EXPECT_TRUE(run.game->running());
  run.game->signal(SIGINT);
  EXPECT_EQ(run.game->wait_for_exit(30s), 0);
}

// An image file read by ImageMagick as 8-bit RGB rows, top row first.
struct RgbPicture {
  int width = 0, height = 0;
  std::string rows;
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    if (i + 3 > rows.size()) return {};
    return {static_cast<unsigned char>(rows[i]), static_cast<unsigned char>(rows[i + 1]), static_cast<unsigned char>(rows[i + 2])};
  }
};

RgbPicture read_picture(const std::string& path) {
  RgbPicture picture;
  const std::string size = run_command("identify -format '%w %h' " + shell_quote(path) + " 2>/dev/null").output;
  if (std::sscanf(size.c_str(), "%d %d", &picture.width, &picture.height) != 2) return {};
  picture.rows = run_command("convert " + shell_quote(path) + " -depth 8 rgb:- 2>/dev/null").output;
  return picture;
}

// The mean colour of a block of pixels.
template <typename Pixel>
Rgb block_mean(int left, int top, int right, int bottom, Pixel pixel) {
  Rgb sum;
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x, ++count) {
      const Rgb p = pixel(x, y);
      sum.r += p.r;
      sum.g += p.g;
      sum.b += p.b;
    }
  }
  return count == 0 ? sum : Rgb{sum.r / count, sum.g / count, sum.b / count};
}

// The menu's save page draws the slot's picture scaled by f = min(176 / 240, 110 / 180) with
// its lower-left corner at (10, 58) of the menu area, which a 640 x 480 window places at window
// column 170 and 268 rows above the bottom: columns 170 to 316, rows 102 to 211 from the top.
// The share of 8 x 8 blocks of that place whose mean colour is the mean of the picture's pixels
// under it.
double thumbnail_agreement(const std::vector<unsigned char>& screen, const RgbPicture& thumbnail) {
  constexpr float kScale = 110.0f / 180.0f;
  const auto source = [](int offset) { return static_cast<int>(static_cast<float>(offset) / kScale); };
  return grid_share(170, 102, 310, 206, 8, [&](int x, int y) {
    const Rgb shown = block_mean(x, y, x + 8, y + 8, [&](int u, int v) { return window_pixel(screen, u, v); });
    const Rgb saved = block_mean(source(x - 170), source(y - 102), source(x + 8 - 170), source(y + 8 - 102),
                                 [&](int u, int v) { return thumbnail.at(u, v); });
    return near_rgb(shown, saved, 12);
  });
}

TEST(GameSaveUnderX, TheMenusSavePageShowsTheSavedSlotWithItsPicture) {
  DemoRun run({"--map", "1"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.wait_for_level()) << run.game->output();
  ASSERT_TRUE(run.focus_window());
  // Escape opens the menu; its third row is the save page, which starts on slot 1.
  run.display.xdotool("key Escape");
  std::this_thread::sleep_for(200ms);
  run.display.xdotool("key Down Down Return");
  std::this_thread::sleep_for(400ms);
  const std::vector<unsigned char> empty_slot = run.display.screenshot();
  run.display.xdotool("key Return");
  run.display.xdotool("type --delay 30 'demo'");
  run.display.xdotool("key Return");
  ASSERT_TRUE(run.game->wait_for_output("Successfully saved game into \"saves/game01.vbg\".\n", 10s))
      << run.game->output();
  std::this_thread::sleep_for(300ms);
  const RgbPicture thumbnail = read_picture(run.work / "saves/game01.bmp");
  EXPECT_EQ(thumbnail.width, 240);
  EXPECT_EQ(thumbnail.height, 180);
  ASSERT_EQ(thumbnail.rows.size(), 240u * 180u * 3u);

  // F6 opens the save page again, on slot 1.
  run.display.xdotool("key F6");
  EXPECT_TRUE(run.screenshot_when([&](const std::vector<unsigned char>& screen) {
    return thumbnail_agreement(screen, thumbnail) > 0.9;
  }, 20s)) << "the slot's picture is not on the page";
  EXPECT_LT(thumbnail_agreement(empty_slot, thumbnail), 0.7) << "the empty slot's page shows the same";
  run.game->signal(SIGINT);
  EXPECT_EQ(run.game->wait_for_exit(30s), 0);
}

}  // namespace
}  // namespace vb::test
