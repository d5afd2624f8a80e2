#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_files/game_directory_builder.h"
#include "program/video_backend_choice.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"

namespace vb {
namespace {

std::vector<std::string> lines(const ConsoleLog& log) {
  std::vector<std::string> result;
  for (std::uint64_t n = log.first_line; n < log.next_line; ++n) result.emplace_back(log.line(n));
  return result;
}

// The back end is built on SDL's dummy video driver, which has no OpenGL, so every OpenGL
// attempt fails after sizing its window; the settings are borrowed by the constructor itself,
// which would end the program if the choice still held them.
TEST(VideoBackendChoice, OpenGlModesEndOnTheSoftwareBackEndWhenOpenGlCannotStart) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  test::GameDirectoryBuilder game("");
  game.archived("IC.STD", "");
  game.write_archive();
  struct Case {
    RenderMode mode;
    RenderMode stored;  // Random stores its choice, which ends as Software here
    std::string line;
    int windows;  // windows sized: the failed OpenGL one and the software one
  };
  const Case cases[] = {
      {RenderMode::software, RenderMode::software, "", 1},
      {RenderMode::opengl, RenderMode::software, "Failed to initialize OpenGL drawers. Falling-back to software mode.",
       2},
      {RenderMode::opengl_and_software, RenderMode::opengl_and_software, "", 2},
      {RenderMode::random, RenderMode::software, "First launch detected, select rendering mode randomly.", 1},
  };
  for (const Case& c : cases) {
    auto log = std::make_shared<ConsoleLog>();
    auto loader = create_game_data_loader(std::make_shared<GameFilesystem>(test::open_quiet_filesystem(game)), log);
    auto settings = std::make_shared<SharedSettings>();
    {
      auto values = settings->borrow_exclusive();
      values->r_mode = c.mode;
      values->r_fullscreen = false;
      values->r_screen_width = 640;
      values->r_screen_height = 480;
      values->r_software_mode_num_threads = 1;
    }
    test::CapturedStdout quiet;
    VideoBackend video = create_chosen_video_backend(settings, loader, log);
    EXPECT_TRUE(video.valid) << static_cast<int>(c.mode);
    EXPECT_EQ(settings->borrow()->r_mode, c.stored) << static_cast<int>(c.mode);
    const std::vector<std::string> logged = lines(*log);
    if (!c.line.empty()) {
      EXPECT_EQ(std::count(logged.begin(), logged.end(), c.line), 1) << c.line;
    }
    const bool random_opengl =
        std::count(logged.begin(), logged.end(), std::string("OpenGL mode is randomly selected.")) == 1;
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.rfind("Creating a window with size ", 0) == 0; }),
              c.windows + (random_opengl ? 1 : 0))
        << static_cast<int>(c.mode);
    destroy_video_backend(video);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace vb
