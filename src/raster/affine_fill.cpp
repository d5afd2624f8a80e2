/*
 * Fills screen triangles with texture coordinates, colour factors, fog weight and 1/z all
 * interpolated linearly across the screen, with no perspective division. fill_affine builds one
 * plane per quantity from the three vertices, picks a mip level from how fast u and v change per
 * pixel, and turns u and v into 16.16 fixed-point values of that level. draw_rows then walks the
 * covered rows, sets each span's start values from the planes and hands the span to a kernel
 * picked once per call: eight pixels at a time with AVX2, one at a time otherwise. The public
 * entry points only fix pixel op, depth mode and texture size.
 */
#include "raster/affine_fill.h"

#include <immintrin.h>

#include <cstdint>

#include "common/f32_convert.h"
#include "raster/detail/pixel_ops.h"
#include "raster/detail/pixel_ops_avx2.h"
#include "raster/detail/texel_source.h"
#include "raster/detail/triangle_coverage.h"

namespace vb {
namespace {

using namespace raster_detail;

// Start values at the first pixel of one span and their changes per pixel.
struct AffineSpan {
  // colour and depth point at the same pixel index in the target's two buffers.
  std::uint32_t* colour = nullptr;  // the span's first pixel
  float* depth = nullptr;
  std::uint32_t count = 0;
  float z = 0;  // 1/z
  float dz = 0;
  float c[4] = {};  // colour factors c0, c1, c2 and fog weight w
  float dc[4] = {};
  float fog[4] = {};  // the target's fog colour; the fog term is w · fog colour
  // Wrapping 16.16: pixel i samples texel (u + i·du) >> 16; e.g. u = 0x30000 with du = 0x8000
  // gives texels 3, 3, 4, 4.
  std::uint32_t u = 0;  // 16.16 texel coordinates of the level
  std::uint32_t v = 0;
  std::uint32_t du = 0;
  std::uint32_t dv = 0;
};

using AffineSpanFn = void (*)(const AffineSpan&, const TexelSource&);

template <PixelOp Op, DepthMode Depth, std::uint32_t LevelSize>
void affine_span_scalar(const AffineSpan& s, const TexelSource& source) {
  // The depth stage decides first, so a rejected pixel costs no texel fetch or colour work.
  for (std::uint32_t i = 0; i < s.count; ++i) {
    if (!depth_stage<Depth>(s.depth[i], span_value(s.z, s.dz, i))) continue;
    std::uint32_t texel = source.constant;
    // Colour-only ops and the single-texel last mip level keep source.constant for every pixel.
    if constexpr (LevelSize != 0 && uses_texel(Op)) {
      texel = level_texel<LevelSize>(source, (s.u + i * s.du) >> 16, (s.v + i * s.dv) >> 16);
    }
    float c[4];
    for (int k = 0; k < 4; ++k) c[k] = span_value(s.c[k], s.dc[k], i);
    float f[4];
    // The fog term is each fog colour channel times the interpolated weight c[3].
    for (int k = 0; k < 4; ++k) f[k] = c[3] * s.fog[k];
    // The destination is loaded only for ops that read it.
    const std::uint32_t destination = reads_destination(Op) ? s.colour[i] : 0;
    s.colour[i] = affine_pixel<Op>(texel, c, f, destination);
  }
}


// The registers of one span on the AVX2 path. Everything the loop reads is copied here, since
// the depth stores could alias the span record.
template <PixelOp Op, DepthMode Depth, std::uint32_t LevelSize>
struct AffineLanes {
  SpanLanes z;
  SpanLanes c[4];
  __m256 fog[4];
  __m256i constant;
  const std::uint32_t* level;

  // Broadcasts the constant texel and the fog colour to all eight lanes and turns each start and
  // step pair into lane form.
  VB_AVX2 explicit AffineLanes(const AffineSpan& s, const TexelSource& source)
      : z(s.z, s.dz),
        constant(_mm256_set1_epi32(static_cast<int>(source.constant))),
        level(source.level) {
    for (int k = 0; k < 4; ++k) {
      c[k] = SpanLanes(s.c[k], s.dc[k]);
      fog[k] = _mm256_set1_ps(s.fog[k]);
    }
  }

