// A quit or a close of the window during a cut-scene that comes before a level start, played in
// process: the game ends as a quit from the menu ends it, without loading that level first.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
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

// The short game whose IC.STD names the cut-scenes NEW.AVI (before a new game) and END.AVI (at
// the end of the game). `long_one` of them is a clip followed by zeros up to 1000 MiB, which
// FFmpeg scans for many seconds: only a request ends it. Once the game reads those zeros, the
// request is put on the queue.
class CutsceneQuit : public ::testing::Test {
 protected:
  void write_game(const std::string& long_one, SDL_Event request) {
    write_short_game(game_);
    game_.loose("IC.STD", "poziom = 1 0\nmax_speed_boh = 12\nfront_logo NEW.AVI\nfront_logo END.AVI\n");
    const std::string clip = game_ / long_one;
    ASSERT_TRUE(write_avi_clip(clip, ClipSpec{}));
    const std::uint64_t clip_size = std::filesystem::file_size(clip);
    std::filesystem::resize_file(clip, std::uint64_t{1000} << 20);
    request_.emplace(std::filesystem::canonical(clip), clip_size + (1 << 20), request);
  }

  // The request came during the long cut-scene, and no line of a level load follows its line.
  void expect_no_level_load_after(const PlayResult& result, const std::string& line) {
    EXPECT_TRUE(request_->pushed()) << "the game did not read the cut-scene's zeros";
    const auto at = std::find(result.log.begin(), result.log.end(), line);
    ASSERT_NE(at, result.log.end()) << line;
    for (auto later = at; later != result.log.end(); ++later) {
      EXPECT_EQ(later->find("On map "), std::string::npos) << *later;
      EXPECT_EQ(later->find(" initial nodes in global navigation graph"), std::string::npos) << *later;
    }
  }

  GameDirectoryBuilder game_{""};
  std::optional<RequestWhenReadPast> request_;
};

TEST_F(CutsceneQuit, ACloseDuringTheEndOfTheGamesCutSceneEndsTheGameWithoutRestartingALevel) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  write_game("END.AVI", close);
  InProcessGame run(game_.path(), kPlaySettings);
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
  expect_no_level_load_after(result, "Closing is requested - abort video playback");
}

TEST_F(CutsceneQuit, AQuitDuringTheMenusNewGameCutSceneEndsTheGameWithoutStartingIt) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  write_game("NEW.AVI", quit);
  InProcessGame run(game_.path(), kPlaySettings);
  const PlayResult result = run.play(
      {},
      {{.name = "the menu's main page over map 1",
        .done = [](GameProgram& p) { return p.menu->page == MenuPage::main && p.session->spectator && map_of(p) == 1; }},
       key_step("new game: the skills", "Return", [](GameProgram& p) { return p.menu->page == MenuPage::skill; }),
       {.name = "start it", .action = [](GameProgram&, PlayerInput& input) { input.press("Return"); }}},
      PlayOptions{.quit_after_script = false});
  EXPECT_TRUE(result.passed()) << result.failure;
  EXPECT_EQ(result.status, 0);
  expect_no_level_load_after(result, "Quit is requested - abort video playback");
}

}  // namespace
}  // namespace vb::test
