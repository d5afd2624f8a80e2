// The demo's cut-scene: made by the ffmpeg command line when the demo is written, and played
// by the game as its intro.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "demo_run.h"
#include "support/run_program.h"

namespace vb::test {
namespace {

using namespace std::chrono_literals;

const std::string kMakeDemoGame = MAKE_DEMO_GAME_PATH;

bool archive_lists_the_cutscene(const TempDir& demo) {
  return read_text_file(demo / "main.hal").find(std::string("front_logo ") + demo::kCutsceneName) != std::string::npos;
}

TEST(DemoCutscene, IsMadeByFfmpegOrLeftOutSayingSo) {
  {
    TempDir demo;
    const ProgramRun run = run_program({kMakeDemoGame, demo.path()}, demo.path());
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_TRUE(std::filesystem::exists(demo / demo::kCutsceneName));
    EXPECT_TRUE(archive_lists_the_cutscene(demo));
  }
  TempDir demo;
  const ProgramRun run = run_program({"/usr/bin/env", "PATH=/nonexistent", kMakeDemoGame, demo.path()}, demo.path());
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  EXPECT_NE(run.standard_error.find("The ffmpeg command line could not make the cut-scene: the demo has none.\n"),
            std::string::npos)
      << run.standard_error;
  EXPECT_FALSE(std::filesystem::exists(demo / demo::kCutsceneName));
  EXPECT_TRUE(std::filesystem::exists(demo / "main.hal"));
  EXPECT_FALSE(archive_lists_the_cutscene(demo));
}

// The game window's rows 90 to 389 recorded by FFmpeg from the X server 15 times a second,
// every fourth pixel kept: 160 x 75 RGB pictures.
class WindowRecording {
 public:
  static constexpr int kWidth = 160, kHeight = 75, kTop = 90, kStep = 4;

  explicit WindowRecording(const VirtualDisplay& display)
      : recorder_({"/usr/bin/env", "ffmpeg", "-nostdin", "-v", "error", "-f", "x11grab", "-framerate", "15", "-video_size",
                   "640x300", "-i", *display.display() + "+" + std::to_string(kWindowLeft) + "," + std::to_string(kWindowTop + kTop),
                   "-t", "60", "-vf", "scale=160:75:flags=neighbor", "-f", "rawvideo", "-pix_fmt", "rgb24", "frames.raw"},
                  directory_.path(), {}) {}

  // Ends the recording; its pictures.
  std::vector<std::string> stop() {
    recorder_.signal(SIGINT);
    recorder_.wait_for_exit(10s);
    const std::string bytes = read_text_file(directory_ / "frames.raw");
    std::vector<std::string> pictures;
    constexpr std::size_t kSize = kWidth * kHeight * 3;
    for (std::size_t at = 0; at + kSize <= bytes.size(); at += kSize) pictures.push_back(bytes.substr(at, kSize));
    return pictures;
  }

  // The picture's pixel at a window position.
  static Rgb pixel(const std::string& picture, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>((y - kTop) / kStep) * kWidth + static_cast<std::size_t>(x / kStep)) * 3;
    return {static_cast<unsigned char>(picture[at]), static_cast<unsigned char>(picture[at + 1]),
            static_cast<unsigned char>(picture[at + 2])};
  }

 private:
  TempDir directory_;
  GameProcess recorder_;
};

// The clip (FFmpeg's test pattern, 320 x 200) fills the 640 x 480 window's width at twice its
// size, rows 40 to 439; its magenta, yellow and green bars stand at these places near its top.
bool clip_shown(const std::string& picture) {
  return near_colour(WindowRecording::pixel(picture, 200, 100), 0xFFFF00FFu, 64) &&
         near_colour(WindowRecording::pixel(picture, 360, 100), 0xFFFFFF00u, 64) &&
         near_colour(WindowRecording::pixel(picture, 440, 100), 0xFF00FF00u, 64);
}

// Without a game on the command line the intro plays before the level behind the menu starts:
// its pictures follow each other on screen.
TEST(DemoCutscene, ThePlayerSeesTheIntroBeforeTheLevel) {
  DemoRun run({}, test_settings_with("r_startup_cinematics_enabled 0", "r_startup_cinematics_enabled 1"),
              demo::DemoOptions{.cutscene = true});
  ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
  ASSERT_TRUE(std::filesystem::exists(run.demo / demo::kCutsceneName)) << "ffmpeg did not make the cut-scene";
  WindowRecording recording(run.display);
  ASSERT_TRUE(run.game->wait_for_output("On map ", 60s)) << run.game->output();
  const std::vector<std::string> pictures = recording.stop();
  // The test pattern moves from picture to picture: count the different ones shown.
  std::set<std::string> clip_pictures;
  for (const std::string& picture : pictures) {
    if (clip_shown(picture)) clip_pictures.insert(picture);
  }
  EXPECT_GE(clip_pictures.size(), 5u) << "of " << pictures.size() << " pictures recorded";

  const std::string output = run.game->output();
  const std::vector<std::string> lines = {
      "Opening video file \"" + (run.demo / demo::kCutsceneName) + "\".",
      "Opened video input",
      "Found stream info. Has 2 streams.",
      "Video stream index is 0.",
      "Audio stream index is 1.",
      "Num video frames is 15.",
      "End of stream reached.",
      "On map 1 with skill 3"};
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = output.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << output;
    at = found + line.size();
  }
  EXPECT_EQ(output.find("abort video playback"), std::string::npos) << output;
  run.game->signal(SIGINT);
  EXPECT_EQ(run.game->wait_for_exit(30s), 0);
}

}  // namespace
}  // namespace vb::test
