#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/vec3.h"
#include "data/map_geometry.h"
#include "data/material_table.h"
#include "level/bbox_tree.h"
#include "scene/object_mesh.h"
#include "scene/scene_vertex.h"
#include "scene/surface_mark.h"

namespace vb {

// The most pieces one mark breaks into: a polygon far larger than a breakable pane would
// otherwise fill the whole vertex list with one mark's debris.
inline constexpr std::size_t kMaxDebrisPiecesPerMark = 4096;
// Deeper splits end in a piece as they are (only absurd polygons get that far).
inline constexpr int kMaxDebrisSplitDepth = 48;

// Appends the pieces of every broken polygon: the polygon cut into a fan around the break
// point (clamped into the polygon's bounds), split into triangles of edges up to 32 units, each
// flying off, tumbling and falling to the floor below as the wave from the break point reaches
// it, fading over the last fifth of the mark's life. The pieces form a plain triangle list,
// one index per vertex. Marks naming no box or polygon of the map, polygons whose normal is
// zero and polygons whose texture names no layer are left out; the appending stops at the
// vertex limit.
void build_surface_debris(std::span<const MapObject> boxes, std::span<const MapPolygon> polygons,
                          const MapBoxTree& box_tree, const ObjectMeshTable& meshes, const MaterialBlock& texture_set,
                          std::span<const SurfaceMark> marks, SceneVertexList& vertices, SceneIndexList& indices);

// Lowers `floor` to the smallest bottom z (largest-z face) of the map boxes that contain `point`.
void find_floor_under_point(const MapBoxTree& tree, std::uint32_t node, const Vec3& point,
                            std::span<const MapObject> boxes, float& floor);

}  // namespace vb
