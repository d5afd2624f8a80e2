/*
 * Builds the CPU-side map geometry as one vertex list and one index list. First come one static
 * range per map object, then four four-frame variants and eight eight-frame variants, all appended
 * in that order. PieceBuilder cuts each range into pieces, so that 16-bit indices counted from a
 * piece's base vertex stay in reach. A polygon with an object mesh uses that mesh, and the others
 * become lit quads. Flags describing what each submodel holds are gathered on the way.
 */
#include <algorithm>

#include "level/bbox_tree_builders.h"
#include "opengl/gl_map_data.h"
#include "scene/lit_quad.h"
#include "scene/object_mesh.h"

namespace vb {
namespace {

// 16-bit indices reach this many vertices from one base vertex.
constexpr std::uint64_t kPieceVertexLimit = 65536;


// Appends geometry in pieces: a piece ends before the polygon that would take it past the
// vertices its indices reach.
struct PieceBuilder {
  // out is the geometry being extended, run collects the finished pieces of this range, and piece
  // is the one being filled.
  GlMapGeometry& out;
  GlPieceRun run;
  GlDrawPiece piece;

  // first_piece is fixed here, so builders on the same geometry must run one after another and
  // never interleave.
  explicit PieceBuilder(GlMapGeometry& geometry) : out(geometry) {
    run.first_piece = static_cast<std::uint32_t>(out.pieces.size());
    start_piece();
  }

  void start_piece() {
    piece.first_vertex = static_cast<std::uint32_t>(out.vertices.size());
    piece.first_index = static_cast<std::uint32_t>(out.indices.size());
  }

  // Pieces with no indices are dropped. A range that adds nothing gets piece_count 0.
  void end_piece() {
    piece.index_count = static_cast<std::uint32_t>(out.indices.size() - piece.first_index);
    if (piece.index_count == 0) return;
    out.pieces.push_back(piece);
    ++run.piece_count;
    run.index_count += piece.index_count;
  }

  // The base for `count` more vertices, or nothing when they cannot fit any piece.
  std::optional<std::uint32_t> reserve(std::uint64_t count) {
    // More than 65,536 vertices cannot fit even a fresh piece, so the polygon is skipped.
    if (count > kPieceVertexLimit) return std::nullopt;
    // With a piece starting at vertex 1000 and 66000 vertices present, 65000 are used. Reserving
    // 600 would need 65600 > 65536, so a new piece starts at 66000 and the base returned is 0.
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

// Appends four statically lit corners, with indices counted from `base` within the current piece.
void append_lit_quad(const GlMapGeometrySources& s, const MapObject& object, const MapPolygon& polygon,
                     std::uint32_t base, GlMapGeometry& out) {
  const StaticLightSources lighting{s.level_lights, s.map_objects, s.grids, s.object_tree};
  for (const SceneVertex& corner : lit_quad_corners(lighting, object, polygon)) out.vertices.push_back(corner);
  append_quad_indices(out.indices, base);
}

// Flags are set for every polygon, including those left out of the static geometry.
void set_flags(const GlMapGeometrySources& s, std::uint16_t kind, SubmodelDrawRange& range) {
  if (is_polygon_kind_of(kind, kPaneKinds)) range.has_billboards = true;
  if (is_polygon_kind_of(kind, kLiquidKinds)) range.has_animated = true;
  if (kind == kWindowKind || s.detail_textures->test(kind)) range.has_breakable = true;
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
    // Special kinds and flagged detail textures stay out of the static range; the flags above
    // still record them.
    if (polygon.texture >= kFirstSpecialKind || s.detail_textures->test(polygon.texture)) continue;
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

// Walks every polygon of every object. Only polygons of the kind with an object mesh are added,
// drawn on `layer`, and their texture coordinates are shifted by du and dv after appending.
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
  const ObjectMeshTable meshes = object_mesh_table(*s.lit_meshes);
  const auto count = static_cast<std::uint32_t>(s.map_objects.size());
  out.submodel_ranges.reserve(count);
  for (std::uint32_t m = 0; m < count; ++m) out.submodel_ranges.push_back(static_range(s, meshes, m, out));
  const auto four_frame = [](std::uint16_t kind) { return is_polygon_kind_of(kind, kFourFrameAnimationKinds); };
  // du = 0.5 x (i & 1) and dv = 0.5 x (i >> 1). So i = 0..3 select the four half-by-half quarters
  // of the layer; for example, i = 3 shifts by (0.5, 0.5).
  for (std::uint32_t i = 0; i < 4; ++i) {
    out.animated_4[i] = animation_range(s, meshes, four_frame, static_cast<float>(s.layers.four_frame),
                                        0.5f * static_cast<float>(i & 1), 0.5f * static_cast<float>(i >> 1), out);
  }
  const auto eight_frame = [](std::uint16_t kind) { return kind == kPingPongAnimationKind; };
  // Frame i uses layer ping_pong_base + kLayerStep[i] and shifts v by kShiftV[i]. For example, i =
  // 6 gives layer base + 2 with v shifted by 0.5.
  constexpr std::array<std::uint32_t, 8> kLayerStep{0, 1, 0, 1, 2, 3, 2, 3};
  constexpr std::array<float, 8> kShiftV{0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f};
  for (std::uint32_t i = 0; i < 8; ++i) {
    // Texture numbers wrap like the unsigned record fields they come from.
    const std::uint32_t layer = s.layers.ping_pong_base + kLayerStep[i];
    out.animated_8[i] = animation_range(s, meshes, eight_frame, static_cast<float>(layer), 0.0f, kShiftV[i], out);
  }
  return out;
}

}  // namespace vb
