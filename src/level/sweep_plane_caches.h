#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/box3.h"
#include "level/bbox_tree.h"
#include "level/level_polygons.h"
#include "level/loaded_level.h"
#include "level/polygon_plane_cache.h"

namespace vb {

// The map polygons' planes for each box that the world's movers sweep with, made once when the
// level starts: most movers share a handful of boxes, and a polygon's planes depend only on the
// polygon and the box. A box met without a cache is swept by building its planes (same result).
struct SweepPlaneCaches {
  // What the caches were made from; a level whose trees or arrays were replaced uses none.
  const PolygonTree* tree = nullptr;
  const MapObject* map_objects = nullptr;
  const MapPolygon* polygons = nullptr;
  std::vector<std::array<std::uint32_t, 6>> keys;  // the boxes' bits, ascending
  std::vector<PolygonPlaneCache> caches;           // in the order of `keys`
};

// The caches of the distinct boxes among `boxes` over the tree's polygons, made on up to
// `threads` worker threads.
SweepPlaneCaches build_sweep_plane_caches(const PolygonTree& tree, const LevelPolygons& map,
                                          std::span<const Box3> boxes, std::uint32_t threads);

// The cache of exactly this box (to the bit: a zero's sign can change a plane), or null.
const PolygonPlaneCache* find_plane_cache(const SweepPlaneCaches& caches, const Box3& box);

// The loaded level's cache for this box, or null when it has none for it.
const PolygonPlaneCache* level_plane_cache(const LoadedLevel& level, const Box3& box);

// The heap memory the caches hold, in bytes.
std::size_t sweep_plane_cache_bytes(const SweepPlaneCaches& caches);

}  // namespace vb
