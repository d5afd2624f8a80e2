#include <algorithm>

#include "level/bbox_tree_builders.h"
#include "opengl/gl_map_data.h"
#include "scene/object_mesh.h"
#include "scene/polygon_texture_fields.h"

namespace vb {
namespace {

// 16-bit indices reach this many vertices from one base vertex.
constexpr std::uint64_t kPieceVertexLimit = 65536;

constexpr std::uint16_t kFirstSpecialKind = 1000;
constexpr std::uint16_t kEightFrameKind = 1003;
constexpr std::uint16_t kBreakableKind = 1025;
constexpr std::uint16_t kMirrorKind = 1036;

// Appends geometry in pieces: a piece ends before the polygon that would take it past the
// vertices its indices reach.
struct PieceBuilder {
  GlMapGeometry& out;
  GlPieceRun run;
  GlDrawPiece piece;

  explicit PieceBuilder(GlMapGeometry& geometry) : out(geometry) {
    run.first_piece = static_cast<std::uint32_t>(out.pieces.size());
    start_piece();
  }

  void start_piece() {
    piece.first_vertex = static_cast<std::uint32_t>(out.vertices.size());
    piece.first_index = static_cast<std::uint32_t>(out.indices.size());
  }

  void end_piece() {
    piece.index_count = static_cast<std::uint32_t>(out.indices.size() - piece.first_index);
    if (piece.index_count == 0) return;
    out.pieces.push_back(piece);
    ++run.piece_count;
    run.index_count += piece.index_count;
  }

  // The base for `count` more vertices, or nothing when they cannot fit any piece.
  std::optional<std::uint32_t> reserve(std::uint64_t count) {
    if (count > kPieceVertexLimit) return std::nullopt;
    if (out.vertices.size() - piece.first_vertex + count > kPieceVertexLimit) {
      end_piece();
      start_piece();
    }
    return static_cast<std::uint32_t>(out.vertices.size() - piece.first_vertex);
  }

