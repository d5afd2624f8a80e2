// The OpenGL model collection of a crowd as large as the world holds (16,383 instances of one
// model, all in view, lit by eight dynamic lights), without a stop check and with the game's own
// (the throttled look at SDL's queue, which the collection asks every 64 instances): what asking
// costs a frame that is not given up. No GL context is needed: the collection reads only the cached frames'
// boxes. The load average is printed with the figures.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "load_average.h"
#include "opengl/gl_model_passes.h"
#include "program/load_quit_watch.h"

namespace vb {
namespace {

constexpr std::size_t kCrowd = 16383;

struct Crowd {
  GlModelCache cache;
  GlMatrix view_projection{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
  GlFrustumPlanes planes{{{{1, 0, 0}, -1e6f}, {{0, 0, 0}, -1}, {{0, 0, 0}, -1}, {{0, 0, 0}, -1}, {{0, 0, 0}, -1}}};
  std::array<ColourBytes, kLightColourCount> colours{};
  std::vector<DynamicLight> lights;
  std::vector<ModelInstance> instances;

  Crowd() {
    GlModel model;
    model.frame_count = 1;
    model.triangle_count = 84;
    model.frame_bounds.push_back(GlFrameBounds{{-14, -14, 0}, {14, 14, 56}});
    cache.emplace(copy_upper_file_name("TROOPER.ANI"), std::move(model));
    colours.fill(ColourBytes{200, 180, 160});
    for (std::uint32_t i = 0; i < 8; ++i) {
      lights.push_back(DynamicLight{Vec3{static_cast<float>(64 * i), 100, 48}, 2000, i});
    }
    for (std::size_t i = 0; i < kCrowd; ++i) {
      ModelInstance instance;
      instance.model_file = copy_upper_file_name("TROOPER.ANI");
      instance.position = Vec3{static_cast<float>(220 + 8 * (i % 65)), static_cast<float>(24 + 8 * (i / 65 % 59)), 0};
      instance.yaw = static_cast<float>(i % 360) * 0.0174533f;
      instances.push_back(instance);
    }
  }

  ModelCollection collection(const DrawStop* stop) const {
    GlModelLightSources sources;
    sources.dynamic_lights = lights;
    sources.light_colours = &colours;
    return ModelCollection{cache, view_projection, planes, nullptr, sources, {}, {}, stop};
  }
};

void run(benchmark::State& state, const DrawStop* stop) {
  const Crowd crowd;
  const ModelCollection collection = crowd.collection(stop);
  std::vector<ModelDrawItem> items;
  std::vector<ModelDrawItem> view_items;
  for (auto _ : state) {
    items.clear();
    view_items.clear();
    benchmark::DoNotOptimize(collect_model_draw_items(collection, crowd.instances, items, view_items));
  }
  if (items.size() != kCrowd) state.SkipWithError("not every instance was collected");
  state.counters["instances"] = static_cast<double>(items.size());
  state.SetLabel("load " + load_average());
}

void BM_CollectCrowdWithoutStopCheck(benchmark::State& state) { run(state, nullptr); }

void BM_CollectCrowdAskingTheGamesStopCheck(benchmark::State& state) {
  SDL_Init(SDL_INIT_EVENTS);
  const DrawStop stop = [last_poll_ms = std::uint64_t{0}]() mutable {
    return throttled_quit_request(last_poll_ms) != QuitRequest::none;
  };
  run(state, &stop);
  SDL_Quit();
}

BENCHMARK(BM_CollectCrowdWithoutStopCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectCrowdAskingTheGamesStopCheck)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vb
