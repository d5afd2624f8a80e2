/*
 * Fills triangles perspective-correctly. fill_perspective sets up coverage and builds screen
 * planes of 1/z and of u, v, the colour factors and w, each divided by z. It then picks a mip
 * level from the texel steps at the vertices and hands every covered row to draw_rows. draw_rows
 * evaluates each plane at the span's first pixel centre and calls a kernel chosen once per
 * triangle: the AVX2 or the scalar instance for the pixel rule, depth mode and level size. The
 * kernel recovers z at each pixel with one division, then fetches the texel and forms the colour.
 * The public entry points only fix the template arguments.
 */
#include "raster/depth_correct_fill.h"

#include <immintrin.h>

#include <cstdint>
#include <limits>

#include "common/f32_convert.h"
#include "raster/detail/pixel_ops.h"
#include "raster/detail/pixel_ops_avx2.h"
#include "raster/detail/texel_source.h"
#include "raster/detail/triangle_coverage.h"

namespace vb {
namespace {

using namespace raster_detail;

// Plane values at the first pixel of one span and their changes per pixel.
struct PerspectiveSpan {
  // The span's first pixel in the target's colour and depth buffers; the kernel touches count
  // entries from there.
  std::uint32_t* colour = nullptr;
  float* depth = nullptr;
  std::uint32_t count = 0;
  float q = 0;  // 1/z
  float dq = 0;
  float u = 0;  // u/z and v/z in texels of the level
  float du = 0;
  float v = 0;
  float dv = 0;
  float k[4] = {};  // c0/z, c1/z, c2/z, w/z
  float dk[4] = {};
  float fog[4] = {};  // the target's fog colour; the fog vector is (w/z) · fog colour
};

using PerspectiveSpanFn = void (*)(const PerspectiveSpan&, const TexelSource&);

template <PixelOp Op, DepthMode Depth, std::uint32_t LevelSize>
void perspective_span_scalar(const PerspectiveSpan& s, const TexelSource& source) {
  for (std::uint32_t i = 0; i < s.count; ++i) {
    // The depth stage comes first, so pixels that fail skip the division and the texel fetch.
    const float q = span_value(s.q, s.dq, i);
    if (!depth_stage<Depth>(s.depth[i], q)) continue;
    // q is the interpolated 1/z, so its reciprocal is the pixel's z, and multiplying u/z or v/z by
    // it gives u or v.
    const float z = 1.0f / q;
    std::uint32_t texel = source.constant;
    // Without a level, or for colour rules, the texel is source.constant. That is the chosen last
    // level's texel, or the default for the colour rules.
    if constexpr (LevelSize != 0 && uses_texel(Op)) {
      // Coordinates are truncated toward zero and then cast unsigned, so a slightly negative u
      // such as -0.4 becomes column 0.
      const std::int32_t column = x86_truncate_f32_to_i32(span_value(s.u, s.du, i) * z);
      const std::int32_t row = x86_truncate_f32_to_i32(span_value(s.v, s.dv, i) * z);
      texel = level_texel<LevelSize>(source, static_cast<std::uint32_t>(column),
                                     static_cast<std::uint32_t>(row));
    }
    float k[4];
    for (int j = 0; j < 4; ++j) k[j] = span_value(s.k[j], s.dk[j], i);
    float f[4];
    // The fog vector is (w/z) times the fog colour; perspective_pixel multiplies it by z, which
    // leaves w times the fog colour.
    for (int j = 0; j < 4; ++j) f[j] = k[3] * s.fog[j];
    // Only blend and colour_add read the destination; the other rules overwrite it.
    const std::uint32_t destination = reads_destination(Op) ? s.colour[i] : 0;
    s.colour[i] = perspective_pixel<Op>(texel, k, f, z, destination);
  }
}


// The registers of one span on the AVX2 path. Everything the loop reads is copied here, since
// the depth stores could alias the span record.
template <PixelOp Op, DepthMode Depth, std::uint32_t LevelSize>
struct PerspectiveLanes {
  SpanLanes q;
  SpanLanes u;
  SpanLanes v;
  SpanLanes k[4];
  // The fog colour and the constant texel are broadcast to all eight lanes once per span.
  __m256 fog[4];
  __m256i constant;
  const std::uint32_t* level;

  VB_AVX2 explicit PerspectiveLanes(const PerspectiveSpan& s, const TexelSource& source)
      : q(s.q, s.dq),
        u(s.u, s.du),
        v(s.v, s.dv),
        constant(_mm256_set1_epi32(static_cast<int>(source.constant))),
        level(source.level) {
    for (int j = 0; j < 4; ++j) {
      k[j] = SpanLanes(s.k[j], s.dk[j]);
      fog[j] = _mm256_set1_ps(s.fog[j]);
    }
  }

