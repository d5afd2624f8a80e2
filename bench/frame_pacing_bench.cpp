// Frame pacing of the game program on the demo's first map: a 640x480 software window under
// Xvfb (started here when no display is set), SDL's dummy audio driver, at r_max_fps 60 and
// 240, and at 60 with the diagnostic texts on. Printed per run, over 5 seconds after a warm-up of 2 seconds: the mean and the 99th
// percentile of the frame time (from one frame's end to the next), the process's CPU time per
// frame (all threads; the limiter sleeps, so it stays below the frame time while there is time
// to spare) and the heap allocations per frame.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "allocation_counter.h"
#include "demo_game.h"
#include "game_files/temp_dir.h"
#include "program/game_main.h"
#include "support/capture_output.h"
#include "support/game_process.h"

namespace vb {
namespace {

constexpr std::uint32_t kWarmUpSeconds = 2;
constexpr std::uint32_t kMeasuredSeconds = 5;

double process_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Counts the frames through the game's after-frame hook, measures the window after the
// warm-up and then asks the game to quit.
struct FrameRecorder {
  std::uint32_t warm_up_frames = 0;
  std::uint32_t measured_frames = 0;
  std::uint32_t frames = 0;
  std::vector<std::uint64_t> frame_ends;
  double cpu_start = 0;
  double cpu_end = 0;
  std::uint64_t allocations_start = 0;
  std::uint64_t allocations_end = 0;

  void after_frame() {
    ++frames;
    if (frames < warm_up_frames) return;
    if (frames == warm_up_frames) {
      cpu_start = process_cpu_seconds();
      allocations_start = bench::allocation_count();
    }
    if (frame_ends.size() <= measured_frames) frame_ends.push_back(SDL_GetPerformanceCounter());
    if (frame_ends.size() == measured_frames + 1) {
      allocations_end = bench::allocation_count();
      cpu_end = process_cpu_seconds();
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }
};

void BM_DemoFramePacing(benchmark::State& state) {
  const auto max_fps = static_cast<std::uint32_t>(state.range(0));
  const bool diagnostics = state.range(1) != 0;
  std::optional<test::VirtualDisplay> display;
  if (std::getenv("DISPLAY") == nullptr) {
    display.emplace();
    if (!display->display()) {
      state.SkipWithError("no display and Xvfb did not start");
      return;
    }
    setenv("DISPLAY", display->display()->c_str(), 1);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  test::TempDir demo;
  test::TempDir work;
  if (!demo::write_demo_game(demo.path())) std::abort();
  work.write("bench.cfg", "r_mode Software\nr_fullscreen 0\nr_screen_width 640\nr_screen_height 480\n"
                          "r_startup_cinematics_enabled 0\nin_mouse_enabled 0\nr_max_fps " +
                              std::to_string(max_fps) + "\n" +
                              (diagnostics ? "r_show_fps 1\nr_show_stats 1\nsnd_show_stats 1\n" : ""));
  if (chdir(work.path().c_str()) != 0) std::abort();

  FrameRecorder recorder;
  recorder.warm_up_frames = kWarmUpSeconds * max_fps;
  recorder.measured_frames = kMeasuredSeconds * max_fps;
  recorder.frame_ends.reserve(recorder.measured_frames + 1);
  const std::string game_directory = demo.path();
  const std::vector<std::string_view> arguments = {"varnel_brakon", "--game-directory", game_directory, "--map", "1",
                                                   "--config", "bench.cfg"};
  for (auto _ : state) {
    test::CapturedStdout quiet;
    if (game_main(arguments, [&recorder] { recorder.after_frame(); }) != 0) std::abort();
    SDL_Quit();
  }

  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  std::vector<double> frame_ms;
  for (std::size_t i = 1; i < recorder.frame_ends.size(); ++i) {
    frame_ms.push_back(static_cast<double>(recorder.frame_ends[i] - recorder.frame_ends[i - 1]) * 1000.0 / frequency);
  }
  if (frame_ms.empty()) {
    state.SkipWithError("the game ended before its frames were measured");
    return;
  }
  double sum = 0;
  for (double ms : frame_ms) sum += ms;
  std::sort(frame_ms.begin(), frame_ms.end());
  const std::size_t p99 = (frame_ms.size() * 99 + 99) / 100 - 1;
  const auto frames = static_cast<double>(frame_ms.size());
  state.counters["mean_ms"] = sum / frames;
  state.counters["p99_ms"] = frame_ms[p99];
  state.counters["cpu_ms_per_frame"] = (recorder.cpu_end - recorder.cpu_start) * 1000.0 / frames;
  state.counters["allocs_per_frame"] =
      static_cast<double>(recorder.allocations_end - recorder.allocations_start) / frames;
  state.counters["frames"] = frames;
}
// The second argument switches the diagnostic texts on (frame rate, frame and sound statistics).
BENCHMARK(BM_DemoFramePacing)
    ->Args({60, 0})
    ->Args({240, 0})
    ->Args({60, 1})
    ->ArgNames({"max_fps", "diagnostics"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vb
