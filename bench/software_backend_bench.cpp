// The software back end's world renderers over a generated level of rooms (about 20,000
// triangles, every ceiling open sky) on SDL's dummy video driver: milliseconds per frame
// (median, 95th percentile) at 640x480, 1280x720 and 1920x1080 for the single-thread renderer
// and for 1, 2, 4 and 8 workers, the parallel efficiency fps(n) / (n fps(1)), the main thread's
// serial time per frame (frame set-up with the caustics, and the tile copy), the workers' CPU
// time per frame, the CPU-time efficiency (the 1-worker CPU time over n times the workers' mean),
// the busiest worker's CPU time over the mean, and the heap allocations of the measured frames.
// Each run also draws one fixed frame of the walk and prints the hash of the window's pixels, so
// that a change to the renderer can show that it draws the same picture. After Google
// Benchmark's own output it prints one table per scene and then the goal and figure lines. The
// machine's load average is printed with it: on a shared machine the wall-clock efficiency says
// little, the CPU times more.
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
#include "video_api/world_map_handover.h"

namespace vb {
namespace {

constexpr int kWarmUpFrames = 5;
// The step of the walk whose picture is hashed.
constexpr int kHashedStep = 100;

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
  std::vector<double> busiest_over_mean;
  std::uint64_t allocations = 0;
  std::uint64_t frame_hash = 0;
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

// FNV-1a over the visible pixels of the window, row by row.
std::uint64_t surface_hash(const SoftwareSystemWindow& window) {
  const std::optional<SurfacePixels> surface = window.surface();
  if (!surface) return 0;
  std::uint64_t hash = 14695981039346656037u;
  for (std::uint32_t y = 0; y < surface->height; ++y) {
    const std::uint32_t* row = surface->row(y);
    for (std::uint32_t x = 0; x < surface->width; ++x) {
      for (int byte = 0; byte < 4; ++byte) {
        hash ^= (row[x] >> (8 * byte)) & 0xFFu;
        hash *= 1099511628211u;
      }
    }
  }
  return hash;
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
                                                                   load_renderer_tables(*game.loader));
  } else {
    const WorkerTiles tiles = worker_tiles(window->get_size(), config.workers);
    auto made = std::make_unique<SoftwareThreadedWorldRenderer>(settings, window, game.loader, game.log,
                                                                load_renderer_tables(*game.loader),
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
  std::uint32_t held_map = 0;
  hand_over_frame_map(*renderer, held_map, *game.loader, *game.log, frames[0]);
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
      result.busiest_over_mean.push_back(sum > 0 ? most * config.workers / sum : 0);
    }
  }
  renderer->draw(scene_frame(config.scene, kHashedStep));
  result.frame_hash = surface_hash(*window);
  state.counters["ms_median"] = percentile(result.frame_ms, 0.5);
  renderer.reset();
  window.reset();
}

// 1-worker CPU time over n times the mean worker CPU time of n workers, from the medians.
double cpu_efficiency_of(const Result& one, const Result& many) {
  const double mean = percentile(many.worker_cpu_mean_ms, 0.5);
  if (mean <= 0 || many.workers == 0) return 0;
  return percentile(one.worker_cpu_mean_ms, 0.5) / (many.workers * mean);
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
  std::printf("%-10s %-8s %9s %9s %8s %10s %9s %12s %12s %8s %9s %7s %18s\n", "size", "threads", "ms med", "ms p95",
              "fps", "efficiency", "serial", "worker cpu", "cpu max", "cpu eff", "busy/mean", "allocs", "frame hash");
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
      char cpu_efficiency[32] = "-";
      char busiest[32] = "-";
      if (workers > 0) {
        const double value = base == results().end() ? 0 : cpu_efficiency_of(base->second, r);
        if (value > 0) std::snprintf(cpu_efficiency, sizeof cpu_efficiency, "%.2f", value);
        std::snprintf(busiest, sizeof busiest, "%.2f", percentile(r.busiest_over_mean, 0.5));
      }
      std::printf("%-10s %-8s %9.2f %9.2f %8.1f %10s %9.3f %12.2f %12.2f %8s %9s %7llu 0x%016llx\n", size.c_str(),
                  threads.c_str(), median, percentile(r.frame_ms, 0.95), fps, efficiency, percentile(r.serial_ms, 0.5),
                  percentile(r.worker_cpu_mean_ms, 0.5), percentile(r.worker_cpu_max_ms, 0.5), cpu_efficiency, busiest,
                  static_cast<unsigned long long>(r.allocations), static_cast<unsigned long long>(r.frame_hash));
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
  std::printf("serial: main thread's own time per frame (set-up with caustics, effects, tile copy), median ms;\n"
              "worker cpu: median over frames of the workers' mean thread CPU time, cpu max: of the busiest;\n"
              "cpu eff: 1-worker CPU / (n x mean worker CPU); busy/mean: median over frames of busiest / mean;\n"
              "frame hash: the window's pixels after drawing step %d of the walk.\n",
              kHashedStep);
}

// The goal lines: the effects scene's CPU-time efficiency with 8 workers, and the allocations per
// frame of the effects and mirror scenes with 8 workers. The effects scene's balance with 8
// workers is printed as a plain figure, without a target: the fixed split of the screen between
// the workers sets it, not the speed of the renderer.
void print_goals() {
  std::printf("\n");
  for (const auto& [width, height] : {std::pair{1280u, 720u}, std::pair{1920u, 1080u}}) {
    const auto one = results().find(key({width, height, 1, Scene::effects}));
    const auto eight = results().find(key({width, height, 8, Scene::effects}));
    if (one == results().end() || eight == results().end()) continue;
    std::printf("goal software_effects_%ux%u_cpu_efficiency: %.2f (target >= 0.7)\n", width, height,
                cpu_efficiency_of(one->second, eight->second));
    std::printf("figure software_effects_%ux%u_busiest_over_mean: %.2f\n", width, height,
                percentile(eight->second.busiest_over_mean, 0.5));
  }
  for (const Scene scene : {Scene::effects, Scene::mirror}) {
    std::uint64_t allocations = 0;
    std::size_t frames = 0;
    for (const auto& [width, height] : {std::pair{1280u, 720u}, std::pair{1920u, 1080u}}) {
      const auto found = results().find(key({width, height, 8, scene}));
      if (found == results().end()) continue;
      allocations += found->second.allocations;
      frames += found->second.frame_ms.size();
    }
    if (frames == 0) continue;
    std::printf("goal software_%s_allocations_per_frame: %.3g (target <= 0)\n", scene_name(scene),
                static_cast<double>(allocations) / static_cast<double>(frames));
  }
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
  vb::print_goals();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
