// The cut-scene's audio ring between the player on the main thread and the mixer on its own
// thread, as SDL's audio callback runs it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "cutscene/video_playback.h"
#include "cutscene_fixture.h"
#include "game_files/temp_dir.h"
#include "sound/sound_mixer.h"
#include "support/capture_output.h"

namespace vb {
namespace {

TEST(CutsceneThreads, TheMixerOnItsOwnThreadPacesTheCutsceneToItsEnd) {
  test::SdlEvents events;
  test::TempDir dir;
  const std::string path = dir / "CLIP.AVI";
  test::make_clip(path, {.seconds = 1});
  test::FrontEnd front;
  front.open();
  test::TestFrameDrawer drawer;

  // 512 device frames every 10 ms: a little faster than the 44100 Hz it stands for.
  std::atomic<bool> stop{false};
  std::atomic<bool> heard{false};
  std::thread audio([&] {
    std::vector<float> output(2 * 512);
    while (!stop.load()) {
      mix_audio(*front.audio.mixer, output);
      for (const float v : output) {
        if (v > 0.01f) heard.store(true);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  VideoPlaybackSummary summary;
  {
    test::CapturedStdout quiet;
    summary = play_video(drawer, path, front.audio);
  }
  stop.store(true);
  audio.join();

  EXPECT_FALSE(summary.aborted);
  EXPECT_FALSE(summary.drained_locally);
  EXPECT_EQ(summary.frames_taken, 15u);
  EXPECT_GE(summary.pictures_shown, 10u);
  EXPECT_TRUE(heard.load());
  EXPECT_TRUE(drawer.sizes_match_bytes);
}

}  // namespace
}  // namespace vb
