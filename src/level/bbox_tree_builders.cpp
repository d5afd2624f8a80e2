/*
 * Supplies the box arithmetic and the concrete builders behind the generic median-split build.
 * grow_box, sort_keys and overlap_volume are the pieces the templates in bbox_tree_build.h call,
 * and the three builders each bind a leaf size and a bounds function to build_bbox_tree. Map
 * geometry is stored as integer centres plus offsets or half extents. These are combined with
 * 32-bit wrapping arithmetic, and only the sum is converted to float.
 */
#include "level/bbox_tree_builders.h"

#include <limits>
#include <utility>

#include "common/exact_quicksort.h"
#include "level/bbox_tree_build.h"

namespace vb {
namespace {

// Integer sums wrap as 32-bit words do, so a hostile centre cannot overflow.
std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
  // The sum is taken on unsigned words, which wrap modulo 2^32: 2147483647 + 1 gives -2147483648
  // instead of undefined behaviour.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t wrapping_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

void grow_box(Box3& box, const Box3& item) {
  // A NaN coordinate in the item fails every comparison, so it never reaches the box.
  if (item.min_x < box.min_x) box.min_x = item.min_x;
  if (item.min_y < box.min_y) box.min_y = item.min_y;
  if (item.min_z < box.min_z) box.min_z = item.min_z;
  if (item.max_x > box.max_x) box.max_x = item.max_x;
  if (item.max_y > box.max_y) box.max_y = item.max_y;
  if (item.max_z > box.max_z) box.max_z = item.max_z;
}

namespace detail {

void sort_keys(SortKey* keys, std::size_t n) {
  // Only the key is compared; the index travels along for sort_by_centre. Equal or NaN keys end
  // wherever the quicksort's steps leave them.
  exact_quicksort(keys, n, [](const SortKey& x, const SortKey& y) { return x.key < y.key; });
}

float overlap_volume(const Box3& a, const Box3& b) {
  const auto overlap = [](float min_a, float max_a, float min_b, float max_b) {
    // Per axis, the shared length is the lower max minus the higher min, clamped at 0. [0,10] and
    // [6,20] share 4; [0,2] and [5,9] give -3, so 0.
    const float high = max_a < max_b ? max_a : max_b;
    const float low = min_a > min_b ? min_a : min_b;
    const float length = high - low;
    return length < 0.0f ? 0.0f : length;
  };
  const float volume = overlap(a.min_x, a.max_x, b.min_x, b.max_x) * overlap(a.min_y, a.max_y, b.min_y, b.max_y) *
                       overlap(a.min_z, a.max_z, b.min_z, b.max_z);
  // Only NaN compares unequal to itself. It arises from a NaN coordinate, or from an infinite
  // length times a zero one.
  return volume == volume ? volume : std::numeric_limits<float>::infinity();
}

}  // namespace detail

std::array<float, 3> polygon_world_vertex(const MapObject& object, const MapPolygon& polygon, std::size_t vertex) {
  std::array<float, 3> point{};
  for (int axis = 0; axis < 3; ++axis) {
    // The integer sum comes first and is rounded to float once, at the end.
    point[axis] = static_cast<float>(wrapping_add(object.box.centre[axis], polygon.vertices[vertex][axis]));
  }
  return point;
}

Box3 polygon_bounds(std::span<const MapObject> objects, std::span<const MapPolygon> polygons, std::uint32_t id) {
  const MapObject& object = objects[polygon_id_object(id)];
  const MapPolygon& polygon = polygons[polygon_id_polygon(id)];
  const std::array<float, 3> first = polygon_world_vertex(object, polygon, 0);
  // Starting from vertex 0's point box keeps the result independent of Box3's default value.
  Box3 box{first[0], first[1], first[2], first[0], first[1], first[2]};
  for (std::size_t v = 1; v < 4; ++v) {
    const std::array<float, 3> p = polygon_world_vertex(object, polygon, v);
    grow_box(box, Box3{p[0], p[1], p[2], p[0], p[1], p[2]});
  }
  return box;
}

Box3 map_object_bounds(const MapObject& object) { return map_int_box_bounds(object.box); }

Box3 map_int_box_bounds(const MapIntBox& b) {
  // Both ends are computed in integers before conversion: centre 10 and half extent 3 give 7 and
  // 13.
  const auto low = [&](int axis) { return static_cast<float>(wrapping_sub(b.centre[axis], b.half_extent[axis])); };
  const auto high = [&](int axis) { return static_cast<float>(wrapping_add(b.centre[axis], b.half_extent[axis])); };
  return Box3{low(0), low(1), low(2), high(0), high(1), high(2)};
}

std::uint32_t build_polygon_tree(PolygonTree& tree, std::span<std::uint32_t> ids, std::span<const MapObject> objects,
                                 std::span<const MapPolygon> polygons) {
  // The lambda captures the spans by reference and runs only within this call.
  return build_bbox_tree(tree, ids, kPolygonTreeLeafSize,
                         [&](std::uint32_t id) { return polygon_bounds(objects, polygons, id); });
}

std::uint32_t build_map_box_tree(MapBoxTree& tree, std::span<std::uint16_t> ids, std::span<const MapObject> objects) {
  return build_bbox_tree(tree, ids, kMapBoxTreeLeafSize,
                         [&](std::uint16_t id) { return map_object_bounds(objects[id]); });
}

std::uint32_t build_particle_tree(ParticleTree& tree, std::span<RainSnowParticle> particles,
                                  const std::function<Box3(const RainSnowParticle&)>& bounds) {
  return build_bbox_tree(tree, particles, kParticleTreeLeafSize, bounds);
}

}  // namespace vb
