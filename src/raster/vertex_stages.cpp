/*
 * Runs the per-vertex work of a batch in three steps: moving positions into view space (optionally
 * with clip outcodes), lighting each vertex from its stored light bytes and a list of point
 * lights, and scaling the lit colours by distance fog. Each public entry clamps the count to the
 * shorter span, then picks the AVX2 form or the plain loop. The AVX2 forms handle whole groups of
 * eight by transposing records into one-quantity-per-register form and back, then hand the
 * leftover tail to the plain loop from where they stopped. Fog reads the colours that lighting
 * wrote, so lighting must run first on the same colour array.
 */
#include "raster/vertex_stages.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

#include "common/f32_math.h"
#include "raster/detail/float_ops.h"
#include "raster/simd_level.h"

namespace vb {
namespace {

using raster_detail::kInverse255;
using raster_detail::max_ps;
using raster_detail::min_ps;

// Example: with power 20736, k = 20736 / 9216 − 0.25 = 2 at any distance of 96 or less, which is
// exactly the upper clamp.
constexpr float kLightNearLimit = 9216.0f;  // 96²: within 96 units a light no longer grows
constexpr float kFogSlope = -1.0172526e-5f;  // −1/98304

// ---------------------------------------------------------------------------------------------
// Plain forms: the reference for the vector forms, which must give the same bits.

void light_base(const SceneVertex& vertex, VertexColour& colour, const float add[3],
                const float scale[3]) {
  // scale already carries the 1/255 from light_vertices, so a byte of 255 with a transform scale
  // of 1 gives add + 1.
  colour.c0 = add[0] + scale[0] * static_cast<float>(vertex.light_red);
  colour.c1 = add[1] + scale[1] * static_cast<float>(vertex.light_green);
  colour.c2 = add[2] + scale[2] * static_cast<float>(vertex.light_blue);
  // w is the fog weight; lighting clears it so the fog pass sets it from scratch.
  colour.w = 0;
}

void add_light(const SceneVertex& vertex, VertexColour& colour, const PointLight& light) {
  const float dx = light.position[0] - vertex.x;
  const float dy = light.position[1] - vertex.y;
  const float dz = light.position[2] - vertex.z;
  const float d2 = dx * dx + dy * dy + dz * dz;
  // k reaches 0 where power / d² = 0.25, that is at d = 2√power, the same value PointLight keeps
  // as reach. For example, power 10000 fades out at 200 units.
  float k = light.power / max_ps(d2, kLightNearLimit) - 0.25f;
  k = max_ps(min_ps(k, 2.0f), 0.0f);
  colour.c0 += k * light.colour[0];
  colour.c1 += k * light.colour[1];
  colour.c2 += k * light.colour[2];
}

void fog_one(const SceneVertex& vertex, VertexColour& colour, const Vec3& camera) {
  const float dx = camera[0] - vertex.x;
  const float dy = camera[1] - vertex.y;
  const float dz = camera[2] - vertex.z;
  // At distance 0 the factor is 1, so the colour stays and w = 0. At 49152 the base is 0.5 and f =
  // 0.5^32, so the colour is almost gone and w is nearly 1.
  const float f = distance_fog_factor(f32_sqrt(dx * dx + dy * dy + dz * dz));
  colour.c0 = colour.c0 * f;
  colour.c1 = colour.c1 * f;
  colour.c2 = colour.c2 * f;
  colour.w = 1.0f - f;
}

// The range is half-open, [begin, end), so the AVX2 forms can hand it their unprocessed tail.
void transform_range(const SceneVertex* vertices, ViewPoint* points, std::size_t begin,
                     std::size_t end, const ViewMatrix& matrix) {
  for (std::size_t i = begin; i < end; ++i) {
    points[i] = transform_point_to_view(matrix, vertices[i].x, vertices[i].y, vertices[i].z);
  }
}

void light_range(const SceneVertex* vertices, VertexColour* colours, std::size_t begin,
                 std::size_t end, const float add[3], const float scale[3],
                 std::span<const PointLight> lights) {
  for (std::size_t i = begin; i < end; ++i) {
    light_base(vertices[i], colours[i], add, scale);
    // Lights are added one at a time in list order, the same order the vector form uses.
    for (const PointLight& light : lights) add_light(vertices[i], colours[i], light);
  }
}

void fog_range(const SceneVertex* vertices, VertexColour* colours, std::size_t begin,
               std::size_t end, const Vec3& camera) {
  for (std::size_t i = begin; i < end; ++i) fog_one(vertices[i], colours[i], camera);
}

// ---------------------------------------------------------------------------------------------
// AVX2 forms, eight vertices at a time, each operation the same as in the plain form.

struct Lanes8 {
  // One register per coordinate of eight vertices. light holds the 32-bit word after z, whose
  // bytes light_byte reads as channels.
  __m256 x, y, z;
  __m256i light;
};

struct Colours8 {
  __m256 c0, c1, c2, w;
};

// Four-value records in and out of one-quantity-per-register form (the same shuffle serves
// both directions).
VB_AVX2 inline void transpose_4x8(__m256 a, __m256 b, __m256 c, __m256 d, __m256 out[4]) {
  // Within each 128-bit half this is a 4×4 transpose. If a to d hold records 0 to 3 in the low
  // half and records 4 to 7 in the high half, out[q] ends up with quantity q of records 0 to 7 in
  // lane order.
  const __m256 t0 = _mm256_unpacklo_ps(a, b);
  const __m256 t1 = _mm256_unpacklo_ps(c, d);
  const __m256 t2 = _mm256_unpackhi_ps(a, b);
  const __m256 t3 = _mm256_unpackhi_ps(c, d);
  out[0] = _mm256_shuffle_ps(t0, t1, 0x44);
  out[1] = _mm256_shuffle_ps(t0, t1, 0xEE);
  out[2] = _mm256_shuffle_ps(t2, t3, 0x44);
  out[3] = _mm256_shuffle_ps(t2, t3, 0xEE);
}

// Records k and k + 4 in the low and high half.
VB_AVX2 inline __m256 load_pair(const float* low, const float* high) {
  // These are unaligned 16-byte loads, so the record arrays need no 32-byte alignment.
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low)), _mm_loadu_ps(high), 1);
}