  GlPieceRun finish() {
    end_piece();
    return run;
  }
};

void append_lit_quad(const GlMapGeometrySources& s, const MapObject& object, const MapPolygon& polygon,
                     std::uint32_t base, GlMapGeometry& out) {
  const bool rotate = object.kind == 0 || object.kind == kMapObjectKindRoom;
  const TextureAxes axes = object_texture_axes(polygon, rotate);
  const PolygonTextureFields fields = polygon_texture_fields(polygon);
  const auto ou = static_cast<float>(fields.offset_u);
  const auto ov = static_cast<float>(fields.offset_v);
  for (std::size_t c = 0; c < 4; ++c) {
    const Vec3 position = polygon_world_vertex(object, polygon, c);
    const PointLighting lighting =
        light_at_point(s.level_lights, s.map_objects, s.grids, 1.0f, *s.object_tree, position, kIdentityLightMatrix);
    const std::array<std::uint8_t, 3> light = static_light_bytes(lighting);
    Vec3 d{};
    for (int axis = 0; axis < 3; ++axis) {
      d[axis] = static_cast<float>(std::int32_t{polygon.vertices[c][axis]} - polygon.vertices[0][axis]);
    }
    SceneVertex vertex;
    vertex.x = position[0];
    vertex.y = position[1];
    vertex.z = position[2];
    vertex.light_red = light[0];
    vertex.light_green = light[1];
    vertex.light_blue = light[2];
    vertex.light_alpha = 255;
    vertex.u = (vector_math::dot(axes.u, d) + ou) / 128.0f;
    vertex.v = (vector_math::dot(axes.v, d) + ov) / 128.0f;
    vertex.layer = static_cast<float>(polygon.texture);
    out.vertices.push_back(vertex);
  }
  append_quad_indices(out.indices, base);
}

void set_flags(const GlMapGeometrySources& s, std::uint16_t kind, SubmodelDrawRange& range) {
  if (kind == 1002 || kind == 1038) range.has_billboards = true;
  if (kind == 1011 || kind == 1021 || kind == 1026 || kind == 1031) range.has_animated = true;
  if (kind == kBreakableKind || s.flagged_surfaces->test(kind)) range.has_breakable = true;
  if (kind == kMirrorKind) range.has_mirror = true;
}

SubmodelDrawRange static_range(const GlMapGeometrySources& s, const ObjectMeshTable& meshes, std::uint32_t m,
                               GlMapGeometry& out) {
  const MapObject& object = s.map_objects[m];
  SubmodelDrawRange range;
  PieceBuilder builder(out);
  for (std::int32_t i = 0; i < object.polygon_count; ++i) {
    const std::uint32_t k = object.first_polygon + static_cast<std::uint32_t>(i);
    const MapPolygon& polygon = s.polygons[k];
    set_flags(s, polygon.texture, range);
    if (polygon.texture >= kFirstSpecialKind || s.flagged_surfaces->test(polygon.texture)) continue;
    if (const std::optional<ObjectMesh> mesh = find_object_mesh(meshes, k)) {
      if (const std::optional<std::uint32_t> base = builder.reserve(mesh->vertex_count())) {
        append_object_mesh(*mesh, object, *base, out.vertices, out.indices, static_cast<float>(polygon.texture));
      }
    } else if (const std::optional<std::uint32_t> base = builder.reserve(4)) {
      append_lit_quad(s, object, polygon, *base, out);
    }
  }
  range.run = builder.finish();
  return range;
}

template <class IsKind>
GlPieceRun animation_range(const GlMapGeometrySources& s, const ObjectMeshTable& meshes, IsKind&& is_kind, float layer,
                           float du, float dv, GlMapGeometry& out) {
  PieceBuilder builder(out);
  for (const MapObject& object : s.map_objects) {
    for (std::int32_t i = 0; i < object.polygon_count; ++i) {
      const std::uint32_t k = object.first_polygon + static_cast<std::uint32_t>(i);
      if (!is_kind(s.polygons[k].texture)) continue;
      const std::optional<ObjectMesh> mesh = find_object_mesh(meshes, k);
      if (!mesh) continue;
      const std::optional<std::uint32_t> base = builder.reserve(mesh->vertex_count());
      if (!base) continue;
      const std::size_t first = out.vertices.size();
      append_object_mesh(*mesh, object, *base, out.vertices, out.indices, layer);
      for (std::size_t v = first; v < out.vertices.size(); ++v) {
        out.vertices[v].u += du;
        out.vertices[v].v += dv;
      }
    }
  }
  return builder.finish();
}

}  // namespace

GlMapGeometry build_gl_map_geometry(const GlMapGeometrySources& s) {
  GlMapGeometry out;
  const ObjectMeshTable meshes = object_mesh_table(*s.zmap_lam);
  const auto count = static_cast<std::uint32_t>(s.map_objects.size());
  out.submodel_ranges.reserve(count);
  for (std::uint32_t m = 0; m < count; ++m) out.submodel_ranges.push_back(static_range(s, meshes, m, out));
  const auto four_frame = [](std::uint16_t kind) { return kind == 1013 || kind == 1014; };
  for (std::uint32_t i = 0; i < 4; ++i) {
    out.animated_4[i] = animation_range(s, meshes, four_frame, static_cast<float>(s.layers.four_frame),
                                        0.5f * static_cast<float>(i & 1), 0.5f * static_cast<float>(i >> 1), out);
  }
  const auto eight_frame = [](std::uint16_t kind) { return kind == kEightFrameKind; };
  constexpr std::array<std::uint32_t, 8> kLayerStep{0, 1, 0, 1, 2, 3, 2, 3};
  constexpr std::array<float, 8> kShiftV{0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f};
  for (std::uint32_t i = 0; i < 8; ++i) {
    // Texture numbers wrap like the unsigned record fields they come from.
    const std::uint32_t layer = s.layers.ping_pong_base + kLayerStep[i];
    out.animated_8[i] = animation_range(s, meshes, eight_frame, static_cast<float>(layer), 0.0f, kShiftV[i], out);
  }
  return out;
}

std::vector<MapObject> cut_map_object_ranges(std::span<const MapObject> objects, std::size_t polygon_count,
                                             std::uint32_t& cut) {
  std::vector<MapObject> result(objects.begin(), objects.end());
  cut = 0;
  for (std::size_t i = 0; i < result.size(); ++i) {
    MapObject& object = result[i];
    bool changed = false;
    if (object.polygon_count < 0) {
      object.polygon_count = 0;
      changed = true;
    }
    const std::uint64_t first = object.first_polygon;
    if (first + static_cast<std::uint64_t>(object.polygon_count) > polygon_count) {
      object.first_polygon = static_cast<std::uint32_t>(std::min<std::uint64_t>(first, polygon_count));
      object.polygon_count = static_cast<std::int32_t>(polygon_count - object.first_polygon);
      changed = true;
    }
    const std::size_t followers = result.size() - 1 - i;
    if (object.group_count >= 0 && static_cast<std::uint64_t>(object.group_count) > followers) {
      object.group_count = static_cast<std::int32_t>(followers);
      changed = true;
    }
    if (changed) ++cut;
  }
  return result;
}

}  // namespace vb
