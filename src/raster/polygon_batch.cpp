#include "raster/polygon_batch.h"

#include <utility>

#include "common/f32_convert.h"
#include "raster/triangle_setup.h"

namespace vb {
namespace {

using SetUp = void (*)(const RasterTarget&, const RasterVertex&, const RasterVertex&,
                       const RasterVertex&, const MipTexture128&, SimdLevel);

RasterVertex raster_vertex(const ViewPoint& point, const SceneVertex& vertex,
                           const VertexColour& colour) {
  return RasterVertex{point.x,   point.y,   point.z,   vertex.u, vertex.v,
                      colour.c0, colour.c1, colour.c2, colour.w};
}

void draw_batch(const RasterTarget& target, const PolygonBatch& batch, BatchScratch& scratch,
                SimdLevel simd, SetUp set_up) {
  const std::span<const SceneVertex> vertices = batch.vertices;
  grow_batch_scratch(scratch.points, vertices.size());
  transform_positions_to_view(vertices, scratch.points, batch.matrix, simd);
  grow_batch_scratch(scratch.colours, vertices.size());
  light_vertices(vertices, scratch.colours, batch.light_transform, batch.lights, simd);
  if (batch.camera) apply_vertex_distance_fog(vertices, scratch.colours, *batch.camera, simd);

  const std::span<const std::uint16_t> indices = batch.indices;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    std::uint16_t order[3] = {indices[i], indices[i + 1], indices[i + 2]};
    if (batch.mirrored) std::swap(order[0], order[2]);
    if (order[0] >= vertices.size() || order[1] >= vertices.size() ||
        order[2] >= vertices.size()) {
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      scratch.clip.first[k] =
          raster_vertex(scratch.points[order[k]], vertices[order[k]], scratch.colours[order[k]]);
    }
    const std::uint64_t count = clip_polygon_5_planes(batch.planes, scratch.clip);
    if (count < 3) continue;
    const std::int32_t texture = x86_truncate_f32_to_i32(vertices[order[0]].layer);
    if (texture < 0 || static_cast<std::size_t>(texture) >= batch.textures.size()) continue;
    const auto& clipped = scratch.clip.second;
    for (std::uint64_t j = 2; j < count; ++j) {
      set_up(target, clipped[0], clipped[j - 1], clipped[j], batch.textures[texture], simd);
    }
  }
}

}  // namespace

void draw_polygon_batch_tex128_opaque(const RasterTarget& target, const PolygonBatch& batch,
                                      BatchScratch& scratch, SimdLevel simd) {
  draw_batch(target, batch, scratch, simd, draw_triangle_tex128_opaque);
}

void draw_polygon_batch_tex128_blend(const RasterTarget& target, const PolygonBatch& batch,
                                     BatchScratch& scratch, SimdLevel simd) {
  draw_batch(target, batch, scratch, simd, draw_triangle_tex128_blend);
}

}  // namespace vb