VB_AVX2 inline Colours8 load_colours(const VertexColour* c) {
  __m256 out[4];
  // Reads 16 bytes starting at c0, so c0, c1, c2 and w must lie next to each other in
  // VertexColour, in that order.
  transpose_4x8(load_pair(&c[0].c0, &c[4].c0), load_pair(&c[1].c0, &c[5].c0),
                load_pair(&c[2].c0, &c[6].c0), load_pair(&c[3].c0, &c[7].c0), out);
  return Colours8{out[0], out[1], out[2], out[3]};
}

// Positions and light words (the 16 bytes from x) of eight consecutive vertices.
VB_AVX2 inline Lanes8 load_vertices(const SceneVertex* v) {
  __m256 out[4];
  transpose_4x8(load_pair(&v[0].x, &v[4].x), load_pair(&v[1].x, &v[5].x),
                load_pair(&v[2].x, &v[6].x), load_pair(&v[3].x, &v[7].x), out);
  // The fourth quantity is the light word, reinterpreted as integers bit for bit rather than
  // converted.
  return Lanes8{out[0], out[1], out[2], _mm256_castps_si256(out[3])};
}

VB_AVX2 inline void store_colours(VertexColour* c, const Colours8& colours) {
  __m256 out[4];
  transpose_4x8(colours.c0, colours.c1, colours.c2, colours.w, out);
  for (int k = 0; k < 4; ++k) {
    // Running the transpose again turns quantities back into records: the low half of out[k] is
    // vertex k and the high half is vertex k + 4. All four floats are written, w included.
    _mm_storeu_ps(&c[k].c0, _mm256_castps256_ps128(out[k]));
    _mm_storeu_ps(&c[k + 4].c0, _mm256_extractf128_ps(out[k], 1));
  }
}

VB_AVX2 inline __m256 light_byte(__m256i light, int channel) {
  // Shifts by 8·channel and masks, so channel 0 is the lowest byte. For this to match light_base,
  // light_red, light_green and light_blue must be bytes 0, 1 and 2 of that word. Values 0 to 255
  // convert to float exactly.
  const __m256i byte = _mm256_and_si256(_mm256_srli_epi32(light, 8 * channel), _mm256_set1_epi32(0xFF));
  return _mm256_cvtepi32_ps(byte);
}

