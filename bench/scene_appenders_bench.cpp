// The per-frame appenders over a generated map of about 10,000 polygons (19 × 19 rooms):
// decals (64 wall marks, 64 blood marks), the debris of 32 broken panes, and 5,000 rain and
// snow particles around the viewer. Lists are kept from frame to frame as the renderers keep
// them, and a frame must not allocate once they are warm.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "scene/decal_geometry.h"
#include "scene/rain_snow.h"
#include "scene/surface_debris.h"
#include "support/scene_frame.h"
#include "support/scene_map.h"

namespace vb {
namespace {

constexpr std::uint32_t kRooms = 19;

struct BenchMap {
  test::LevelBuilder level = test::generated_level(kRooms, kRooms);
  test::SceneMap map = test::scene_map(level);
  MaterialBlock texture_set;
  Vec3 viewer{kRooms * 128.0f, kRooms * 128.0f, 64};

  BenchMap() { texture_set.material_kinds.fill(1); }
};

const BenchMap& bench_map() {
  static const BenchMap map;
  return map;
}

// Runs one frame's appending into lists kept across frames, as the renderers keep them; a
// frame that allocates once the lists are warm fails the benchmark.
template <class Frame>
void run_frames(benchmark::State& state, Frame&& frame) {
  SceneVertexList vertices;
  SceneIndexList indices;
  frame(vertices, indices);  // warm the lists
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    vertices.clear();
    indices.clear();
    const std::uint64_t before = bench::allocation_count();
    frame(vertices, indices);
    allocations += bench::allocation_count() - before;
    benchmark::DoNotOptimize(vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(vertices.size());
  state.counters["allocations"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("a warm frame allocated");
}

void BM_DecalGeometry64Wall64Blood(benchmark::State& state) {
  const BenchMap& m = bench_map();
  std::vector<Decal> decals = test::generated_wall_marks(kRooms, kRooms, 64, 1);
  const std::vector<Decal> blood = test::generated_blood_marks(kRooms, kRooms, 64, 2);
  decals.insert(decals.end(), blood.begin(), blood.end());
  const std::vector<std::uint32_t> hidden(m.map.polygons.size() / 32 + 1, 0);
  state.counters["polygons"] = static_cast<double>(m.map.polygons.size());
  run_frames(state, [&](SceneVertexList& vertices, SceneIndexList& indices) {
    build_decal_geometry(decals, {}, m.map.boxes, m.map.polygons, hidden, object_mesh_table(m.map.lam),
                         m.map.polygon_tree, m.viewer, vertices, indices);
  });
}
BENCHMARK(BM_DecalGeometry64Wall64Blood)->Unit(benchmark::kMicrosecond);

void BM_SurfaceDebris32Panes(benchmark::State& state) {
  const BenchMap& m = bench_map();
  const std::vector<SurfaceMark> marks = test::generated_pane_marks(m.level, 32, 3);
  run_frames(state, [&](SceneVertexList& vertices, SceneIndexList& indices) {
    build_surface_debris(m.map.boxes, m.map.polygons, m.map.box_tree, object_mesh_table(m.map.lam), m.texture_set,
                         marks, vertices, indices);
  });
}
BENCHMARK(BM_SurfaceDebris32Panes)->Unit(benchmark::kMicrosecond);

const ParticleTree& precipitation_tree() {
  static const ParticleTree tree =
      build_rain_snow_tree(test::generated_precipitation(bench_map().viewer, 1400, 5000, 4));
  return tree;
}

void BM_Snow5000(benchmark::State& state) {
  const Vec3 viewer = bench_map().viewer;
  run_frames(state, [&](SceneVertexList& vertices, SceneIndexList& indices) {
    emit_snow_quads(precipitation_tree(), 0, precipitation_query_box(viewer), snow_parameters(viewer, 12.5f), vertices,
                    indices);
  });
}
BENCHMARK(BM_Snow5000)->Unit(benchmark::kMicrosecond);

void BM_Rain5000(benchmark::State& state) {
  const Vec3 viewer = bench_map().viewer;
  std::vector<BillboardDescription> billboards(214);
  billboards[213].values = {1, 2, 0, 0, 16, 64, 0, 998};
  run_frames(state, [&](SceneVertexList& vertices, SceneIndexList& indices) {
    emit_rain_streaks(precipitation_tree(), billboards, viewer, vertices, indices, 12.5f);
  });
}
BENCHMARK(BM_Rain5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vb
