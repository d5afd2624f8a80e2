// Builds the polygon tree of a map near the 16-bit id limit: 65,000 polygons in 6,500 objects
// on a grid of rooms, floors and walls of mixed sizes (many equal centres along z, as in maps).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "level/bbox_tree_builders.h"

namespace vb {
namespace {

// 6,500 objects of 10 polygons each give the 65,000 polygon ids, which stays below the 65,536 that
// 16 bits can number.
constexpr std::uint32_t kObjects = 6500;
constexpr std::uint32_t kPolygonsPerObject = 10;

// Built once per benchmark, outside the timed loop. The three vectors stay parallel: polygon i *
// 10 + j belongs to object i, and ids holds one entry per polygon in that same order.
struct SyntheticGeometry {
  std::vector<MapObject> objects;
  std::vector<MapPolygon> polygons;
  std::vector<std::uint32_t> ids;

  SyntheticGeometry() {
    // A fixed seed, so every run builds the same geometry and timings compare across runs.
    std::mt19937 random(1);
    std::uniform_int_distribution<int> offset(-120, 120);
    for (std::uint32_t i = 0; i < kObjects; ++i) {
      MapObject object;
      // A grid 80 objects wide: object 165 sits at x = 5 * 256 = 1280, y = 2 * 256 = 512, z = 0.
      // The z values cycle through only 0, 128 and 256, so many centres repeat along z.
      object.box.centre = {static_cast<std::int32_t>(i % 80) * 256, static_cast<std::int32_t>(i / 80) * 256,
                           static_cast<std::int32_t>(i % 3) * 128};
      object.box.half_extent = {128, 128, 128};
      object.first_polygon = i * kPolygonsPerObject;
      object.polygon_count = kPolygonsPerObject;
      objects.push_back(object);
      for (std::uint32_t j = 0; j < kPolygonsPerObject; ++j) {
        MapPolygon polygon;
        const auto x = static_cast<std::int16_t>(offset(random));
        const auto y = static_cast<std::int16_t>(offset(random));
        const auto z = static_cast<std::int16_t>(offset(random));
        // Over j = 0..9 this gives 4, 17, 30, ..., 121. With offsets of at most 120, a corner
        // reaches at most 241, well inside int16.
        const auto size = static_cast<std::int16_t>(4 + (j * 13) % 120);
        // Alternating floors and walls.
        if (j % 2 == 0) {
          // A floor: a square lying in the plane z, spanning x and y.
          polygon.vertices = {{{x, y, z}, {static_cast<std::int16_t>(x + size), y, z},
                               {static_cast<std::int16_t>(x + size), static_cast<std::int16_t>(y + size), z},
                               {x, static_cast<std::int16_t>(y + size), z}}};
        } else {
          // A wall: a square lying in the plane x, spanning y and z.
          polygon.vertices = {{{x, y, z}, {x, static_cast<std::int16_t>(y + size), z},
                               {x, static_cast<std::int16_t>(y + size), static_cast<std::int16_t>(z + size)},
                               {x, y, static_cast<std::int16_t>(z + size)}}};
        }
        polygons.push_back(polygon);
        ids.push_back(make_polygon_id(i, i * kPolygonsPerObject + j));
      }
    }
  }
};

void BM_BuildPolygonTree65000(benchmark::State& state) {
  const SyntheticGeometry geometry;
  for (auto _ : state) {
    // The copy is made inside the timed loop, so each build starts from the same id order and the
    // copy's cost is part of the timing.
    std::vector<std::uint32_t> ids = geometry.ids;
    PolygonTree tree;
    build_polygon_tree(tree, ids, geometry.objects, geometry.polygons);
    benchmark::DoNotOptimize(tree.nodes.data());
  }
  // One item per polygon id, so the reported rate is polygons per second.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(geometry.ids.size()));
}
BENCHMARK(BM_BuildPolygonTree65000)->Unit(benchmark::kMillisecond);

void BM_BuildMapBoxTree6500(benchmark::State& state) {
  const SyntheticGeometry geometry;
  // The object indices 0..6499 fit in uint16.
  std::vector<std::uint16_t> all(kObjects);
  for (std::uint32_t i = 0; i < kObjects; ++i) all[i] = static_cast<std::uint16_t>(i);
  for (auto _ : state) {
    std::vector<std::uint16_t> ids = all;
    MapBoxTree tree;
    build_map_box_tree(tree, ids, geometry.objects);
    benchmark::DoNotOptimize(tree.nodes.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kObjects));
}
BENCHMARK(BM_BuildMapBoxTree6500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vb