// The outcodes of eight view points given one quantity per register, as clip_outcode makes them.
VB_AVX2 void outcodes_avx2(__m256 x, __m256 y, __m256 z, const ClipPlanes& planes, std::uint16_t* outcodes) {
  const __m256 zero = _mm256_setzero_ps();
  __m256i code = _mm256_setzero_si256();
  // Five planes, as in clip_outcode: bits 0–4 mark inside and bits 8–12 mark outside, so no code
  // exceeds 0x1F1F.
  for (int p = 0; p < 5; ++p) {
    const ClipPlane& plane = planes[static_cast<std::size_t>(p)];
    __m256 d = _mm256_mul_ps(_mm256_set1_ps(plane.a), x);
    d = _mm256_add_ps(d, _mm256_mul_ps(_mm256_set1_ps(plane.b), y));
    d = _mm256_add_ps(d, _mm256_mul_ps(_mm256_set1_ps(plane.c), z));
    d = _mm256_add_ps(d, _mm256_set1_ps(plane.d));
    // Both ordered comparisons are false for a NaN distance, which leaves both bits clear, as the
    // plain form does.
    const __m256i inside = _mm256_castps_si256(_mm256_cmp_ps(d, zero, _CMP_GE_OQ));
    const __m256i outside = _mm256_castps_si256(_mm256_cmp_ps(d, zero, _CMP_LT_OQ));
    code = _mm256_or_si256(code, _mm256_and_si256(inside, _mm256_set1_epi32(1 << p)));
    code = _mm256_or_si256(code, _mm256_and_si256(outside, _mm256_set1_epi32(1 << (8 + p))));
  }
  // The eight 32-bit codes, all below 2^16, packed to 16 bits in lane order.
  const __m128i packed = _mm_packus_epi32(_mm256_castsi256_si128(code), _mm256_extracti128_si256(code, 1));
  // Writes sixteen bytes, the eight codes of this group. The caller only calls here while eight
  // vertices remain.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(outcodes), packed);
}

// The positions, and their outcodes when asked for (planes and outcodes given).
VB_AVX2 void transform_avx2(const SceneVertex* vertices, ViewPoint* points, std::size_t count,
                            const ViewMatrix& matrix, const ClipPlanes* planes, std::uint16_t* outcodes) {
  // columns[c][j] is row j of column c, so view coordinate j = c0j·x + c1j·y + c2j·z + c3j.
  const auto& c = matrix.columns;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const Lanes8 v = load_vertices(vertices + i);
    // Aligned because _mm256_store_ps requires 32-byte alignment.
    alignas(32) float out[3][8];
    __m256 sums[3];
    for (int j = 0; j < 3; ++j) {
      __m256 sum = _mm256_mul_ps(_mm256_set1_ps(c[0][j]), v.x);
      sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_set1_ps(c[1][j]), v.y));
      sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_set1_ps(c[2][j]), v.z));
      sum = _mm256_add_ps(sum, _mm256_set1_ps(c[3][j]));
      _mm256_store_ps(out[j], sum);
      sums[j] = sum;
    }
    for (int k = 0; k < 8; ++k) points[i + k] = ViewPoint{out[0][k], out[1][k], out[2][k]};
    // The outcodes come from the sums still in registers rather than from reloading the stored
    // points.
    if (planes != nullptr) outcodes_avx2(sums[0], sums[1], sums[2], *planes, outcodes + i);
  }
  // Example: with count 13 the loop covers vertices 0–7 and leaves i = 8, so the plain transform
  // and the outcode loop below handle 8–12.
  transform_range(vertices, points, i, count, matrix);
  if (planes == nullptr) return;
  for (; i < count; ++i) outcodes[i] = clip_outcode(*planes, points[i]);
}

VB_AVX2 void light_avx2(const SceneVertex* vertices, VertexColour* colours, std::size_t count,
                        const float add[3], const float scale[3],
                        std::span<const PointLight> lights) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const Lanes8 v = load_vertices(vertices + i);
    __m256 c[3];
    for (int j = 0; j < 3; ++j) {
      // The base colour is add + scale · byte, the same product and sum as light_base.
      c[j] = _mm256_add_ps(_mm256_set1_ps(add[j]),
                           _mm256_mul_ps(_mm256_set1_ps(scale[j]), light_byte(v.light, j)));
    }
    for (const PointLight& light : lights) {
      const __m256 dx = _mm256_sub_ps(_mm256_set1_ps(light.position[0]), v.x);
      const __m256 dy = _mm256_sub_ps(_mm256_set1_ps(light.position[1]), v.y);
      const __m256 dz = _mm256_sub_ps(_mm256_set1_ps(light.position[2]), v.z);
      __m256 d2 = _mm256_mul_ps(dx, dx);
      d2 = _mm256_add_ps(d2, _mm256_mul_ps(dy, dy));
      d2 = _mm256_add_ps(d2, _mm256_mul_ps(dz, dz));
      __m256 k = _mm256_div_ps(_mm256_set1_ps(light.power),
                               _mm256_max_ps(d2, _mm256_set1_ps(kLightNearLimit)));
      k = _mm256_sub_ps(k, _mm256_set1_ps(0.25f));
      k = _mm256_max_ps(_mm256_min_ps(k, _mm256_set1_ps(2.0f)), _mm256_setzero_ps());
      for (int j = 0; j < 3; ++j) {
        c[j] = _mm256_add_ps(c[j], _mm256_mul_ps(k, _mm256_set1_ps(light.colour[j])));
      }
    }
    // All four lanes are stored, with w set to 0 as light_base does.
    store_colours(colours + i, Colours8{c[0], c[1], c[2], _mm256_setzero_ps()});
  }
  light_range(vertices, colours, i, count, add, scale, lights);
}