  // Pixels at positions `at` of the span (texel coordinates u, v) into colour and depth.
  VB_AVX2 void chunk(std::uint32_t* colour, float* depth, __m256 at, __m256i u, __m256i v,
                     const ChunkLanes& lanes) const {
    __m256 pass;
    const int mask = depth_stage<Depth>(depth, z.at(at), lanes, pass);
    // mask has a bit per passing lane; with none, the chunk fetches no texels and stores nothing.
    if (mask == 0) return;
    __m256i texel = constant;
    if constexpr (LevelSize != 0 && uses_texel(Op)) {
      texel = gather_texels<LevelSize>(level, _mm256_srli_epi32(u, 16), _mm256_srli_epi32(v, 16));
    }
    __m256 factors[4];
    for (int k = 0; k < 4; ++k) factors[k] = c[k].at(at);
    __m256 fog_term[4];
    for (int k = 0; k < 4; ++k) fog_term[k] = _mm256_mul_ps(factors[3], fog[k]);
    const __m256i destination = load_destination<Op>(colour, lanes);
    // Only lanes that passed the depth stage are stored.
    store_passing(colour, affine_pixels<Op>(texel, factors, fog_term, destination), pass, mask);
  }
};

template <PixelOp Op, DepthMode Depth, std::uint32_t LevelSize>
VB_AVX2 void affine_span_avx2(const AffineSpan& s, const TexelSource& source) {
  const AffineLanes<Op, Depth, LevelSize> lanes(s, source);
  std::uint32_t* const colour = s.colour;
  float* const depth = s.depth;
  const std::uint32_t count = s.count;
  // Without a texture the coordinate registers stay zero and never step.
  __m256i u = _mm256_setzero_si256();
  __m256i v = _mm256_setzero_si256();
  __m256i u_step = _mm256_setzero_si256();
  __m256i v_step = _mm256_setzero_si256();
  if constexpr (LevelSize != 0 && uses_texel(Op)) {
    const __m256i lane_index = lane_offsets_epi32();
    // Lane k starts at u + k·du in wrapping 32-bit arithmetic, the same values the scalar loop
    // computes.
    u = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(s.u)),
                         _mm256_mullo_epi32(lane_index, _mm256_set1_epi32(static_cast<int>(s.du))));
    v = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(s.v)),
                         _mm256_mullo_epi32(lane_index, _mm256_set1_epi32(static_cast<int>(s.dv))));
    // Each chunk covers eight pixels, so the step is 8·du; e.g. du = 0x8000 moves every lane four
    // texels on.
    u_step = _mm256_set1_epi32(static_cast<int>(s.du * 8u));
    v_step = _mm256_set1_epi32(static_cast<int>(s.dv * 8u));
  }
  __m256 at = lane_offsets_ps();
  const __m256 eight = _mm256_set1_ps(8.0f);
  const ChunkLanes full = full_chunk();
  std::uint32_t i = 0;
  // Whole chunks of eight first, with at, u and v advancing together.
  for (; i + 8 <= count; i += 8, at = _mm256_add_ps(at, eight), u = _mm256_add_epi32(u, u_step),
                         v = _mm256_add_epi32(v, v_step)) {
    lanes.chunk(colour + i, depth + i, at, u, v, full);
  }
  // The 1 to 7 pixels left go through one partial chunk; e.g. count 19 runs chunks at 0 and 8,
  // then 3 pixels from 16.
  if (i < count) lanes.chunk(colour + i, depth + i, at, u, v, partial_chunk(count - i));
}

template <PixelOp Op, DepthMode Depth, std::uint32_t LevelSize>
AffineSpanFn affine_span_kernel(SimdLevel simd) {
  // The AVX2 kernel only when supported_simd_level reports it for the requested level; otherwise
  // the scalar kernel with the same template arguments.
  if (supported_simd_level(simd) == SimdLevel::avx2) return affine_span_avx2<Op, Depth, LevelSize>;
  return affine_span_scalar<Op, Depth, LevelSize>;
}

