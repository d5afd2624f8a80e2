/*
 * Turns indexed batches of scene vertices into screen triangles for the 128-texel textured
 * set-ups. prepare_batch_vertices fills the batch scratch with view-space points and lit
 * (optionally fogged) colours, then draw_prepared_batch walks the index list three at a time and
 * hands each triangle to draw_triangle. That function rejects, passes whole, or clips and fans
 * each triangle before calling the chosen set-up function. The clip scratch is reused for every
 * triangle, so its contents are only valid during one draw_triangle call.
 */
#include "raster/polygon_batch.h"

#include <algorithm>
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

// One triangle: rejected or kept whole when its corners decide it, else clipped and fanned.
void draw_triangle(const RasterTarget& target, const ClipPlanes& planes,
                   std::span<const MipTexture128> textures, const PreparedVertices& prepared,
                   const std::array<std::uint16_t, 3>& order, ClipScratch& clip, SimdLevel simd,
                   SetUp set_up) {
  // The shortest of the three arrays bounds every index, so a triangle naming any vertex past it
  // is skipped rather than read.
  const std::size_t count = std::min({prepared.vertices.size(), prepared.points.size(), prepared.colours.size()});
  if (order[0] >= count || order[1] >= count || order[2] >= count) return;
  TriangleClip where;
  // Precomputed outcodes are used only when they cover every usable vertex; the PreparedVertices
  // built in this file carry none, so their triangles always go through classify_triangle.
  if (prepared.outcodes.size() >= count) {
    where = classify_outcodes(prepared.outcodes[order[0]], prepared.outcodes[order[1]], prepared.outcodes[order[2]]);
  } else {
    where = classify_triangle(planes, prepared.points[order[0]], prepared.points[order[1]], prepared.points[order[2]]);
  }
  if (where == TriangleClip::outside) return;
  // The first corner's layer, truncated toward zero, picks the texture for the whole triangle: a
  // layer of 2.7 selects texture 2, and anything negative or past the span drops the triangle.
  const std::int32_t texture = x86_truncate_f32_to_i32(prepared.vertices[order[0]].layer);
  if (texture < 0 || static_cast<std::size_t>(texture) >= textures.size()) return;
  for (int k = 0; k < 3; ++k) {
    clip.first[k] = raster_vertex(prepared.points[order[k]], prepared.vertices[order[k]], prepared.colours[order[k]]);
  }
  if (where == TriangleClip::inside) {
    set_up(target, clip.first[0], clip.first[1], clip.first[2], textures[texture], simd);
    return;
  }
  // A clipped polygon with fewer than three corners covers no area and is dropped.
  const std::uint64_t clipped_count = clip_polygon_5_planes(planes, clip);
  if (clipped_count < 3) return;
  const auto& clipped = clip.second;
  // Fans from corner 0: five clipped corners give triangles (0,1,2), (0,2,3) and (0,3,4), each
  // keeping the polygon's winding.
  for (std::uint64_t j = 2; j < clipped_count; ++j) {
    set_up(target, clipped[0], clipped[j - 1], clipped[j], textures[texture], simd);
  }
}

void draw_prepared_batch(const RasterTarget& target, const PolygonBatch& batch,
                         const PreparedVertices& prepared, ClipScratch& clip, SimdLevel simd, SetUp set_up) {
  const std::span<const std::uint16_t> indices = batch.indices;
  // Only whole groups of three are drawn; one or two trailing indices are ignored.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    std::array<std::uint16_t, 3> order = {indices[i], indices[i + 1], indices[i + 2]};
    // Swapping the first and last corner reverses the triangle's winding while keeping the same
    // three vertices.
    if (batch.mirrored) std::swap(order[0], order[2]);
    draw_triangle(target, batch.planes, batch.textures, prepared, order, clip, simd, set_up);
  }
}

}  // namespace

PreparedVertices prepare_batch_vertices(const PolygonBatch& batch, BatchScratch& scratch,
                                        SimdLevel simd) {
  const std::span<const SceneVertex> vertices = batch.vertices;
  grow_batch_scratch(scratch.points, vertices.size());
  transform_positions_to_view(vertices, scratch.points, batch.matrix, simd);
  grow_batch_scratch(scratch.colours, vertices.size());
  light_vertices(vertices, scratch.colours, batch.light_transform, batch.lights, simd);
  if (batch.camera) apply_vertex_distance_fog(vertices, scratch.colours, *batch.camera, simd);
  // Outcodes are left empty, so draw_triangle classifies these vertices against the clip planes
  // itself.
  return PreparedVertices{vertices, scratch.points, scratch.colours, {}};
}

// A triangle is outside as soon as one plane has all three corners strictly behind it, and inside
// only when every plane has all three at a distance of 0 or more; any other mix is cut.
TriangleClip classify_triangle(const ClipPlanes& planes, const ViewPoint& p0, const ViewPoint& p1,
                               const ViewPoint& p2) {
  for (const ClipPlane& plane : planes) {
    const float d0 = clip_distance(plane, p0.x, p0.y, p0.z);
    const float d1 = clip_distance(plane, p1.x, p1.y, p1.z);
    const float d2 = clip_distance(plane, p2.x, p2.y, p2.z);
    // The clipper keeps a corner at a distance of 0 or more and passes such a polygon on as it
    // is; NaN is neither inside nor outside here, so it goes to the clipper.
    if (d0 >= 0 && d1 >= 0 && d2 >= 0) continue;
    if (d0 < 0 && d1 < 0 && d2 < 0) return TriangleClip::outside;
    return TriangleClip::cut;
  }
  return TriangleClip::inside;
}

void draw_prepared_triangle_tex128_blend(const RasterTarget& target, const ClipPlanes& planes,
                                         std::span<const MipTexture128> textures,
                                         const PreparedVertices& prepared,
                                         const std::array<std::uint16_t, 3>& order, ClipScratch& clip,
                                         SimdLevel simd) {
  draw_triangle(target, planes, textures, prepared, order, clip, simd, draw_triangle_tex128_blend);
}

void draw_prepared_batch_tex128_blend(const RasterTarget& target, const PolygonBatch& batch,
                                      const PreparedVertices& prepared, ClipScratch& clip, SimdLevel simd) {
  draw_prepared_batch(target, batch, prepared, clip, simd, draw_triangle_tex128_blend);
}

// The opaque and blend entry points differ only in the set-up function passed down; both prepare
// the vertices first.
void draw_polygon_batch_tex128_opaque(const RasterTarget& target, const PolygonBatch& batch,
                                      BatchScratch& scratch, SimdLevel simd) {
  const PreparedVertices prepared = prepare_batch_vertices(batch, scratch, simd);
  draw_prepared_batch(target, batch, prepared, scratch.clip, simd, draw_triangle_tex128_opaque);
}

void draw_polygon_batch_tex128_blend(const RasterTarget& target, const PolygonBatch& batch,
                                     BatchScratch& scratch, SimdLevel simd) {
  const PreparedVertices prepared = prepare_batch_vertices(batch, scratch, simd);
  draw_prepared_batch(target, batch, prepared, scratch.clip, simd, draw_triangle_tex128_blend);
}

}  // namespace vb