VB_AVX2 void fog_avx2(const SceneVertex* vertices, VertexColour* colours, std::size_t count,
                      const Vec3& camera) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const Lanes8 v = load_vertices(vertices + i);
    // Fog scales the colours that lighting wrote, so they are loaded first and written back whole.
    Colours8 c = load_colours(colours + i);
    const __m256 dx = _mm256_sub_ps(_mm256_set1_ps(camera[0]), v.x);
    const __m256 dy = _mm256_sub_ps(_mm256_set1_ps(camera[1]), v.y);
    const __m256 dz = _mm256_sub_ps(_mm256_set1_ps(camera[2]), v.z);
    __m256 d2 = _mm256_mul_ps(dx, dx);
    d2 = _mm256_add_ps(d2, _mm256_mul_ps(dy, dy));
    d2 = _mm256_add_ps(d2, _mm256_mul_ps(dz, dz));
    const __m256 d = _mm256_sqrt_ps(d2);
    __m256 f = _mm256_add_ps(_mm256_set1_ps(1.0f), _mm256_mul_ps(d, _mm256_set1_ps(kFogSlope)));
    // Same steps as distance_fog_factor: 1 + d·kFogSlope, then five squarings for the 32nd power,
    // with no clamp on the base.
    for (int s = 0; s < 5; ++s) f = _mm256_mul_ps(f, f);
    c.c0 = _mm256_mul_ps(c.c0, f);
    c.c1 = _mm256_mul_ps(c.c1, f);
    c.c2 = _mm256_mul_ps(c.c2, f);
    c.w = _mm256_sub_ps(_mm256_set1_ps(1.0f), f);
    store_colours(colours + i, c);
  }
  fog_range(vertices, colours, i, count, camera);
}

}  // namespace

void transform_positions_to_view(std::span<const SceneVertex> vertices, std::span<ViewPoint> points,
                                 const ViewMatrix& matrix, SimdLevel simd) {
  // An empty span on either side makes count 0, so nothing is read or written.
  const std::size_t count = std::min(vertices.size(), points.size());
  // Only when supported_simd_level reports avx2 for the request does the vector form run; any
  // other result takes the plain loop.
  if (supported_simd_level(simd) == SimdLevel::avx2) {
    // Null planes tell transform_avx2 to skip outcodes entirely.
    transform_avx2(vertices.data(), points.data(), count, matrix, nullptr, nullptr);
  } else {
    transform_range(vertices.data(), points.data(), 0, count, matrix);
  }
}

void transform_positions_with_outcodes(std::span<const SceneVertex> vertices, std::span<ViewPoint> points,
                                       std::span<std::uint16_t> outcodes, const ViewMatrix& matrix,
                                       const ClipPlanes& planes, SimdLevel simd) {
  const std::size_t count = std::min({vertices.size(), points.size(), outcodes.size()});
  if (supported_simd_level(simd) == SimdLevel::avx2) {
    transform_avx2(vertices.data(), points.data(), count, matrix, &planes, outcodes.data());
  } else {
    transform_range(vertices.data(), points.data(), 0, count, matrix);
    // The plain path computes every outcode after the whole transform, from the stored points.
    for (std::size_t i = 0; i < count; ++i) outcodes[i] = clip_outcode(planes, points[i]);
  }
}

void light_vertices(std::span<const SceneVertex> vertices, std::span<VertexColour> colours,
                    const LightTransform& transform, std::span<const PointLight> lights,
                    SimdLevel simd) {
  const std::size_t count = std::min(vertices.size(), colours.size());
  const float* add = transform.add.data();
  // The division by 255 is folded into the scale once.
  const float scale[3] = {transform.scale[0] * kInverse255, transform.scale[1] * kInverse255,
                          transform.scale[2] * kInverse255};
  if (supported_simd_level(simd) == SimdLevel::avx2) {
    light_avx2(vertices.data(), colours.data(), count, add, scale, lights);
  } else {
    light_range(vertices.data(), colours.data(), 0, count, add, scale, lights);
  }
}

void apply_vertex_distance_fog(std::span<const SceneVertex> vertices, std::span<VertexColour> colours,
                               const Vec3& camera, SimdLevel simd) {
  const std::size_t count = std::min(vertices.size(), colours.size());
  if (supported_simd_level(simd) == SimdLevel::avx2) {
    fog_avx2(vertices.data(), colours.data(), count, camera);
  } else {
    fog_range(vertices.data(), colours.data(), 0, count, camera);
  }
}

}  // namespace vb
