/*
 * Builds the map's shared vertex and index arrays and, for each object, the ranges into them that
 * the renderer draws. Each range is appended through a RangeBuilder, which records where the range
 * starts, refuses polygons once the next one would pass the 65,536 vertices that u16 indices can
 * address, and reports the counts when it finishes. Static ranges for all objects come first, then
 * the four-frame ranges, then the ping-pong ranges, in that order in the arrays. A final pass
 * swaps the light channels of every vertex and redirects out-of-range layers.
 */
#include <algorithm>
#include <limits>

#include "common/f32_math.h"
#include "level/bbox_tree_builders.h"
#include "scene/lit_quad.h"
#include "software/detail/map_build.h"

namespace vb::detail {
namespace {

// Indices of a range are 16 bits wide and count from the range's first vertex.
constexpr std::uint64_t kRangeVertexLimit = 65536;

struct RangeBuilder {
  SoftwareMapData& data;
  MapDataFaults& faults;
  DrawRange range;
  // Latches once a polygon fails to fit. Later polygons are refused even if they are smaller, so a
  // range never resumes after a gap.
  bool full = false;

  RangeBuilder(SoftwareMapData& data, MapDataFaults& faults) : data(data), faults(faults) {
    range.first_vertex = static_cast<std::uint32_t>(data.map_vertices.size());
    range.first_index = static_cast<std::uint32_t>(data.map_indices.size());
  }

  // The index of the next vertex counted from the range start, which is the value that u16 indices
  // hold.
  std::uint32_t base() const { return static_cast<std::uint32_t>(data.map_vertices.size() - range.first_vertex); }

  // Whether `count` more vertices fit the range; the first that does not ends the range.
  bool fits(std::uint64_t count) {
    // With base 65,532, four vertices fit exactly (sum 65,536). With base 65,534 they do not,
    // since the sum is 65,538. Only the first refusal in a range is counted as a fault.
    if (!full && base() + count <= kRangeVertexLimit) return true;
    if (!full) ++faults.ranges_full;
    full = true;
    return false;
  }

