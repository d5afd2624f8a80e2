#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "common/vec3.h"
#include "data/map_geometry.h"
#include "data/map_lit_mesh.h"
#include "scene/scene_vertex.h"

namespace vb {

// The map's pre-lit polygon meshes: one entry per polygon and the words the entries point into.
struct ObjectMeshTable {
  std::span<const LitMeshEntry> entries;
  std::span<const std::uint32_t> words;
};

inline ObjectMeshTable object_mesh_table(const ZmapLam& lam) { return ObjectMeshTable{lam.meshes, lam.mesh_words}; }

// One polygon's mesh: vertices (x, y, z relative to the box centre, u, v, light 0x00RRGGBB) and
// fan polygons of 2..6 corners naming those vertices.
struct ObjectMesh {
  std::span<const std::uint32_t> vertex_words;  // 6 per vertex
  std::span<const std::uint32_t> fan_words;     // 8 per fan: corner count, one word, six corners

  std::uint32_t vertex_count() const { return static_cast<std::uint32_t>(vertex_words.size() / 6); }
  Vec3 position(std::uint32_t vertex) const;
  float u(std::uint32_t vertex) const;
  float v(std::uint32_t vertex) const;
  std::uint32_t light(std::uint32_t vertex) const { return vertex_words[6 * vertex + 5]; }

  std::uint32_t fan_count() const { return static_cast<std::uint32_t>(fan_words.size() / 8); }
  std::uint32_t fan_corner_count(std::uint32_t fan) const { return fan_words[8 * fan]; }
  std::uint32_t fan_corner(std::uint32_t fan, std::uint32_t corner) const { return fan_words[8 * fan + 2 + corner]; }
};

// The mesh of `polygon`, or nothing when it has none: no entry in the table, no vertices, or a
// block that does not keep to the layout (past the words, a fan of other than 2..6 corners, a
// corner naming no vertex of the mesh), which is skipped whole rather than read out of bounds.
std::optional<ObjectMesh> find_object_mesh(const ObjectMeshTable& meshes, std::uint32_t polygon);

// Appends the polygon's mesh, offset by the box centre, with `layer` and alpha 255; its fans
// become triangles (k0, k(t+1), k(t+2)) with base added to the local indices, each truncated
// to 16 bits. A polygon without a usable mesh appends nothing.
void append_object_mesh(const ObjectMeshTable& meshes, const MapObject& box, std::uint32_t polygon_index,
                        std::uint32_t base, SceneVertexList& vertices, SceneIndexList& indices, float layer);
void append_object_mesh(const ObjectMesh& mesh, const MapObject& box, std::uint32_t base, SceneVertexList& vertices,
                        SceneIndexList& indices, float layer);

// Maps a 3D offset d on a polygon to texture coordinates (u · d, v · d) before the caller's
// offset and scaling.
struct TextureAxes {
  Vec3 u{};
  Vec3 v{};
};

// The axes from the polygon's yaw, pitch and scale code; `rotate` applies the rotation nibble.
TextureAxes object_texture_axes(const MapPolygon& polygon, bool rotate);

}  // namespace vb
