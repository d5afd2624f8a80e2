// Saving and loading as a player does it under X: the console's save and load, and the menu's
// save page with the slot's picture.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "demo_run.h"
#include "game_files/run_command.h"
#include "support_program/saved_game.h"

namespace vb::test {
namespace {

using namespace std::chrono_literals;

// The player's place after a load is the saved one, whatever happened since the save: each state
// is read back from a save the console writes.
TEST(GameSaveUnderX, TheConsolesLoadBringsBackTheSavedGame) {
  DemoRun run({"--map", "1"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.wait_for_level()) << run.game->output();
  ASSERT_TRUE(run.focus_window());

  const auto save = [&](const std::string& name) -> std::optional<SaveFile> {
    run.enter_console_line("save " + name);
    const std::string answer = "Successfully saved game into \"saves/" + name + ".vbg\".\n";
    if (!run.game->wait_for_output(answer, 30s)) return std::nullopt;
    return read_save(run.work / ("saves/" + name + ".vbg"));
  };

  // The open console pauses the world.
  ASSERT_TRUE(run.open_console()) << "the console does not open";
  const std::optional<SaveFile> saved = save("t");
  ASSERT_TRUE(saved) << run.game->output();
  EXPECT_FALSE(std::filesystem::exists(run.work / "saves/t.bmp")) << "a console save has no picture";
  run.enter_console_line("load t");
  ASSERT_TRUE(run.game->wait_for_output("Loading game from \"saves/t.vbg\".\n", 30s)) << run.game->output();
  const std::optional<SaveFile> loaded = save("loaded");
  ASSERT_TRUE(loaded) << run.game->output();
  EXPECT_EQ(loaded->world.player.position, saved->world.player.position);

  // A walk: W held until a save shows the player moved.
  ASSERT_TRUE(run.close_console()) << "the console does not close";
  std::optional<SaveFile> walked;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline && run.game->running()) {
    run.walk_forward(500ms);
    ASSERT_TRUE(run.open_console()) << "the console does not open again";
    walked = save("walked");
    ASSERT_TRUE(walked) << run.game->output();
    if (walked->world.player.position != saved->world.player.position) break;
    ASSERT_TRUE(run.close_console()) << "the console does not close";
  }
  ASSERT_TRUE(walked);
  ASSERT_NE(walked->world.player.position, saved->world.player.position) << "W held did not move the player";

  run.enter_console_line("load t");
  const std::optional<SaveFile> back = save("back");
  ASSERT_TRUE(back) << run.game->output();
  EXPECT_EQ(back->map_number, saved->map_number);
  EXPECT_EQ(back->world.player.position, saved->world.player.position) << "the second load did not bring the player back";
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

// The demo's save page: its slot list's panel at columns 204 to 316 and rows 28 to 154 of the
// menu, which a 640 x 480 window places at columns 364 to 476 and rows 98 to 224.
bool save_page_shown(const std::vector<unsigned char>& screen) {
  return grid_share(368, 102, 472, 220, 4, [&](int x, int y) { return near_colour(window_pixel(screen, x, y), 0xFFEAE2D2u, 10); }) >
         0.6;
}

TEST(GameSaveUnderX, TheMenusSavePageShowsTheSavedSlotWithItsPicture) {
  DemoRun run({"--map", "1"});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(run.wait_for_level()) << run.game->output();
  ASSERT_TRUE(run.focus_window());
  // Escape opens the menu; its third row is the save page, which starts on slot 1. The game
  // takes the keys one by one in their order.
  run.display.xdotool("key Escape Down Down Return");
  const std::optional<std::vector<unsigned char>> empty_slot = run.screenshot_when(save_page_shown, 20s);
  ASSERT_TRUE(empty_slot) << "the save page does not show";
  run.display.xdotool("key Return");
  run.display.xdotool("type --delay 30 'demo'");
  run.display.xdotool("key Return");
  ASSERT_TRUE(run.game->wait_for_output("Successfully saved game into \"saves/game01.vbg\".\n", 30s))
      << run.game->output();
  // The picture is written after that line.
  EXPECT_TRUE(wait_for_whole_bmp(run.work / "saves/game01.bmp", 20s)) << "no whole picture file";
  const RgbPicture thumbnail = read_picture(run.work / "saves/game01.bmp");
  EXPECT_EQ(thumbnail.width, 240);
  EXPECT_EQ(thumbnail.height, 180);
  ASSERT_EQ(thumbnail.rows.size(), 240u * 180u * 3u);

  // F6 opens the save page again, on slot 1.
  run.display.xdotool("key F6");
  EXPECT_TRUE(run.screenshot_when([&](const std::vector<unsigned char>& screen) {
    return thumbnail_agreement(screen, thumbnail) > 0.9;
  }, 20s)) << "the slot's picture is not on the page";
  EXPECT_LT(thumbnail_agreement(*empty_slot, thumbnail), 0.7) << "the empty slot's page shows the same";
  run.game->signal(SIGINT);
  EXPECT_EQ(run.game->wait_for_exit(30s), 0);
}

}  // namespace
}  // namespace vb::test
