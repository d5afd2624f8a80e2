// The CPU share of playing a 320x200 cut-scene at 15 pictures a second: decoding, scaling, the
// frame queue and the loop's pacing, without an audio device (the wall clock drains the audio)
// and with a drawer that keeps nothing, so the back end's drawing is not counted.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>

#include "cutscene/video_playback.h"
#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "game_files/avi_clip.h"
#include "game_files/game_directory_builder.h"
#include "sound/audio_processor.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"
#include "video_api/video_frame_drawer.h"

namespace vb {
namespace {

class NullDrawer final : public VideoFrameDrawer {
 public:
  void draw() override {}
  void set_frame(const PixelSize&, std::span<const std::uint8_t>) override {}
};

double process_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void BM_PlayCutscene320x200At15(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) std::abort();
  test::GameDirectoryBuilder game;
  const std::string path = game / "CLIP.AVI";
  if (!test::write_avi_clip(path, {.seconds = 2, .size = "320x200"})) std::abort();
  auto settings = std::make_shared<SharedSettings>();
  settings->borrow_exclusive()->snd_audio_enabled = false;
  auto files = std::make_shared<GameFilesystem>(test::open_quiet_filesystem(game));
  test::CapturedStdout quiet;
  std::shared_ptr<ConsoleLog> log = create_console_log(game / "varnel_brakon.log");
  std::shared_ptr<GameDataLoader> loader = create_game_data_loader(files, log);
  AudioProcessor audio = open_audio_processor(settings, log, files, *loader);
  NullDrawer drawer;

  double cpu = 0;
  double wall = 0;
  std::uint32_t pictures = 0;
  for (auto _ : state) {
    const double cpu_before = process_cpu_seconds();
    const VideoPlaybackSummary summary = play_video(drawer, path, audio);
    cpu += process_cpu_seconds() - cpu_before;
    wall += summary.seconds;
    pictures += summary.pictures_shown;
  }
  close_audio_processor(audio);
  state.counters["cpu_share"] = cpu / wall;
  state.counters["pictures"] = benchmark::Counter(pictures, benchmark::Counter::kAvgIterations);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
BENCHMARK(BM_PlayCutscene320x200At15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace vb
