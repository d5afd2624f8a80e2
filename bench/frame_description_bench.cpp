// Building a frame description of a busy level (200 actors, every effect pool full, all four
// world states) and turning 10,000 sprites into quads. Both reuse their storage from frame to
// frame: the loops count allocations and fail when there is any.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "scene/frame_builder.h"
#include "scene/sprite_list.h"
#include "support/busy_frame_scene.h"

namespace vb {
namespace {

// Counts through the replacement operator new of allocation_counter.h. Any allocation since before
// marks the run as failed, so both loops must reuse their storage.
void report_allocations(benchmark::State& state, std::uint64_t before) {
  const std::uint64_t allocations = bench::allocation_count() - before;
  state.counters["allocations"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("the loop allocated");
}

void BM_BuildFrameDescription(benchmark::State& state) {
  test::BusyFrameScene scene = test::make_busy_frame_scene(200);
  // Argument 1 passes all four world states; argument 0 passes only the current one.
  const bool extrapolated = state.range(0) != 0;
  const FrameWorldStates states = extrapolated
                                      ? FrameWorldStates{&scene.current, &scene.previous, &scene.extrapolated,
                                                         &scene.former}
                                      : FrameWorldStates{&scene.current};
  FrameDescription frame;
  FrameBuildScratch scratch;
  float f = 0;
  // f steps 0, 0.125, ..., 0.875 and then wraps to 0, so the builds cycle through eight values.
  const auto build = [&] {
    build_frame_description(scene.settings, scene.camera, scene.params, &scene.level, f, &states, frame, scratch);
    f = f >= 0.875f ? 0 : f + 0.125f;
  };
  // One build before counting lets frame and scratch grow their storage. Its allocations are not
  // counted; only the loop's are.
  build();
  const std::uint64_t before = bench::allocation_count();
  for (auto _ : state) {
    build();
    benchmark::DoNotOptimize(frame.sprites.data());
  }
  report_allocations(state, before);
  // These counters come from the last frame that was built.
  state.counters["models"] = static_cast<double>(frame.models.size());
  state.counters["sprites"] = static_cast<double>(frame.sprites.size());
  state.counters["lights"] = static_cast<double>(frame.dynamic_lights.size());
}
BENCHMARK(BM_BuildFrameDescription)->ArgName("extrapolated")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BuildSpriteList(benchmark::State& state) {
  constexpr std::uint32_t kSprites = 10000;
  std::vector<BillboardDescription> billboards(256);
  for (std::uint32_t i = 0; i < billboards.size(); ++i) {
    billboards[i].values = {8 + i % 16, 8 + i % 8, (i * 16) % 256, (i * 8) % 256, (i * 16) % 256 + 16,
                            (i * 8) % 256 + 16, 0, i % 2 == 0 ? 621u : 805u};
  }
  std::vector<SpriteInstance> sprites(kSprites);
  for (std::uint32_t i = 0; i < kSprites; ++i) {
    SpriteInstance& s = sprites[i];
    s.kind = static_cast<SpriteKind>(i % 4);
    s.sprite = static_cast<std::uint8_t>(i % 256);
    // A 100 by 100 grid: x from -1000 to 980, y from 16 to 1996, and z from -35 to 25 in steps of
    // 10.
    s.position = {static_cast<float>(i % 100) * 20.0f - 1000.0f, static_cast<float>(i / 100) * 20.0f + 16.0f,
                  static_cast<float>(i % 7) * 10.0f - 35.0f};
    s.axis = {0, 0, 4};
    s.scale = 1;
    s.alpha = 0.8f;
  }
  // The camera at the origin looking along +y with a quarter-turn field of view: the side
  // planes keep about half the sprites.
  const std::array<SpriteViewPlane, 5> planes{{{-1, -1, 0, 0}, {1, -1, 0, 0}, {0, -1, -1, 0}, {0, -1, 1, 0},
                                               {0, 1, 0, -4000}}};
  // The bounds enclose every sprite position above.
  const Box3 bounds{-2000, 0, -200, 2000, 2000, 200};
  SceneVertexList vertices;
  SceneIndexList indices;
  std::uint32_t quads = 0;
  const auto build = [&] {
    // Clearing keeps the capacity, so builds after the first need not allocate.
    vertices.clear();
    indices.clear();
    quads = build_sprite_list(sprites, billboards, {0, 0, 0}, planes, 1.5707964f, bounds, vertices, indices);
  };
  build();
  const std::uint64_t before = bench::allocation_count();
  for (auto _ : state) {
    build();
    benchmark::DoNotOptimize(vertices.data());
  }
  report_allocations(state, before);
  // The quad count of the last build, after the view planes have culled sprites.
  state.counters["quads"] = quads;
  // Items are sprites, so the rate is sprites per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSprites);
}
BENCHMARK(BM_BuildSpriteList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vb
