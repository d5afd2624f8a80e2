#include "level/level_polygons.h"

#include <algorithm>

#include "level/bbox_tree_builders.h"

namespace vb {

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

Box3 make_box(const Vec3& min, const Vec3& max) {
  return Box3{min[0], min[1], min[2], max[0], max[1], max[2]};
}

Vec3 box_centre(const Box3& box) {
  return Vec3{(box.min_x + box.max_x) * 0.5f, (box.min_y + box.max_y) * 0.5f,
              (box.min_z + box.max_z) * 0.5f};
}

bool boxes_separated(const Box3& a, const Box3& b) {
  return a.max_x < b.min_x || a.min_x > b.max_x || a.max_y < b.min_y || a.min_y > b.max_y ||
         a.max_z < b.min_z || a.min_z > b.max_z;
}

ObjectPolygons object_polygons(const MapObject& object, std::size_t polygon_count) {
  const std::uint64_t count = static_cast<std::uint64_t>(std::max(object.polygon_count, 0));
  const std::uint64_t first = std::min<std::uint64_t>(object.first_polygon, polygon_count);
  const std::uint64_t end = std::min<std::uint64_t>(first + count, polygon_count);
  return ObjectPolygons{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end)};
}

}  // namespace vb
