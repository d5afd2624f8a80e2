#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "level/navigation_level.h"
#include "level/navigation_node_tree.h"

namespace vb {

// Samples a grid of spacing `grid_size` over every walkable floor polygon of the map objects
// [first_object, end_object) that are drawn geometry, and keeps the standing position found
// for each sample. Runs on the build's worker threads, one slice of objects each.
std::vector<NavCandidateNode> sample_walkable_floor_nodes(const NavigationLevel& level,
                                                          const DisabledPolygonMask& disabled,
                                                          const Box3& standing_box, float grid_size,
                                                          std::size_t first_object, std::size_t end_object);

// The points of the patrol lists of the placements in use.
void add_patrol_point_nodes(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                            const Box3& standing_box, std::vector<NavCandidateNode>& candidates);

// 32 units below each placement in use whose actor is of type 4.
void add_entity_placement_nodes(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                                const Box3& standing_box, std::vector<NavCandidateNode>& candidates);

// A place near `point` where `box` stands free with ground under each of its sides: the point
// itself when it fits, else the nearest of a few positions up to 72 units higher and up to 24
// aside that fits and has walkable ground within 72.25 units below.
std::optional<Vec3> find_standing_position(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                                           const Box3& box, const Vec3& point, float grid_size);

// Whether the level lies under each of the box's four sides within 34 units.
bool standing_support_test(const NavigationLevel& level, const Box3& box, const Vec3& position);

}  // namespace vb