// The per-triangle values that every span starts from.
struct AffineTriangle {
  // Each plane holds a value at the centroid and its change per pixel in x and y.
  Plane depth;
  Plane colour[4];
  float fog_colour[4] = {};
  // Steps in 16.16 texels of the chosen level per pixel, truncated from the float planes.
  std::int32_t du_dx = 0, du_dy = 0, dv_dx = 0, dv_dy = 0;
  std::uint32_t u0 = 0, v0 = 0;  // at the centre of pixel (0, 0)
};

void draw_rows(const RasterTarget& target, const TriangleCoverage& coverage,
               const AffineTriangle& triangle, const TexelSource& source, AffineSpanFn kernel) {
  // One span record serves every row: the per-pixel steps are set once, only the start values
  // change per row.
  AffineSpan span;
  for (int k = 0; k < 4; ++k) {
    span.dc[k] = triangle.colour[k].dx;
    span.fog[k] = triangle.fog_colour[k];
  }
  span.dz = triangle.depth.dx;
  span.du = static_cast<std::uint32_t>(triangle.du_dx);
  span.dv = static_cast<std::uint32_t>(triangle.dv_dx);
  walk_rows(coverage, target.width, [&](std::uint32_t row, std::uint32_t left, std::uint32_t right) {
    const std::size_t first = raster_pixel_index(target.pitch, left, row);
    span.colour = target.colour + first;
    span.depth = target.depth + first;
    // right is exclusive, so count is right minus left.
    span.count = right - left;
    // Offsets from the centroid for the span's first pixel and its row give the start values on
    // each plane.
    const float ox = centre_offset(left, coverage.centroid_x);
    const float oy = centre_offset(row, coverage.centroid_y);
    span.z = plane_at(triangle.depth, ox, oy);
    for (int k = 0; k < 4; ++k) span.c[k] = plane_at(triangle.colour[k], ox, oy);
    // Fixed-point starts are whole steps from the pixel (0, 0) origin, wrapping modulo 2^32, so
    // every row lies on one exact lattice rather than on rounded float values.
    span.u = triangle.u0 + row * static_cast<std::uint32_t>(triangle.du_dy) + left * span.du;
    span.v = triangle.v0 + row * static_cast<std::uint32_t>(triangle.dv_dy) + left * span.dv;
    kernel(span, source);
  });
}

// The larger squared step; NaN when either is NaN, which selects the last level.
float larger_measure(float x_step, float y_step) {
  if (x_step != x_step) return x_step;
  // A NaN y_step makes the comparison false, so it is returned as well.
  return x_step > y_step ? x_step : y_step;
}

// U (or V) at the centre of pixel (0, 0) in 16.16 texels of the level, kept modulo 2^32: the
// repeat period divides 2^32 at every level, so coordinates far beyond the texture still wrap
// seamlessly.
std::uint32_t fixed_origin(float at_centroid, float scale, std::int32_t step_x, std::int32_t step_y,
                           std::int64_t centroid_x, std::int64_t centroid_y) {
  // The value at the centroid in 16.16 texels of the level.
  const std::uint64_t base = static_cast<std::uint64_t>(x86_truncate_f32_to_i64(at_centroid * scale));
  // Steps times the centroid held with 10 fractional bits; the products wrap as unsigned and, read
  // back signed and shifted right 10, give step × centroid.
  const std::uint64_t products = static_cast<std::uint64_t>(static_cast<std::int64_t>(step_x)) *
                                     static_cast<std::uint64_t>(centroid_x) +
                                 static_cast<std::uint64_t>(static_cast<std::int64_t>(step_y)) *
                                     static_cast<std::uint64_t>(centroid_y);
  const std::int64_t shifted = static_cast<std::int64_t>(products) >> 10;
  const std::int32_t half_steps = static_cast<std::int32_t>(static_cast<std::uint32_t>(step_x) +
                                                            static_cast<std::uint32_t>(step_y)) >>
                                  1;
  // e.g. u = 2.0 at centroid (10, 4) on level 0 with du_dx = 0x10000 and du_dy = 0: base 0x20000,
  // shifted 0xA0000, half steps 0x8000, so u0 = −0x78000, −7.5 texels, which is 2 − 9.5 at pixel
  // centre x = 0.5.
  return static_cast<std::uint32_t>(base) - static_cast<std::uint32_t>(shifted) +
         static_cast<std::uint32_t>(half_steps);
}

