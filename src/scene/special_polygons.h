#pragma once

#include <cstdint>
#include <span>

#include "data/map_geometry.h"
#include "data/material_table.h"
#include "scene/object_mesh.h"
#include "scene/scene_vertex.h"

namespace vb {

// The three per-frame appenders of one box's special polygons. Each visits the box's polygon
// range (cut to the polygon array) in order and appends at the end of the lists, with indices
// counted from the start of the vertex list. `hidden` is the frame's hidden-polygon mask; bits
// it does not cover mean visible. Polygons whose texture slot names no texture are left out,
// and an appender stops at the vertex limit rather than wrap its indices.

// Panes (kinds 1002 and 1038): the polygon's mesh, or else one flat quad with light 48.
void append_pane_polygons(const MapObject& box, std::span<const MapPolygon> polygons,
                          std::span<const std::uint32_t> hidden, const ObjectMeshTable& meshes,
                          const MaterialBlock& texture_set, SceneVertexList& vertices, SceneIndexList& indices);

// The meshes of windows (kind 1025) and of polygons whose texture is set in `kruchosc`.
void append_kruchosc_polygons(const MapObject& box, std::span<const MapPolygon> polygons,
                              std::span<const std::uint32_t> hidden, const ObjectMeshTable& meshes,
                              const MaterialBlock& texture_set, std::span<const std::uint32_t> kruchosc,
                              SceneVertexList& vertices, SceneIndexList& indices);

// The meshes of water, acid and lava (kinds 1011, 1021, 1026, 1031) at full light, their
// texture coordinates waving with `time` (seconds). Hidden polygons are appended too.
void append_animated_polygons(const MapObject& box, std::span<const MapPolygon> polygons,
                              const ObjectMeshTable& meshes, const MaterialBlock& texture_set, float time,
                              SceneVertexList& vertices, SceneIndexList& indices);

}  // namespace vb
