// The software back end's world renderers over a generated level of rooms (about 20,000
// triangles, every ceiling open sky) on SDL's dummy video driver: milliseconds per frame
// (median, 95th percentile) at 640x480, 1280x720 and 1920x1080 for the single-thread renderer
// and for 1, 2, 4 and 8 workers, the parallel efficiency fps(n) / (n fps(1)), the main thread's
// serial time per frame (frame set-up with the caustics, and the tile copy), the workers' CPU
// time per frame, and the heap allocations of the measured frames. After Google Benchmark's
// own output it prints one table. The machine's load average is printed with it: on a shared
// machine the wall-clock efficiency says little, the CPU times more.
//
// A scene "models" walks the same level as a fogged map with 50 animated models of about 1,000
// triangles each in front of the eye and 32 dynamic lights (1280x720 and 1920x1080 only).
//
// Two more scenes over the same level, at 1280x720 and 1920x1080: "effects" (5,000 particles,
// snow, three fog volumes filling the screen, 300 decals and the rooms' glass panes) and
// "mirror" (the south wall of every room along the walk is a mirror, seen at an angle).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "backend_bench_scene.h"
#include "software/renderer_frame_steps.h"
#include "software/screen_split.h"
#include "software/single_thread_world_renderer.h"
#include "software/threaded_world_renderer.h"

