/*
 * Appends the special polygons of one map box to a frame's vertex and index lists: panes, windows
 * and polygons with breakable textures, and waving liquids. Each appender walks the box's polygon
 * range and picks a texture layer, either from the texture set or from the texture kind itself. It
 * then appends the polygon's prepared mesh through append_mesh_within_budget, which checks the
 * vertex limit first. Only panes without a mesh get a flat quad built here. The animated appender
 * afterwards rewrites the light and texture coordinates of the vertices it has just appended.
 */
#include "scene/special_polygons.h"

#include <optional>

#include "common/f32_math.h"
#include "level/bbox_tree_builders.h"
#include "level/level_polygons.h"
#include "scene/detail/scene_vertex_fill.h"
#include "scene/polygon_texture_fields.h"
#include "scene/texture_layer.h"
#include "scene/vertex_budget.h"
#include "scene/word_bits.h"

namespace vb {
namespace {

// Texture coordinates are counted in texels, and 128 texels make one unit, so a texel offset of 64
// gives 0.5.
constexpr float kTexelToUnit = 0.0078125f;  // 1 / 128
constexpr std::uint8_t kPaneLight = 48;

// Appends the mesh when it fits under the vertex limit; false when it does not (the caller stops).
bool append_mesh_within_budget(const ObjectMesh& mesh, const MapObject& box, SceneVertexList& vertices,
                               SceneIndexList& indices, float layer) {
  if (!vertex_budget_allows(vertices, mesh.vertex_count())) return false;
  append_object_mesh(mesh, box, static_cast<std::uint32_t>(vertices.size()), vertices, indices, layer);
  return true;
}

void append_flat_pane(const MapObject& box, const MapPolygon& polygon, bool rotate, float layer,
                      SceneVertexList& vertices, SceneIndexList& indices) {
  const TextureAxes axes = object_texture_axes(polygon, rotate);
  const PolygonTextureFields fields = polygon_texture_fields(polygon);
  const float offset_u = static_cast<float>(fields.offset_u);
  const float offset_v = static_cast<float>(fields.offset_v);
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (std::size_t corner = 0; corner < 4; ++corner) {
    const float dx = static_cast<float>(polygon.vertices[corner][0] - polygon.vertices[0][0]);
    const float dy = static_cast<float>(polygon.vertices[corner][1] - polygon.vertices[0][1]);
    const float dz = static_cast<float>(polygon.vertices[corner][2] - polygon.vertices[0][2]);
    // The corner's model-space offset from the first corner is projected onto the polygon's
    // texture axes, and the texel offset is added. For example, u axis (1, 0, 0), dx 64 and offset
    // 0 give u = 0.5. The additions stay in this order because reordering float sums can change
    // the last bits.
    const float u = ((axes.u[1] * dy + axes.u[0] * dx) + axes.u[2] * dz + offset_u) * kTexelToUnit;
    const float v = ((axes.v[0] * dx + axes.v[1] * dy) + axes.v[2] * dz + offset_v) * kTexelToUnit;
    vertices.push_back(
        detail::scene_vertex(polygon_world_vertex(box, polygon, corner), detail::grey_light(kPaneLight), u, v, layer));
  }
  // The four corners are used as one quad, so the polygon's first four vertices are all that is
  // read.
  append_quad_indices(indices, base);
}

// The slot of an animated kind, or nothing for other kinds.
std::optional<std::size_t> animated_slot(std::uint16_t kind) {
  switch (kind) {
    case kWaterKind: return kSlotWoda;
    case kSlotSevenKind: return kSlotSeven;
    case kAcidKind: return kSlotKwas;
    case kLavaKind: return kSlotLawa;
    default: return std::nullopt;
  }
}

}  // namespace

void append_pane_polygons(const MapObject& box, std::span<const MapPolygon> polygons,
                          std::span<const std::uint32_t> hidden, const ObjectMeshTable& meshes,
                          const MaterialBlock& texture_set, SceneVertexList& vertices, SceneIndexList& indices) {
  // Only rooms and kind 0 boxes ask object_texture_axes for the rotated axes; the flag is unused
  // when a mesh exists.
  const bool rotate = box.kind == kMapObjectKindRoom || box.kind == 0;
  const ObjectPolygons range = object_polygons(box, polygons.size());
  for (std::uint32_t i = range.first; i < range.end; ++i) {
    if (word_bit_set(hidden, i)) continue;
    const MapPolygon& polygon = polygons[i];
    if (polygon.texture != kPaneKind && polygon.texture != kArmouredPaneKind) continue;
    const std::optional<float> layer =
        texture_set_layer(texture_set, polygon.texture == kPaneKind ? kSlotSzyba : kSlotSzybaPanc);
    if (!layer) continue;
    if (const std::optional<ObjectMesh> mesh = find_object_mesh(meshes, i)) {
      // This returns rather than continues, so once the list is full every later polygon of the
      // box is left out.
      if (!append_mesh_within_budget(*mesh, box, vertices, indices, *layer)) return;
      continue;
    }
    // A flat pane needs exactly four vertices, so only four are checked for.
    if (!vertex_budget_allows(vertices, 4)) return;
    append_flat_pane(box, polygon, rotate, *layer, vertices, indices);
  }
}

void append_kruchosc_polygons(const MapObject& box, std::span<const MapPolygon> polygons,
                              std::span<const std::uint32_t> hidden, const ObjectMeshTable& meshes,
                              const MaterialBlock& texture_set, std::span<const std::uint32_t> kruchosc,
                              SceneVertexList& vertices, SceneIndexList& indices) {
  const ObjectPolygons range = object_polygons(box, polygons.size());
  for (std::uint32_t i = range.first; i < range.end; ++i) {
    if (word_bit_set(hidden, i)) continue;
    const std::optional<ObjectMesh> mesh = find_object_mesh(meshes, i);
    if (!mesh) continue;
    const std::uint16_t kind = polygons[i].texture;
    std::optional<float> layer;
    // The window kind is tested first, so a window takes the set's window slot even when its kind
    // bit is set in kruchosc. Every other kind takes its own layer rather than one from the set.
    if (kind == kWindowKind) {
      layer = texture_set_layer(texture_set, kSlotOkno);
    } else if (word_bit_set(kruchosc, kind)) {
      layer = texture_layer(kind);
    }
    if (!layer) continue;
    if (!append_mesh_within_budget(*mesh, box, vertices, indices, *layer)) return;
  }
}

void append_animated_polygons(const MapObject& box, std::span<const MapPolygon> polygons,
                              const ObjectMeshTable& meshes, const MaterialBlock& texture_set, float time,
                              SceneVertexList& vertices, SceneIndexList& indices) {
  // The phase grows linearly with time. Each vertex's wave is then shifted by its own texture
  // coordinate.
  const float phase = time * 1.5707964f;
  const ObjectPolygons range = object_polygons(box, polygons.size());
  for (std::uint32_t i = range.first; i < range.end; ++i) {
    const MapPolygon& polygon = polygons[i];
    const std::optional<std::size_t> slot = animated_slot(polygon.texture);
    if (!slot) continue;
    const std::optional<ObjectMesh> mesh = find_object_mesh(meshes, i);
    if (!mesh) continue;
    const std::optional<float> layer = texture_set_layer(texture_set, *slot);
    if (!layer) continue;
    // Remembering the first new vertex lets the loop below touch only this mesh's vertices.
    const std::size_t first = vertices.size();
    if (!append_mesh_within_budget(*mesh, box, vertices, indices, *layer)) return;
    TextureAxes axes = object_texture_axes(polygon, false);
    // The axes are scaled by 1/128 first, so a world position maps straight to texture units.
    axes.u = vector_math::scale(axes.u, kTexelToUnit);
    axes.v = vector_math::scale(axes.v, kTexelToUnit);
    for (std::size_t k = first; k < vertices.size(); ++k) {
      SceneVertex& vertex = vertices[k];
      // The coordinates are rebuilt from the appended world positions with no texel offset,
      // replacing whatever the mesh gave.
      const float tu = axes.u[0] * vertex.x + axes.u[1] * vertex.y + axes.u[2] * vertex.z;
      const float tv = axes.v[0] * vertex.x + axes.v[1] * vertex.y + axes.v[2] * vertex.z;
      // Full light replaces the mesh's own light; the fourth light byte is left as the mesh set
      // it.
      vertex.light_red = 255;
      vertex.light_green = 255;
      vertex.light_blue = 255;
      // Each coordinate wobbles by up to 0.125 (16 texels) as a function of the other, so u varies
      // along v and v along u. At time 0 with tv 0, the shift of u is 0.
      vertex.u = tu + 0.125f * f32_sin(phase + 3.8832221f * tv);
      vertex.v = tv + 0.125f * f32_sin(phase + 3.8832221f * tu);
    }
  }
}

}  // namespace vb
