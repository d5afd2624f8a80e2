#pragma once

#include <cstdint>
#include <span>

#include "common/vec3.h"
#include "data/map_geometry.h"
#include "level/bbox_tree.h"
#include "scene/decal.h"
#include "scene/map_object_offset.h"
#include "scene/object_mesh.h"
#include "scene/scene_vertex.h"

namespace vb {

inline constexpr float kDecalLayerBase = 153;  // layer = decal type + 153

// Projects every decal onto the map polygons near it and appends the clipped pieces, each
// carrying the polygon's light and the decal's image; finally every appended vertex is pulled
// 1/2048 of the way toward `viewer`. A decal on a moving box (`Decal.moving_box` below the
// length of `object_offsets`) covers that box's polygons, hidden or not; any other is laid
// onto the static map through the polygon tree, skipping hidden polygons and panes. Entries
// naming no box or polygon of the map are passed over; the appending stops at the vertex limit.
void build_decal_geometry(std::span<const Decal> decals, std::span<const MapObjectOffset> object_offsets,
                          std::span<const MapObject> boxes, std::span<const MapPolygon> polygons,
                          std::span<const std::uint32_t> hidden, const ObjectMeshTable& meshes,
                          const PolygonTree& triangle_tree, const Vec3& viewer, SceneVertexList& vertices,
                          SceneIndexList& indices);

}  // namespace vb
