#pragma once

#include <cstdint>
#include <span>

#include "common/vec3.h"
#include "data/map_geometry.h"
#include "level/bbox_tree.h"
#include "scene/object_mesh.h"
#include "scene/rain_impact_tree.h"
#include "scene/scene_vertex.h"

namespace vb {

inline constexpr float kWaterCircleLayer = 151;

// Appends the circles that spread on the water where rain drops land: around each landing
// point within 1024 units of `viewer` whose clock (time · 384 + phase offset) mod 2048 lies in
// 0..192, a square growing from 3.5 to 28 units half side, laid with the decal projection onto
// the polygons under it whose kind is set in `slad_wodny_bits`, in one grey level (all four
// light bytes) that rises over the first fifth of its life, falls over the rest and fades
// with distance. Every appended vertex is pulled 1/2048 of the way toward the viewer. Nothing
// happens with an empty rain tree; the appending stops at the vertex limit.
void build_water_circle_geometry(const RainImpactTree& rain_tree, std::span<const MapObject> boxes,
                                 std::span<const MapPolygon> polygons, const ObjectMeshTable& meshes, float time,
                                 const PolygonTree& triangle_tree, std::span<const std::uint32_t> slad_wodny_bits,
                                 const Vec3& viewer, SceneVertexList& vertices, SceneIndexList& indices);

}  // namespace vb