namespace vb {
namespace {

constexpr int kWarmUpFrames = 5;

struct Config {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t workers = 0;  // 0: the single-thread renderer
  Scene scene = Scene::rooms;
};

struct Result {
  std::vector<double> frame_ms;
  std::vector<double> serial_ms;
  std::vector<double> worker_cpu_mean_ms;
  std::vector<double> worker_cpu_max_ms;
  std::uint64_t allocations = 0;
  std::uint32_t workers = 0;
  std::uint32_t visible_triangles = 0;
  std::uint32_t visible_models = 0;
  FrameStatistics statistics;
};

std::map<std::string, Result>& results() {
  static std::map<std::string, Result> all;
  return all;
}

std::string key(const Config& c) {
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height) + "/" + std::to_string(c.workers);
  return c.scene == Scene::rooms ? size : std::string(scene_name(c.scene)) + "/" + size;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void render(benchmark::State& state, Config config) {
  BenchGame& game = bench_game(config.scene);
  auto settings = std::make_shared<SharedSettings>();
  SDL_Window* sdl_window = SDL_CreateWindow("bench", 0, 0, static_cast<int>(config.width),
                                            static_cast<int>(config.height), 0);
  if (sdl_window == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  auto window = std::make_shared<SoftwareSystemWindow>(settings, sdl_window);
  std::unique_ptr<WorldRenderer> renderer;
  SoftwareThreadedWorldRenderer* threaded = nullptr;
  if (config.workers == 0) {
    renderer = std::make_unique<SoftwareSingleThreadWorldRenderer>(settings, window, game.loader, game.log,
                                                                   load_renderer_tables(*game.loader, *game.log));
  } else {
    const WorkerTiles tiles = worker_tiles(window->get_size(), config.workers);
    auto made = std::make_unique<SoftwareThreadedWorldRenderer>(settings, window, game.loader, game.log,
                                                                load_renderer_tables(*game.loader, *game.log),
                                                                window->get_size(), tiles.tiles);
    threaded = made.get();
    renderer = std::move(made);
  }
  Result& result = results()[key(config)];
  result = Result{};
  result.workers = config.workers;
  std::vector<FrameDescription> frames;
  for (int step = 0; step < 256; ++step) frames.push_back(scene_frame(config.scene, step));
  int step = 0;
  for (int k = 0; k < kWarmUpFrames; ++k) renderer->draw(frames[static_cast<std::size_t>(step++ % 256)]);
  for (auto _ : state) {
    const FrameDescription& frame = frames[static_cast<std::size_t>(step++ % 256)];
    // Only the renderer's own allocations count, not the bookkeeping of this program.
    const std::uint64_t allocations_before = bench::allocation_count();
    const double start = now_ms();
    const FrameStatistics statistics = renderer->draw(frame);
    const double elapsed = now_ms() - start;
    result.allocations += bench::allocation_count() - allocations_before;
    result.frame_ms.push_back(elapsed);
    result.visible_triangles = statistics.visible_map_triangles;
    result.visible_models = statistics.visible_models;
    result.statistics = statistics;
    if (threaded != nullptr) {
      const DrawingThreadTimes& times = threaded->last_frame_times();
      result.serial_ms.push_back(static_cast<double>(times.prepare_ns + times.copy_ns) / 1e6);
      double sum = 0;
      double most = 0;
      for (const WorkerFrameTimes& worker : threaded->last_worker_times()) {
        sum += static_cast<double>(worker.cpu_ns) / 1e6;
        most = std::max(most, static_cast<double>(worker.cpu_ns) / 1e6);
      }
      result.worker_cpu_mean_ms.push_back(sum / config.workers);
      result.worker_cpu_max_ms.push_back(most);
    }
  }
  state.counters["ms_median"] = percentile(result.frame_ms, 0.5);
  renderer.reset();
  window.reset();
}

double load_average() {
  std::ifstream file("/proc/loadavg");
  double load = 0;
  file >> load;
  return load;
}

void print_table(double load_before, Scene scene) {
  bool any = false;  // a filter may have left the scene out
  for (const auto& [width, height] : {std::pair{640u, 480u}, std::pair{1280u, 720u}, std::pair{1920u, 1080u}}) {
    for (const std::uint32_t workers : {0u, 1u, 2u, 4u, 8u}) any = any || results().count(key({width, height, workers, scene})) > 0;
  }
  if (!any) return;
  std::printf("\nSoftware back end, scene %s, %u x %u rooms (%zu map triangles), load average %.2f before, %.2f after\n",
              scene_name(scene), kRoomsX, kRoomsY, bench_game(scene).triangles, load_before, load_average());
  if (scene == Scene::models) {
    std::printf("The same walk fogged, with %u models of %zu triangles and %u dynamic lights\n", kSceneModels,
                bench_game(scene).model_triangles, kSceneLights);
  }
  std::printf("%-10s %-8s %9s %9s %8s %10s %9s %12s %12s %7s\n", "size", "threads", "ms med", "ms p95", "fps",
              "efficiency", "serial", "worker cpu", "cpu max", "allocs");
  for (const auto& [width, height] : {std::pair{640u, 480u}, std::pair{1280u, 720u}, std::pair{1920u, 1080u}}) {
    const auto base = results().find(key({width, height, 1, scene}));
    const double fps1 = base == results().end() ? 0 : 1000.0 / percentile(base->second.frame_ms, 0.5);
    for (const std::uint32_t workers : {0u, 1u, 2u, 4u, 8u}) {
      const auto found = results().find(key({width, height, workers, scene}));
      if (found == results().end()) continue;
      const Result& r = found->second;
      const double median = percentile(r.frame_ms, 0.5);
      const double fps = 1000.0 / median;
      const std::string size = std::to_string(width) + "x" + std::to_string(height);
      const std::string threads = workers == 0 ? "single" : std::to_string(workers);
      char efficiency[32] = "-";
      if (workers > 0 && fps1 > 0) std::snprintf(efficiency, sizeof efficiency, "%.2f", fps / (workers * fps1));
      std::printf("%-10s %-8s %9.2f %9.2f %8.1f %10s %9.3f %12.2f %12.2f %7llu\n", size.c_str(), threads.c_str(),
                  median, percentile(r.frame_ms, 0.95), fps, efficiency, percentile(r.serial_ms, 0.5),
                  percentile(r.worker_cpu_mean_ms, 0.5), percentile(r.worker_cpu_max_ms, 0.5),
                  static_cast<unsigned long long>(r.allocations));
    }
  }
  if (scene != Scene::rooms) {
    const auto last = results().find(key({1280, 720, 0, scene}));
    if (last != results().end()) {
      const FrameStatistics& f = last->second.statistics;
      std::printf("last frame at 1280x720, one thread: %u semitransparent triangles, %u decals, %u fog volumes, "
                  "%u mirror triangles\n",
                  f.visible_semitransparent_triangles, f.decals, f.visible_local_fog_volumes,
                  f.visible_mirror_triangles);
    }
  }
  std::printf("serial: main thread's own time per frame (set-up with caustics, tile copy), median ms;\n"
              "worker cpu: median over frames of the workers' mean thread CPU time, cpu max: of the busiest.\n");
}

}  // namespace
}  // namespace vb

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  const double load_before = vb::load_average();
  for (const vb::Scene scene : {vb::Scene::rooms, vb::Scene::models, vb::Scene::effects, vb::Scene::mirror}) {
    for (const auto& [width, height] : {std::pair{640u, 480u}, std::pair{1280u, 720u}, std::pair{1920u, 1080u}}) {
      if (scene != vb::Scene::rooms && width == 640) continue;
      for (const std::uint32_t workers : {0u, 1u, 2u, 4u, 8u}) {
        const vb::Config config{width, height, workers, scene};
        const std::string name = "render/" + vb::key(config);
        int iterations = width == 640 ? 120 : width == 1280 ? 60 : 40;
        if (scene == vb::Scene::models) iterations = width == 1280 ? 40 : 30;
        benchmark::RegisterBenchmark(name.c_str(), [config](benchmark::State& state) { vb::render(state, config); })
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const vb::Scene scene : {vb::Scene::rooms, vb::Scene::models, vb::Scene::effects, vb::Scene::mirror}) {
    vb::print_table(load_before, scene);
  }
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
