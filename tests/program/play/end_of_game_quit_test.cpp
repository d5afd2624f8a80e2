// A quit or a close of the window during the end of the game's cut-scene, played in process.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <thread>

#include "game_files/avi_clip.h"
#include "support/open_file_position.h"
#include "support/short_game.h"
#include "support_program/in_process_game.h"

namespace vb::test {
namespace {

using namespace std::chrono_literals;

// Puts the request on SDL's queue, as the window system or SIGINT would, once this process has
// read its open file at `path` past `offset`.
class RequestWhenReadPast {
 public:
  RequestWhenReadPast(std::string path, std::uint64_t offset, SDL_Event request)
      : thread_([this, path = std::move(path), offset, request](std::stop_token stop) mutable {
          while (!stop.stop_requested()) {
            if (open_file_position(getpid(), path).value_or(0) > offset) {
              pushed_ = SDL_PushEvent(&request) == 1;
              return;
            }
            std::this_thread::sleep_for(10ms);
          }
        }) {}
  bool pushed() const { return pushed_; }

 private:
  std::atomic<bool> pushed_ = false;
  std::jthread thread_;
};

// The window's close button during the end of the game's cut-scene ends the game as a quit from
// the menu does: no level is restarted behind the menu first. The cut-scene is a clip followed
// by zeros up to 1000 MiB, which FFmpeg scans for many seconds: only the request ends it.
TEST(EndOfGameQuit, ACloseDuringTheEndsCutSceneEndsTheGameWithoutRestartingALevel) {
  GameDirectoryBuilder game("");
  write_short_game(game);
  game.loose("IC.STD", "poziom = 1 0\nmax_speed_boh = 12\nfront_logo END.AVI\n");
  const std::string clip = game / "END.AVI";
  ASSERT_TRUE(write_avi_clip(clip, ClipSpec{}));
  const std::uint64_t clip_size = std::filesystem::file_size(clip);
  std::filesystem::resize_file(clip, std::uint64_t{1000} << 20);

  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  RequestWhenReadPast request(std::filesystem::canonical(clip), clip_size + (1 << 20), close);
  InProcessGame run(game.path(), kPlaySettings);
  const PlayResult result = run.play(
      {"--map", "2"},
      {{.name = "map 2 runs", .done = [](GameProgram& p) { return playing(p) && map_of(p) == 2; }},
       {.name = "walk forward into the end of the game",
        .action = [](GameProgram&, PlayerInput& input) { input.hold("w"); },
        .done = [](GameProgram& p) { return p.menu->page == MenuPage::main; },
        .seconds = 120}},
      PlayOptions{.quit_after_script = false});
  EXPECT_TRUE(result.passed()) << result.failure;
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(request.pushed()) << "the game did not read the cut-scene's zeros";
  const auto closing = std::find(result.log.begin(), result.log.end(), "Closing is requested - abort video playback");
  ASSERT_NE(closing, result.log.end());
  for (auto line = closing; line != result.log.end(); ++line) {
    EXPECT_EQ(line->find("On map "), std::string::npos) << *line;
    EXPECT_EQ(line->find(" initial nodes in global navigation graph"), std::string::npos) << *line;
  }
}

}  // namespace
}  // namespace vb::test
