/*
 * Gives read access to a LoadedLevel's map arrays, trees and trigger boxes, falling back to empty
 * spans or static empty trees when the level lacks a file. It also computes polygon geometry from
 * the integer map data: the area vector, corners in world space or around a moved centre, and an
 * object's polygon range cut to the array.
 */
#include "level/level_polygons.h"

#include <algorithm>

#include "level/bbox_tree_builders.h"
#include "level/loaded_level.h"

namespace vb {

LevelPolygons level_polygons(const LoadedLevel& level) {
  LevelPolygons map;
  // The spans point into the shared files and do not own them, so they stay valid only while
  // something holds those files.
  if (level.map_objects) map.map_objects = level.map_objects->objects;
  if (level.polygons) map.polygons = level.polygons->polygons;
  return map;
}

const PolygonTree& level_polygon_tree(const LoadedLevel& level) {
  // A function-local static outlives the call, so the reference returned for a level without a
  // tree stays valid.
  static const PolygonTree empty;
  return level.polygon_tree ? *level.polygon_tree : empty;
}

const MapBoxTree& level_map_box_tree(const LoadedLevel& level) {
  static const MapBoxTree empty;
  return level.object_tree ? *level.object_tree : empty;
}

std::span<const TriggerBox> level_trigger_boxes(const LoadedLevel& level) {
  if (!level.map_objects) return {};
  return level.map_objects->trigger_boxes;
}

Vec3 polygon_area_vector(const MapPolygon& polygon) {
  std::int64_t sum[3] = {0, 0, 0};
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& a = polygon.vertices[k];
    const auto& b = polygon.vertices[(k + 1) % 4];
    // Coordinates are widened to 64 bits before multiplying. For the unit square (0,0,0), (1,0,0),
    // (1,1,0), (0,1,0), the z sum is 0 + 1 + 1 + 0 = 2, twice its area.
    sum[0] += std::int64_t{a[1]} * b[2] - std::int64_t{a[2]} * b[1];
    sum[1] += std::int64_t{a[2]} * b[0] - std::int64_t{a[0]} * b[2];
    sum[2] += std::int64_t{a[0]} * b[1] - std::int64_t{a[1]} * b[0];
  }
  return Vec3{static_cast<float>(sum[0]), static_cast<float>(sum[1]), static_cast<float>(sum[2])};
}

PolygonVertices map_polygon_vertices(const MapObject& object, const MapPolygon& polygon) {
  // The same corners the tree builder boxed, so that every polygon lies inside its leaf.
  PolygonVertices vertices{};
  for (std::size_t v = 0; v < 4; ++v) vertices[v] = polygon_world_vertex(object, polygon, v);
  return vertices;
}

PolygonVertices polygon_vertices_around(const Vec3& centre, const MapPolygon& polygon) {
  PolygonVertices vertices{};
  for (std::size_t v = 0; v < 4; ++v) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      vertices[v][axis] = centre[axis] + static_cast<float>(polygon.vertices[v][axis]);
    }
  }
  return vertices;
}

ObjectPolygons object_polygons(const MapObject& object, std::size_t polygon_count) {
  // A negative polygon_count gives an empty range.
  const std::uint64_t count = static_cast<std::uint64_t>(std::max(object.polygon_count, 0));
  const std::uint64_t first = std::min<std::uint64_t>(object.first_polygon, polygon_count);
  // The start is clamped first, then the end: first_polygon 90 with count 20 over 100 polygons
  // gives [90, 100).
  const std::uint64_t end = std::min<std::uint64_t>(first + count, polygon_count);
  return ObjectPolygons{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end)};
}

}  // namespace vb
