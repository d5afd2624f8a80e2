#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "data/map_geometry.h"
#include "level/bbox_tree.h"

namespace vb {

inline constexpr std::size_t kPolygonTreeLeafSize = 6;
inline constexpr std::size_t kMapBoxTreeLeafSize = 7;
inline constexpr std::size_t kParticleTreeLeafSize = 10;

// A rain or snow particle as the renderers keep it in their tree.
struct RainSnowParticle {
  std::array<float, 3> start{};
  std::uint16_t length = 0;
  std::uint16_t phase = 0;

  friend bool operator==(const RainSnowParticle&, const RainSnowParticle&) = default;
};

using ParticleTree = BBoxTree<RainSnowParticle>;

// A polygon id: the map object in the high 16 bits, the polygon in the low 16 bits.
constexpr std::uint32_t make_polygon_id(std::uint32_t object, std::uint32_t polygon) {
  return (object << 16) | (polygon & 0xFFFFu);
}
constexpr std::uint32_t polygon_id_object(std::uint32_t id) { return id >> 16; }
constexpr std::uint32_t polygon_id_polygon(std::uint32_t id) { return id & 0xFFFFu; }

// A polygon's vertex in world units: the object's centre plus the stored offset, in integers.
std::array<float, 3> polygon_world_vertex(const MapObject& object, const MapPolygon& polygon, std::size_t vertex);
// The box of a polygon's four world vertices; a polygon whose vertices coincide has a point box.
Box3 polygon_bounds(std::span<const MapObject> objects, std::span<const MapPolygon> polygons, std::uint32_t id);
// Centre minus and plus the half extents.
Box3 map_object_bounds(const MapObject& object);
// The same for any integer box of the map files (computed in integers, then converted).
Box3 map_int_box_bounds(const MapIntBox& box);

// The builders over the map's polygons, map objects and the renderers' particles. Each appends
// to `tree`, returns the index of the node made for these items (0 on an empty tree) and
// leaves its input array in the order of the tree's item list. Every id must name an existing
// object and polygon.
std::uint32_t build_polygon_tree(PolygonTree& tree, std::span<std::uint32_t> ids, std::span<const MapObject> objects,
                                 std::span<const MapPolygon> polygons);
std::uint32_t build_map_box_tree(MapBoxTree& tree, std::span<std::uint16_t> ids, std::span<const MapObject> objects);
std::uint32_t build_particle_tree(ParticleTree& tree, std::span<RainSnowParticle> particles,
                                  const std::function<Box3(const RainSnowParticle&)>& bounds);

}  // namespace vb
