#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/map_geometry.h"
#include "level/bbox_tree.h"
#include "world_state/disabled_polygon_mask.h"
#include "world_state/entity_box.h"
#include "world_state/moving_object.h"
#include "world_state/world_codes.h"

namespace vb {

// The four corners of a map polygon in world coordinates (a triangle repeats a vertex).
using PolygonVertices = std::array<Vec3, 4>;

// The map arrays that polygon ids and moving object boxes point into.
struct LevelPolygons {
  std::span<const MapObject> map_objects;
  std::span<const MapPolygon> polygons;
};

struct LoadedLevel;

// The level's map arrays and polygon tree; empty ones when the level lacks them.
LevelPolygons level_polygons(const LoadedLevel& level);
const PolygonTree& level_polygon_tree(const LoadedLevel& level);
const MapBoxTree& level_map_box_tree(const LoadedLevel& level);
// The level's trigger boxes (ZVOX.ANT array 2); none when the level lacks them.
std::span<const TriggerBox> level_trigger_boxes(const LoadedLevel& level);

// Glass panes: the only polygons that box sweeps let through once the world has disabled them.
inline constexpr std::uint16_t kPaneTexture = 1002;

// A polygon of the map as stored: the object's integer centre plus the integer offsets.
PolygonVertices map_polygon_vertices(const MapObject& object, const MapPolygon& polygon);

// Twice the polygon's area vector: the sum of the cross products of its consecutive vertices
// in stored order (the fourth followed by the first). It points to the side the polygon faces;
// summed exactly in integers, then rounded to f32.
Vec3 polygon_area_vector(const MapPolygon& polygon);

// A polygon of a map object that has moved: its offsets around the object's current centre.
PolygonVertices polygon_vertices_around(const Vec3& centre, const MapPolygon& polygon);

// The object's polygon range [first, end), cut to the polygon array so that a malformed range
// never reads past it.
struct ObjectPolygons {
  std::uint32_t first = 0;
  std::uint32_t end = 0;
};
ObjectPolygons object_polygons(const MapObject& object, std::size_t polygon_count);

}  // namespace vb
