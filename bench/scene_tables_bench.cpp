// The scene tables the renderers use every frame or build per map: the room-cluster visibility
// search from 100 viewpoints of a generated map of about 2,000 boxes, the back-to-front sort
// of 20,000 translucent triangles, the caustics texture and the smooth normals of a model of
// 2,000 vertices per frame.
#include <benchmark/benchmark.h>

#include <numbers>
#include <random>

#include "allocation_counter.h"
#include "level/bbox_tree_builders.h"
#include "scene/caustics_texture.h"
#include "scene/cluster_visibility.h"
#include "scene/smooth_vertex_normals.h"
#include "scene/translucent_order.h"
#include "support/room_cluster_map.h"

namespace vb {
namespace {

// Both benchmarks of the cluster tree build it from this same 22 × 21 grid of rooms.
constexpr std::uint32_t kRoomsX = 22;
constexpr std::uint32_t kRoomsY = 21;

void BM_FindVisibleClustersFromPoint(benchmark::State& state) {
  const std::vector<MapObject> boxes = test::room_cluster_grid(kRoomsX, kRoomsY);
  // The lambda ignores every message the builder reports. The tree is shared as const because the
  // visibility state is initialised from it.
  const auto tree = std::make_shared<const RoomClusterBsp>(build_room_cluster_bsp(boxes, [](std::string_view) {}));
  ClusterVisibility visibility = init_cluster_visibility(tree);
  std::vector<std::pair<Vec3, ClipMatrix>> views;
  // 100 cameras on the grid with seed 1, each with a 90° field of view at 640×480.
  for (const test::GridCamera& camera : test::room_grid_cameras(kRoomsX, kRoomsY, 100, 1)) {
    views.push_back({camera.eye, test::camera_clip_matrix(camera, std::numbers::pi_v<float> / 2, 640, 480)});
  }
  const ScreenOctagon screen = software_screen_octagon(640, 480);
  std::size_t next = 0;
  std::uint64_t reached = 0;
  // The allocation count covers all iterations together. It is checked after the loop, so a search
  // that allocates is still timed in full before the run is skipped.
  const std::uint64_t allocations_before = bench::allocation_count();
  for (auto _ : state) {
    const auto& [eye, view] = views[next];
    // The views are used in turn and wrap with the modulo, so iteration 100 reuses view 0.
    next = (next + 1) % views.size();
    find_visible_clusters_from_point(visibility, eye, view, screen);
    benchmark::DoNotOptimize(visibility.cluster_visible.data());
  }
  const std::uint64_t allocations = bench::allocation_count() - allocations_before;
  state.counters["allocations"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("the search allocated");
  // The count comes from the last search only, which is why the counter is named reached_last.
  for (const VisibilitySlot& slot : visibility.leaf_slots) reached += slot.visible ? 1 : 0;
  state.counters["boxes"] = static_cast<double>(boxes.size());
  state.counters["leaves"] = static_cast<double>(tree->leaves.size());
  state.counters["portals"] = static_cast<double>(tree->portals.size());
  state.counters["reached_last"] = static_cast<double>(reached);
}
BENCHMARK(BM_FindVisibleClustersFromPoint)->Unit(benchmark::kMicrosecond);

void BM_BuildRoomClusterBsp(benchmark::State& state) {
  const std::vector<MapObject> boxes = test::room_cluster_grid(kRoomsX, kRoomsY);
  for (auto _ : state) {
    RoomClusterBsp tree = build_room_cluster_bsp(boxes, [](std::string_view) {});
    benchmark::DoNotOptimize(tree.leaves.data());
  }
}
BENCHMARK(BM_BuildRoomClusterBsp)->Unit(benchmark::kMillisecond);

void BM_SortTranslucentTriangles20000(benchmark::State& state) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> coordinate(-2000, 2000);
  SceneVertexList vertices(60000);
  for (SceneVertex& v : vertices) {
    v.x = coordinate(random);
    v.y = coordinate(random);
    v.z = coordinate(random) / 8;
  }
  SceneIndexList unsorted;
  // 7919 shares no factor with 60,000 (2⁵·3·5⁴), so the sequence is a permutation: each index
  // below 60,000 appears exactly once, in scattered order. That gives 20,000 triangles, and every
  // index fits in 16 bits.
  for (std::uint32_t i = 0; i < 60000; ++i) unsorted.push_back(static_cast<std::uint16_t>((i * 7919u) % 60000));
  std::vector<TriangleSortKey> scratch;
  SceneIndexList indices;
  for (auto _ : state) {
    // Only the sort is timed. Restoring the unsorted indices happens while the timer is paused,
    // and scratch is kept across iterations.
    state.PauseTiming();
    indices = unsorted;
    state.ResumeTiming();
    sort_translucent_triangles({10, 20, 30}, vertices, indices, scratch);
    benchmark::DoNotOptimize(indices.data());
  }
}
BENCHMARK(BM_SortTranslucentTriangles20000)->Unit(benchmark::kMicrosecond);

void BM_GenerateCausticsTexture(benchmark::State& state) {
  std::vector<std::uint8_t> texture(kCausticsTextureBytes);
  for (auto _ : state) {
    generate_caustics_texture(std::span<std::uint8_t, kCausticsTextureBytes>(texture.data(), kCausticsTextureBytes));
    benchmark::DoNotOptimize(texture.data());
  }
}
BENCHMARK(BM_GenerateCausticsTexture)->Unit(benchmark::kMillisecond);

// A closed tube of 40 rings of 50 vertices, seams doubled as models do, over 8 frames.
ModelFile tube_model() {
  constexpr std::uint32_t kRings = 40;
  constexpr std::uint32_t kAround = 50;
  constexpr std::uint32_t kFrames = 8;
  ModelFile model;
  model.corner_count = kRings * kAround;
  model.frame_count = kFrames;
  for (std::uint32_t f = 0; f < kFrames; ++f) {
    for (std::uint32_t r = 0; r < kRings; ++r) {
      for (std::uint32_t a = 0; a < kAround; ++a) {
        // The last vertex of a ring repeats the first: a texture seam.
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(a % (kAround - 1)) / (kAround - 1);
        // The radius grows by 1 per frame and cycles through 10 to 14 across the rings. For
        // example, frame 2, ring 7 gives 10 + 2 + 2 = 14.
        const float radius = 10 + static_cast<float>(f) + static_cast<float>(r % 5);
        model.frame_vertices.push_back(
            {{radius * std::cos(angle), radius * std::sin(angle), static_cast<float>(r) * 4}, 0});
      }
    }
  }
  // Each pair of neighbouring rings gives 49 quads of two triangles: 39 × 49 × 2 = 3,822
  // triangles. They index one frame's 2,000 vertices and are shared by all 8 frames.
  for (std::uint32_t r = 0; r + 1 < kRings; ++r) {
    for (std::uint32_t a = 0; a + 1 < kAround; ++a) {
      const std::uint32_t v0 = r * kAround + a, v1 = v0 + 1, v2 = v0 + kAround, v3 = v2 + 1;
      model.triangles.push_back({{v0 << 1, v1 << 1, v2 << 1}});
      model.triangles.push_back({{v1 << 1, v3 << 1, v2 << 1}});
    }
  }
  // The count is taken from the list just built, so it always matches the triangles stored.
  model.triangle_count = static_cast<std::uint32_t>(model.triangles.size());
  return model;
}

void BM_SmoothVertexNormals2000(benchmark::State& state) {
  const ModelFile model = tube_model();
  for (auto _ : state) {
    auto normals = compute_smooth_vertex_normals(model);
    benchmark::DoNotOptimize(normals->data());
  }
  state.counters["frames"] = static_cast<double>(model.frame_count);
  state.counters["triangles"] = static_cast<double>(model.triangle_count);
}
BENCHMARK(BM_SmoothVertexNormals2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vb