  // Pixels at positions `at` of the span into colour and depth.
  VB_AVX2 void chunk(std::uint32_t* colour, float* depth, __m256 at, const ChunkLanes& lanes) const {
    const __m256 inverse_z = q.at(at);
    __m256 pass;
    // mask 0 means no lane passed the depth stage, so the division and the gather are skipped for
    // the whole chunk.
    const int mask = depth_stage<Depth>(depth, inverse_z, lanes, pass);
    if (mask == 0) return;
    // One division per lane, as in the scalar kernel, so both paths compute z the same way.
    const __m256 z = _mm256_div_ps(_mm256_set1_ps(1.0f), inverse_z);
    __m256i texel = constant;
    if constexpr (LevelSize != 0 && uses_texel(Op)) {
      const __m256i column = _mm256_cvttps_epi32(_mm256_mul_ps(u.at(at), z));
      const __m256i row = _mm256_cvttps_epi32(_mm256_mul_ps(v.at(at), z));
      texel = gather_texels<LevelSize>(level, column, row);
    }
    __m256 factors[4];
    for (int j = 0; j < 4; ++j) factors[j] = k[j].at(at);
    __m256 fog_vector[4];
    for (int j = 0; j < 4; ++j) fog_vector[j] = _mm256_mul_ps(factors[3], fog[j]);
    const __m256i destination = load_destination<Op>(colour, lanes);
    // Colour is stored through pass and mask, the depth stage's result, so lanes that failed keep
    // their old colour.
    store_passing(colour, perspective_pixels<Op>(texel, factors, fog_vector, z, destination), pass,
                  mask);
  }
};

template <PixelOp Op, DepthMode Depth, std::uint32_t LevelSize>
VB_AVX2 void perspective_span_avx2(const PerspectiveSpan& s, const TexelSource& source) {
  // The pointers and the count are also read into locals before the first store, for the same
  // aliasing reason as PerspectiveLanes.
  const PerspectiveLanes<Op, Depth, LevelSize> lanes(s, source);
  std::uint32_t* const colour = s.colour;
  float* const depth = s.depth;
  const std::uint32_t count = s.count;
  __m256 at = lane_offsets_ps();
  const __m256 eight = _mm256_set1_ps(8.0f);
  const ChunkLanes full = full_chunk();
  std::uint32_t i = 0;
  // Eight pixels per chunk, with at holding the lane positions i..i+7. A count of 19 runs full
  // chunks at 0 and 8, then a partial chunk of 3 at 16.
  for (; i + 8 <= count; i += 8, at = _mm256_add_ps(at, eight)) {
    lanes.chunk(colour + i, depth + i, at, full);
  }
  if (i < count) lanes.chunk(colour + i, depth + i, at, partial_chunk(count - i));
}

template <PixelOp Op, DepthMode Depth, std::uint32_t LevelSize>
PerspectiveSpanFn perspective_span_kernel(SimdLevel simd) {
  // The AVX2 instance is used only when supported_simd_level reports avx2 for the request; every
  // other level gets the scalar loop.
  if (supported_simd_level(simd) == SimdLevel::avx2) {
    return perspective_span_avx2<Op, Depth, LevelSize>;
  }
  return perspective_span_scalar<Op, Depth, LevelSize>;
}

// Screen planes of the triangle. The texture planes stay unset for the colour rules, which never
// read them.
struct PerspectiveTriangle {
  Plane depth;  // 1/z
  Plane u;      // u/z and v/z
  Plane v;
  Plane k[4];   // c0/z, c1/z, c2/z, w/z
  float fog_colour[4] = {};
};

void draw_rows(const RasterTarget& target, const TriangleCoverage& coverage,
               const PerspectiveTriangle& triangle, const TexelSource& source,
               PerspectiveSpanFn kernel) {
  PerspectiveSpan span;
  // The per-pixel steps are the same over the whole triangle, so they are copied once; only the
  // start values change per row.
  span.dq = triangle.depth.dx;
  span.du = triangle.u.dx;
  span.dv = triangle.v.dx;
  for (int j = 0; j < 4; ++j) {
    span.dk[j] = triangle.k[j].dx;
    span.fog[j] = triangle.fog_colour[j];
  }
  walk_rows(coverage, target.width, [&](std::uint32_t row, std::uint32_t left, std::uint32_t right) {
    const std::size_t first = raster_pixel_index(target.pitch, left, row);
    span.colour = target.colour + first;
    span.depth = target.depth + first;
    // walk_rows gives a half-open span [left, right), so count is its width.
    span.count = right - left;
    const float ox = centre_offset(left, coverage.centroid_x);
    const float oy = centre_offset(row, coverage.centroid_y);
    // The planes are evaluated at the first pixel centre's offset from the coverage centroid.
    span.q = plane_at(triangle.depth, ox, oy);
    span.u = plane_at(triangle.u, ox, oy);
    span.v = plane_at(triangle.v, ox, oy);
    for (int j = 0; j < 4; ++j) span.k[j] = plane_at(triangle.k[j], ox, oy);
    kernel(span, source);
  });
}

// The squared texel step of one pixel along one screen axis at a vertex (u, v, z), from the x or
// y changes of the u/z, v/z and 1/z planes. NaN counts as infinitely large.
float vertex_measure(float u_change, float v_change, float q_change, float u, float v, float z) {
  // Since u = (u/z) / (1/z), its screen derivative is z · (u/z change - u · 1/z change); squaring
  // gives z² (du² + dv²), the squared texel step.
  const float du = u_change - u * q_change;
  const float dv = v_change - v * q_change;
  const float measure = z * z * (du * du + dv * dv);
  // A NaN becomes infinity, so a degenerate vertex never becomes the smallest measure.
  return measure != measure ? std::numeric_limits<float>::infinity() : measure;
}

template <PixelOp Op, DepthMode Depth, std::uint32_t TextureSize>
void fill_perspective(const RasterTarget& target, const RasterVertex& a, const RasterVertex& b,
                      const RasterVertex& c, const std::uint32_t* texels, SimdLevel simd) {
  if (!raster_target_is_usable(target)) return;
  TriangleCoverage coverage;
  // When coverage set-up fails, nothing is drawn and no plane is built.
  if (!set_up_triangle_coverage(target.width, target.height, a, b, c, coverage)) return;

  const RasterVertex* vertex[3] = {&a, &b, &c};
  const float q[3] = {1.0f / a.z, 1.0f / b.z, 1.0f / c.z};
  PerspectiveTriangle triangle;
  triangle.depth = make_plane(coverage, q[0], q[1], q[2]);
  // Each attribute is multiplied by 1/z, which makes it linear in screen space, so it can be a
  // plane.
  triangle.k[0] = make_plane(coverage, a.c0 * q[0], b.c0 * q[1], c.c0 * q[2]);
  triangle.k[1] = make_plane(coverage, a.c1 * q[0], b.c1 * q[1], c.c1 * q[2]);
  triangle.k[2] = make_plane(coverage, a.c2 * q[0], b.c2 * q[1], c.c2 * q[2]);
  triangle.k[3] = make_plane(coverage, a.w * q[0], b.w * q[1], c.w * q[2]);
  for (int j = 0; j < 4; ++j) triangle.fog_colour[j] = target.fog_colour[j];

  TexelSource source;
  if constexpr (TextureSize == 0) {
    draw_rows(target, coverage, triangle, source, perspective_span_kernel<Op, Depth, 0>(simd));
  } else {
    using Layout = MipLayout<TextureSize>;
    triangle.u = make_plane(coverage, a.u * q[0], b.u * q[1], c.u * q[2]);
    triangle.v = make_plane(coverage, a.v * q[0], b.v * q[1], c.v * q[2]);
    float smallest_x = std::numeric_limits<float>::infinity();
    float smallest_y = std::numeric_limits<float>::infinity();
    for (const RasterVertex* p : vertex) {
      const float sx = vertex_measure(triangle.u.dx, triangle.v.dx, triangle.depth.dx, p->u, p->v, p->z);
      const float sy = vertex_measure(triangle.u.dy, triangle.v.dy, triangle.depth.dy, p->u, p->v, p->z);
      // The smallest measure per axis is the most magnified vertex; the larger of the two axes
      // then decides. For example, x = 4 and y = 1 give measure 4.
      if (sx < smallest_x) smallest_x = sx;
      if (sy < smallest_y) smallest_y = sy;
    }
    const float measure = smallest_x > smallest_y ? smallest_x : smallest_y;
    const std::uint32_t level = mip_level_for_measure(measure, Layout::last_level);
    // At the last level, the first texel of that level colours every pixel, through the size-0
    // kernel, with no per-pixel fetch.
    if (level == Layout::last_level) {
      source.constant = texels[Layout::level_offset(level)];
      draw_rows(target, coverage, triangle, source, perspective_span_kernel<Op, Depth, 0>(simd));
      return;
    }
    source.level = texels + Layout::level_offset(level);
    // The planes hold base-level texels, and each level halves the size. At level 2, the scale is
    // 1/4, so u = 100 becomes 25.
    const float level_scale = 1.0f / static_cast<float>(1u << level);
    for (Plane* plane : {&triangle.u, &triangle.v}) {
      plane->value *= level_scale;
      plane->dx *= level_scale;
      plane->dy *= level_scale;
    }
    // with_level_size turns the runtime level size into the template argument N, so the kernel's
    // fetch matches the level's row length.
    with_level_size<TextureSize>(Layout::level_size(level), [&]<std::uint32_t N>() {
      draw_rows(target, coverage, triangle, source, perspective_span_kernel<Op, Depth, N>(simd));
    });
  }
}

}  // namespace

void fill_triangle_perspective_tex64_opaque(const RasterTarget& target, const RasterVertex& a,
                                            const RasterVertex& b, const RasterVertex& c,
                                            const MipTexture64& texture, SimdLevel simd) {
  fill_perspective<PixelOp::opaque, DepthMode::test_write, 64>(target, a, b, c,
                                                               texture.texels.data(), simd);
}

void fill_triangle_perspective_tex128_opaque(const RasterTarget& target, const RasterVertex& a,
                                             const RasterVertex& b, const RasterVertex& c,
                                             const MipTexture128& texture, SimdLevel simd) {
  fill_perspective<PixelOp::opaque, DepthMode::test_write, 128>(target, a, b, c,
                                                                texture.texels.data(), simd);
}

void fill_triangle_perspective_tex256_opaque(const RasterTarget& target, const RasterVertex& a,
                                             const RasterVertex& b, const RasterVertex& c,
                                             const MipTexture256& texture, SimdLevel simd) {
  fill_perspective<PixelOp::opaque, DepthMode::test_write, 256>(target, a, b, c,
                                                                texture.texels.data(), simd);
}

void fill_triangle_perspective_tex128_blend(const RasterTarget& target, const RasterVertex& a,
                                            const RasterVertex& b, const RasterVertex& c,
                                            const MipTexture128& texture, SimdLevel simd) {
  fill_perspective<PixelOp::blend, DepthMode::test, 128>(target, a, b, c, texture.texels.data(),
                                                         simd);
}

void fill_triangle_perspective_tex128_blend_nodepth(const RasterTarget& target,
                                                    const RasterVertex& a, const RasterVertex& b,
                                                    const RasterVertex& c,
                                                    const MipTexture128& texture, SimdLevel simd) {
  fill_perspective<PixelOp::blend, DepthMode::none, 128>(target, a, b, c, texture.texels.data(),
                                                         simd);
}

void fill_triangle_perspective_colour_opaque(const RasterTarget& target, const RasterVertex& a,
                                             const RasterVertex& b, const RasterVertex& c,
                                             SimdLevel simd) {
  // Colour rules pass no texels; size 0 builds no texture planes and uses the size-0 kernel.
  fill_perspective<PixelOp::colour_opaque, DepthMode::test_write, 0>(target, a, b, c, nullptr,
                                                                     simd);
}

void fill_triangle_perspective_colour_add(const RasterTarget& target, const RasterVertex& a,
                                          const RasterVertex& b, const RasterVertex& c,
                                          SimdLevel simd) {
  fill_perspective<PixelOp::colour_add, DepthMode::test_write, 0>(target, a, b, c, nullptr, simd);
}

void fill_triangle_perspective_tex128_blend_depth_overwrite(const RasterTarget& target,
                                                            const RasterVertex& a, const RasterVertex& b,
                                                            const RasterVertex& c,
                                                            const MipTexture128& texture, SimdLevel simd) {
  // DepthMode::write skips the test and stores every covered pixel's 1/z.
  fill_perspective<PixelOp::blend, DepthMode::write, 128>(target, a, b, c, texture.texels.data(), simd);
}

void fill_triangle_perspective_tex128_opaque_depth_overwrite(const RasterTarget& target,
                                                             const RasterVertex& a, const RasterVertex& b,
                                                             const RasterVertex& c,
                                                             const MipTexture128& texture, SimdLevel simd) {
  fill_perspective<PixelOp::opaque, DepthMode::write, 128>(target, a, b, c, texture.texels.data(), simd);
}

}  // namespace vb
