/*
 * Makes one plane cache for each distinct sweep box, keyed by the box's exact bits and stored in
 * ascending key order so that a lookup is a binary search. It records the tree and array addresses
 * the caches were built from, so a level whose data has been replaced finds none. It also totals
 * the caches' heap memory.
 */
#include "level/sweep_plane_caches.h"

#include <algorithm>

#include "level/detail/navigation_workers.h"

namespace vb {
namespace {

template <class T>
std::size_t vector_bytes(const std::vector<T>& v) {
  // Capacity rather than size counts memory that is reserved but not yet filled.
  return v.capacity() * sizeof(T);
}

}  // namespace

SweepPlaneCaches build_sweep_plane_caches(const PolygonTree& tree, const LevelPolygons& map,
                                          std::span<const Box3> boxes, std::uint32_t threads) {
  SweepPlaneCaches caches;
  caches.tree = &tree;
  caches.map_objects = map.map_objects.data();
  caches.polygons = map.polygons.data();
  std::vector<std::pair<std::array<std::uint32_t, 6>, Box3>> distinct;
  for (const Box3& box : boxes) distinct.emplace_back(box_bits(box), box);
  // Sorting puts boxes with equal bits next to each other for unique and leaves the keys
  // ascending, as the lower_bound in find_plane_cache needs.
  std::sort(distinct.begin(), distinct.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Boxes with the same bits are identical, so which duplicate survives makes no difference.
  distinct.erase(std::unique(distinct.begin(), distinct.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 distinct.end());
  std::vector<Box3> ordered;
  for (const auto& [key, box] : distinct) {
    caches.keys.push_back(key);
    ordered.push_back(box);
  }
  // caches[i] belongs to keys[i], since `ordered` follows the key order.
  caches.caches = detail::build_plane_caches(tree, map, ordered, threads);
  return caches;
}

const PolygonPlaneCache* find_plane_cache(const SweepPlaneCaches& caches, const Box3& box) {
  const std::array<std::uint32_t, 6> key = box_bits(box);
  // std::array compares lexicographically, matching the sort's order.
  const auto found = std::lower_bound(caches.keys.begin(), caches.keys.end(), key);
  if (found == caches.keys.end() || *found != key) return nullptr;
  return &caches.caches[static_cast<std::size_t>(found - caches.keys.begin())];
}

const PolygonPlaneCache* level_plane_cache(const LoadedLevel& level, const Box3& box) {
  const SweepPlaneCaches* caches = level.sweep_planes.get();
  // Comparing addresses detects a tree or array replaced after the caches were made; their planes
  // could then be stale.
  if (caches == nullptr || caches->tree != level.polygon_tree.get()) return nullptr;
  const LevelPolygons map = level_polygons(level);
  if (caches->map_objects != map.map_objects.data() || caches->polygons != map.polygons.data()) return nullptr;
  return find_plane_cache(*caches, box);
}

std::size_t sweep_plane_cache_bytes(const SweepPlaneCaches& caches) {
  // Only vector storage is counted, not the SweepPlaneCaches object itself.
  std::size_t bytes = vector_bytes(caches.keys) + vector_bytes(caches.caches);
  for (const PolygonPlaneCache& cache : caches.caches) {
    bytes += vector_bytes(cache.entries) + vector_bytes(cache.planes) + vector_bytes(cache.axis_offsets);
  }
  return bytes;
}

}  // namespace vb