  DrawRange finish() {
    range.vertex_count = static_cast<std::uint32_t>(data.map_vertices.size() - range.first_vertex);
    range.index_count = static_cast<std::uint32_t>(data.map_indices.size() - range.first_index);
    return range;
  }
};

void append_lit_quad(const RangeSources& sources, const MapObject& object, const MapPolygon& polygon,
                     RangeBuilder& builder) {
  // The quad's indices start at its first vertex, counted relative to the range.
  const std::uint32_t first = builder.base();
  const StaticLightSources lighting{sources.lights, sources.objects, sources.grids, sources.object_tree};
  for (const SceneVertex& corner : lit_quad_corners(lighting, object, polygon)) {
    builder.data.map_vertices.push_back(corner);
  }
  append_quad_indices(builder.data.map_indices, first);
}

DrawRange static_range(const RangeSources& sources, std::uint32_t m, SoftwareMapData& data, MapDataFaults& faults) {
  const MapObject& object = sources.objects[m];
  RangeBuilder builder(data, faults);
  for (std::int32_t i = 0; i < object.polygon_count; ++i) {
    const std::uint32_t k = object.first_polygon + static_cast<std::uint32_t>(i);
    const MapPolygon& polygon = sources.polygons[k];
    // Special kinds and detail-texture polygons are left out of the static range.
    if (polygon.texture >= kFirstSpecialKind || sources.detail_textures->test(polygon.texture)) continue;
    const std::size_t first = data.map_vertices.size();
    // A polygon with an object mesh contributes the mesh's vertices. Any other polygon becomes
    // four lit corners.
    if (const std::optional<ObjectMesh> mesh = find_object_mesh(sources.meshes, k)) {
      // Breaking drops this polygon and every remaining polygon of the object.
      if (!builder.fits(mesh->vertex_count())) break;
      append_object_mesh(*mesh, object, builder.base(), data.map_vertices, data.map_indices,
                         static_cast<float>(polygon.texture));
    } else {
      if (!builder.fits(4)) break;
      append_lit_quad(sources, object, polygon, builder);
    }
    // Normalises only the vertices this polygon appended.
    normalise_texture_coords(data.map_vertices, first);
  }
  return builder.finish();
}

// One frame of an animation: the meshes of the object's polygons of the kinds, with the texture
// and the (u, v) shift of the frame.
template <class IsKind>
DrawRange animation_range(const RangeSources& sources, std::uint32_t m, IsKind&& is_kind, float layer, float du,
                          float dv, SoftwareMapData& data, MapDataFaults& faults) {
  const MapObject& object = sources.objects[m];
  RangeBuilder builder(data, faults);
  for (std::int32_t i = 0; i < object.polygon_count; ++i) {
    const std::uint32_t k = object.first_polygon + static_cast<std::uint32_t>(i);
    if (!is_kind(sources.polygons[k].texture)) continue;
    const std::optional<ObjectMesh> mesh = find_object_mesh(sources.meshes, k);
    if (!mesh) continue;
    if (!builder.fits(mesh->vertex_count())) break;
    const std::size_t first = data.map_vertices.size();
    append_object_mesh(*mesh, object, builder.base(), data.map_vertices, data.map_indices, layer);
    // The frame's shift is applied before normalisation, so normalisation sees the shifted
    // coordinates.
    for (std::size_t v = first; v < data.map_vertices.size(); ++v) {
      data.map_vertices[v].u += du;
      data.map_vertices[v].v += dv;
    }
    normalise_texture_coords(data.map_vertices, first);
  }
  return builder.finish();
}

void set_flags(const RangeSources& sources, const MapObject& object, MapObjectDraw& draw) {
  for (std::int32_t i = 0; i < object.polygon_count; ++i) {
    const std::uint16_t kind = sources.polygons[object.first_polygon + static_cast<std::uint32_t>(i)].texture;
    if (is_polygon_kind_of(kind, kPaneKinds)) draw.has_billboards = true;
    if (is_polygon_kind_of(kind, kLiquidKinds)) draw.has_animated_objects = true;
    if (kind == kWindowKind || sources.detail_textures->test(kind)) draw.has_detail_meshes = true;
    if (kind == kMirrorKind) draw.has_mirror = true;
    if (is_polygon_kind_of(kind, kSkyKinds)) draw.has_sky = true;
  }
}

}  // namespace

void build_map_ranges(const RangeSources& sources, std::uint32_t texture_count, SoftwareMapData& data,
                      MapDataFaults& faults) {
  const auto count = static_cast<std::uint32_t>(sources.objects.size());
  // Resets every draw, so all flags start false before set_flags only raises them.
  data.object_draws.assign(count, MapObjectDraw{});
  for (std::uint32_t m = 0; m < count; ++m) {
    data.object_draws[m].static_range = static_range(sources, m, data, faults);
    set_flags(sources, sources.objects[m], data.object_draws[m]);
  }
  const auto four_frame = [](std::uint16_t kind) { return is_polygon_kind_of(kind, kFourFrameAnimationKinds); };
  for (std::uint32_t m = 0; m < count; ++m) {
    // The low bit of k gives du and the high bit gives dv: k = 3 shifts by (0.5, 0.5).
    for (std::uint32_t k = 0; k < 4; ++k) {
      data.object_draws[m].four_frame[k] =
          animation_range(sources, m, four_frame, static_cast<float>(sources.numbers.four_frame),
                          0.5f * static_cast<float>(k % 2), 0.5f * static_cast<float>(k / 2), data, faults);
    }
  }
  const auto ping_pong = [](std::uint16_t kind) { return kind == kPingPongAnimationKind; };
  for (std::uint32_t m = 0; m < count; ++m) {
    for (std::uint32_t k = 0; k < 8; ++k) {
      // Texture numbers wrap like the unsigned record fields they come from.
      const std::uint32_t texture = sources.numbers.ping_pong_base + 2 * (k / 4) + k % 2;
      data.object_draws[m].ping_pong[k] = animation_range(sources, m, ping_pong, static_cast<float>(texture), 0.0f,
                                                          0.5f * static_cast<float>((k / 2) % 2), data, faults);
    }
  }
  const auto substitute = static_cast<float>(texture_count);
  for (SceneVertex& vertex : data.map_vertices) {
    // Swaps the two channels in every vertex of every range, so that colours match the pixel
    // channel order.
    std::swap(vertex.light_red, vertex.light_blue);
    // Layers hold whole numbers; anything not below the count (NaN included) is redirected.
    if (!(vertex.layer < substitute)) {
      vertex.layer = substitute;
      ++faults.textures_redirected;
    }
  }
}

}  // namespace vb::detail
