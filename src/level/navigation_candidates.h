#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "level/navigation_build_stop.h"
#include "level/navigation_level.h"
#include "level/nearby_polygon_leaves.h"
#include "level/navigation_node_tree.h"
#include "level/polygon_plane_cache.h"

namespace vb {

// The planes a standing box is tested with, made once for the whole candidate step: the box's
// own and those of the four strips under its sides that standing_support_test looks for ground in.
struct StandingPlanes {
  PolygonPlaneCache box;
  std::array<PolygonPlaneCache, 4> support_strips;
};
StandingPlanes build_standing_planes(const NavigationLevel& level, const Box3& box, std::uint32_t threads = 1);

// Samples a grid of spacing `grid_size` over every walkable floor polygon of `polygon_ids`
// (map_polygon_tree_ids, or a slice of them), and keeps the standing position found for each
// sample. Runs on the build's worker threads, one slice each; gives up, with what it has,
// once the stop is raised.
std::vector<NavCandidateNode> sample_walkable_floor_nodes(const NavigationLevel& level,
                                                          const DisabledPolygonMask& disabled,
                                                          const StandingPlanes& standing, float grid_size,
                                                          std::span<const std::uint32_t> polygon_ids,
                                                          const NavigationBuildStop* stop = nullptr);

// The points of the patrol lists of the placements in use. Asks the stop between placements
// and gives up once it is raised.
void add_patrol_point_nodes(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                            const StandingPlanes& standing, std::vector<NavCandidateNode>& candidates,
                            NavigationBuildStop* stop = nullptr);

// 32 units below each placement in use whose actor is of type 4; the stop as above.
void add_entity_placement_nodes(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                                const StandingPlanes& standing, std::vector<NavCandidateNode>& candidates,
                                NavigationBuildStop* stop = nullptr);

// A place near `point` where the standing box stands free with ground under each of its sides: the point
// itself when it fits, else the nearest of a few positions up to 72 units higher and up to 24
// aside that fits and has walkable ground within 72.25 units below.
// `nearby`, when given, is the calling thread's scratch over the level's polygon tree.
std::optional<Vec3> find_standing_position(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                                           const StandingPlanes& standing, const Vec3& point, float grid_size,
                                           NearbyPolygonLeaves* nearby = nullptr);

// The four strips under the sides of `box` (from a quarter unit above its bottom to 34 units
// below it), in the order they are tested.
std::array<Box3, 4> standing_support_strips(const Box3& box);

// Whether the level lies under each of the standing box's four sides within 34 units.
bool standing_support_test(const NavigationLevel& level, const StandingPlanes& standing, const Vec3& position,
                           NearbyPolygonLeaves* nearby = nullptr);

}  // namespace vb