template <PixelOp Op, DepthMode Depth, std::uint32_t TextureSize>
void fill_affine(const RasterTarget& target, const RasterVertex& a, const RasterVertex& b,
                 const RasterVertex& c, const std::uint32_t* texels, SimdLevel simd) {
  // An unusable target or a triangle without coverage draws nothing.
  if (!raster_target_is_usable(target)) return;
  TriangleCoverage coverage;
  if (!set_up_triangle_coverage(target.width, target.height, a, b, c, coverage)) return;

  AffineTriangle triangle;
  // Depth is interpolated as 1/z; the fourth colour plane carries the fog weight w.
  triangle.depth = make_plane(coverage, 1.0f / a.z, 1.0f / b.z, 1.0f / c.z);
  triangle.colour[0] = make_plane(coverage, a.c0, b.c0, c.c0);
  triangle.colour[1] = make_plane(coverage, a.c1, b.c1, c.c1);
  triangle.colour[2] = make_plane(coverage, a.c2, b.c2, c.c2);
  triangle.colour[3] = make_plane(coverage, a.w, b.w, c.w);
  for (int k = 0; k < 4; ++k) triangle.fog_colour[k] = target.fog_colour[k];

  TexelSource source;
  if constexpr (TextureSize == 0) {
    // Colour-only fills never read texels and keep the default TexelSource.
    draw_rows(target, coverage, triangle, source, affine_span_kernel<Op, Depth, 0>(simd));
  } else {
    using Layout = MipLayout<TextureSize>;
    const Plane u = make_plane(coverage, a.u, b.u, c.u);
    const Plane v = make_plane(coverage, a.v, b.v, c.v);
    // Squared change of (u, v) per pixel along x and along y; the larger one picks the level, so
    // the more stretched direction decides.
    const float measure = larger_measure(u.dx * u.dx + v.dx * v.dx, u.dy * u.dy + v.dy * v.dy);
    const std::uint32_t level = mip_level_for_measure(measure, Layout::last_level);
    // The last level is drawn as one constant, that level's first texel, over the whole triangle.
    if (level == Layout::last_level) {
      source.constant = texels[Layout::level_offset(level)];
      draw_rows(target, coverage, triangle, source, affine_span_kernel<Op, Depth, 0>(simd));
      return;
    }
    source.level = texels + Layout::level_offset(level);
    // Scale takes level-0 texel units to 16.16 units of the chosen level; e.g. level 2 gives
    // 16384, so u = 8.0 becomes 0x20000, texel 2 of that level.
    const float scale = static_cast<float>(65536u >> level);
    triangle.du_dx = x86_truncate_f32_to_i32(u.dx * scale);
    triangle.du_dy = x86_truncate_f32_to_i32(u.dy * scale);
    triangle.dv_dx = x86_truncate_f32_to_i32(v.dx * scale);
    triangle.dv_dy = x86_truncate_f32_to_i32(v.dy * scale);
    // Centroid with 10 fractional bits, as fixed_origin expects.
    const std::int64_t centroid_x = x86_truncate_f32_to_i64(coverage.centroid_x * 1024.0f);
    const std::int64_t centroid_y = x86_truncate_f32_to_i64(coverage.centroid_y * 1024.0f);
    triangle.u0 =
        fixed_origin(u.value, scale, triangle.du_dx, triangle.du_dy, centroid_x, centroid_y);
    triangle.v0 =
        fixed_origin(v.value, scale, triangle.dv_dx, triangle.dv_dy, centroid_x, centroid_y);
    // Turns the runtime level size into the kernel's template argument N.
    with_level_size<TextureSize>(Layout::level_size(level), [&]<std::uint32_t N>() {
      draw_rows(target, coverage, triangle, source, affine_span_kernel<Op, Depth, N>(simd));
    });
  }
}

}  // namespace

// Opaque textured fill with DepthMode::test_write on a 128 mip chain; the 64 and 256 fills below
// differ only in size.
void fill_triangle_tex128_opaque(const RasterTarget& target, const RasterVertex& a,
                                 const RasterVertex& b, const RasterVertex& c,
                                 const MipTexture128& texture, SimdLevel simd) {
  fill_affine<PixelOp::opaque, DepthMode::test_write, 128>(target, a, b, c, texture.texels.data(),
                                                           simd);
}

void fill_triangle_tex64_opaque(const RasterTarget& target, const RasterVertex& a,
                                const RasterVertex& b, const RasterVertex& c,
                                const MipTexture64& texture, SimdLevel simd) {
  fill_affine<PixelOp::opaque, DepthMode::test_write, 64>(target, a, b, c, texture.texels.data(),
                                                          simd);
}

void fill_triangle_tex256_opaque(const RasterTarget& target, const RasterVertex& a,
                                 const RasterVertex& b, const RasterVertex& c,
                                 const MipTexture256& texture, SimdLevel simd) {
  fill_affine<PixelOp::opaque, DepthMode::test_write, 256>(target, a, b, c, texture.texels.data(),
                                                           simd);
}

// The blend fills use DepthMode::test and DepthMode::none instead of test_write.
void fill_triangle_tex128_blend(const RasterTarget& target, const RasterVertex& a,
                                const RasterVertex& b, const RasterVertex& c,
                                const MipTexture128& texture, SimdLevel simd) {
  fill_affine<PixelOp::blend, DepthMode::test, 128>(target, a, b, c, texture.texels.data(), simd);
}

void fill_triangle_tex128_blend_nodepth(const RasterTarget& target, const RasterVertex& a,
                                        const RasterVertex& b, const RasterVertex& c,
                                        const MipTexture128& texture, SimdLevel simd) {
  fill_affine<PixelOp::blend, DepthMode::none, 128>(target, a, b, c, texture.texels.data(), simd);
}

// With size 0 the texel pointer is passed as nullptr and never read.
void fill_triangle_colour_opaque(const RasterTarget& target, const RasterVertex& a,
                                 const RasterVertex& b, const RasterVertex& c, SimdLevel simd) {
  fill_affine<PixelOp::colour_opaque, DepthMode::test_write, 0>(target, a, b, c, nullptr, simd);
}

void fill_triangle_colour_add(const RasterTarget& target, const RasterVertex& a,
                              const RasterVertex& b, const RasterVertex& c, SimdLevel simd) {
  fill_affine<PixelOp::colour_add, DepthMode::test_write, 0>(target, a, b, c, nullptr, simd);
}

// DepthMode::write versions of the 128 blend and opaque fills.
void fill_triangle_tex128_blend_depth_overwrite(const RasterTarget& target, const RasterVertex& a,
                                                const RasterVertex& b, const RasterVertex& c,
                                                const MipTexture128& texture, SimdLevel simd) {
  fill_affine<PixelOp::blend, DepthMode::write, 128>(target, a, b, c, texture.texels.data(), simd);
}

void fill_triangle_tex128_opaque_depth_overwrite(const RasterTarget& target, const RasterVertex& a,
                                                 const RasterVertex& b, const RasterVertex& c,
                                                 const MipTexture128& texture, SimdLevel simd) {
  fill_affine<PixelOp::opaque, DepthMode::write, 128>(target, a, b, c, texture.texels.data(), simd);
}

}  // namespace vb
