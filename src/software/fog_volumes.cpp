/*
 * Adds emissive local fog to a finished colour and depth frame. detail::draw_local_fog_volumes
 * culls the map's fog boxes against the view planes and the visible leaves, then merges
 * overlapping ones. For each merged box it builds box-space rays and a screen octagon, picks a
 * shape and a block size, and calls draw_fog_volume_blocks. That function walks the block rows
 * inside the octagon. For each row, fold_block_depths finds each block's depth range,
 * fit_block_fog or fit_elliptical_fog turns that range into a linear fog function of depth, and
 * apply_block_fog adds the fog to every pixel of the row's B pixel rows. The blocks vector is
 * scratch shared by every volume and is overwritten for each row span.
 */
#include "software/fog_volumes.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <limits>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "common/little_endian.h"
#include "level/bbox_tree_build.h"
#include "raster/simd_level.h"
#include "scene/box_visibility.h"
#include "software/detail/pass_context.h"
#include "software/world_subrect.h"

namespace vb {
namespace {

// Stands for infinity in the slab test. A miss returns {kNoHit, -kNoHit}, so near > far.
constexpr float kNoHit = 1e8f;
// Floor for a depth value before dividing by it. A pixel with depth 0, where nothing was drawn,
// gives t = s * 65536 instead of a division by zero, which puts its surface far along the ray.
constexpr float kSmallestDepth = 0.0000152587890625f;  // 2^-16

// A bound of the screen octagon cut to [0, limit] before it becomes an integer: a camera inside
// the volume gives bounds of ten million and more, and NaN must not reach the conversion.
std::int32_t clamped_bound(float value, std::uint32_t limit) {
  // The negated test catches both non-positive values and NaN. Examples: clamped_bound(1e7, 640) =
  // 640, clamped_bound(-3, 480) = 0, and NaN gives 0.
  if (!(value > 0.0f)) return 0;
  const auto top = static_cast<float>(limit);
  return static_cast<std::int32_t>(value < top ? value : top);
}

// Treats each of the four bytes as a channel, with byte i raised by amount * fog[i]. For example,
// a byte of 200 with amount 0.5 and fog 120 gives 260, which is cut to 255. A NaN amount leaves
// the byte unchanged.
std::uint32_t add_fog(std::uint32_t pixel, float amount, const std::array<float, 4>& fog) {
  std::uint32_t result = 0;
  for (int byte = 0; byte < 4; ++byte) {
    const auto c = static_cast<float>((pixel >> (8 * byte)) & 0xFFu);
    float value = c + amount * fog[byte];
    // True only for NaN.
    if (value != value) value = c;
    value = value < 255.0f ? value : 255.0f;
    value = value > 0.0f ? value : 0.0f;
    // The value is already in [0, 255], so truncation fits it back into its 8 bits.
    result |= static_cast<std::uint32_t>(value) << (8 * byte);
  }
  return result;
}

// The block columns [first, end) of a block row, B pixels wide each.
struct BlockSpan {
  // Index of the first block column; its pixel column is first * B.
  std::size_t first = 0;
  // One past the last block column.
  std::size_t end = 0;
  // B, the block width in pixels.
  std::uint32_t size = 0;
};

// The fog of one pixel row of a block row: each pixel brightened by its block's linear function
// of its depth.
void apply_block_fog_scalar(std::uint32_t* colour, const float* depth, const FogBlock* blocks,
                            const BlockSpan& span, const std::array<float, 4>& fog) {
  const std::uint32_t B = span.size;
  for (std::size_t k = span.first; k < span.end; ++k) {
    const FogBlock& block = blocks[k];
    // The span holds whole blocks. With B = 4 and k = 3, x runs from 12 to 15.
    for (std::size_t x = k * B; x < (k + 1) * B; ++x) {
      colour[x] = add_fog(colour[x], depth[x] * block.slope + block.offset, fog);
    }
  }
}

// block_field_lanes reads the blocks as a flat float array and takes slope at index 2 and offset
// at index 3 of each block, so this layout must hold.
static_assert(sizeof(FogBlock) == 4 * sizeof(float) && offsetof(FogBlock, slope) == 8 &&
              offsetof(FogBlock, offset) == 12);

// One field of the blocks under eight pixels of B columns each, starting at block k: the field
// sits at `field` in each 16-byte block.
template <std::uint32_t B>
VB_AVX2 __m256 block_field_lanes(const FogBlock* blocks, std::size_t k, int field) {
  // With B = 8, one block covers all eight lanes. With B = 4, two blocks fill the lanes half and
  // half. With B = 2, four blocks spread over two loads give lanes k,k,k+1,k+1,k+2,k+2,k+3,k+3.
  const auto* values = reinterpret_cast<const float*>(blocks + k);
  if constexpr (B == 8) {
    return _mm256_set1_ps(values[field]);
  } else if constexpr (B == 4) {
    const __m256 two = _mm256_loadu_ps(values);
    return _mm256_permutevar8x32_ps(two, _mm256_setr_epi32(field, field, field, field, field + 4, field + 4,
                                                           field + 4, field + 4));
  } else {
    const __m256i pick = _mm256_setr_epi32(field, field, field + 4, field + 4, field, field, field + 4, field + 4);
    const __m256 first = _mm256_permutevar8x32_ps(_mm256_loadu_ps(values), pick);
    const __m256 second = _mm256_permutevar8x32_ps(_mm256_loadu_ps(values + 8), pick);
    return _mm256_blend_ps(first, second, 0xF0);
  }
}

// add_fog of eight pixels, every lane taking the plain code's steps: c + amount * fog, c where
// that is not a number, then at most 255 and at least 0, truncated.
VB_AVX2 __m256i add_fog_avx2(__m256i pixels, __m256 amount, const std::array<float, 4>& fog) {
  const __m256i byte_mask = _mm256_set1_epi32(0xFF);
  __m256i result = _mm256_setzero_si256();
  for (int byte = 0; byte < 4; ++byte) {
    // Shift count shared by the right shift that extracts the byte and the left shift that puts it
    // back.
    const __m128i shift = _mm_cvtsi32_si128(8 * byte);
    const __m256 c = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srl_epi32(pixels, shift), byte_mask));
    __m256 value = _mm256_add_ps(c, _mm256_mul_ps(amount, _mm256_set1_ps(fog[static_cast<std::size_t>(byte)])));
    value = _mm256_blendv_ps(value, c, _mm256_cmp_ps(value, value, _CMP_UNORD_Q));
    value = _mm256_max_ps(_mm256_min_ps(value, _mm256_set1_ps(255.0f)), _mm256_setzero_ps());
    // cvttps truncates, matching the static_cast in add_fog.
    result = _mm256_or_si256(result, _mm256_sll_epi32(_mm256_cvttps_epi32(value), shift));
  }
  return result;
}

template <std::uint32_t B>
VB_AVX2 void apply_block_fog_avx2(std::uint32_t* colour, const float* depth, const FogBlock* blocks,
                                  const BlockSpan& span, const std::array<float, 4>& fog) {
  // Each iteration covers eight pixels: four blocks when B = 2, two when B = 4, one when B = 8.
  constexpr std::size_t kBlocksPerEight = 8 / B;
  std::size_t k = span.first;
  // Only whole groups run here, and the scalar call below finishes the rest. For example, with B =
  // 2 and span [3, 10), the group starting at 3 runs, 7 + 4 > 10 stops the loop, and blocks 7 to 9
  // go scalar.
  for (; k + kBlocksPerEight <= span.end; k += kBlocksPerEight) {
    const std::size_t x = k * B;
    const __m256 slope = block_field_lanes<B>(blocks, k, 2);
    const __m256 offset = block_field_lanes<B>(blocks, k, 3);
    const __m256 amount = _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(depth + x), slope), offset);
    // Loads and stores are unaligned because a row start at y * pitch has no alignment guarantee.
    auto* pixels = reinterpret_cast<__m256i*>(colour + x);
    _mm256_storeu_si256(pixels, add_fog_avx2(_mm256_loadu_si256(pixels), amount, fog));
  }
  apply_block_fog_scalar(colour, depth, blocks, BlockSpan{k, span.end, B}, fog);
}

void apply_block_fog(std::uint32_t* colour, const float* depth, const FogBlock* blocks, const BlockSpan& span,
                     const std::array<float, 4>& fog, SimdLevel simd) {
  // Only an available AVX2 level with B of 2, 4 or 8 takes the vector path. Any other block size
  // or level runs scalar.
  if (supported_simd_level(simd) == SimdLevel::avx2) {
    switch (span.size) {
      case 2: return apply_block_fog_avx2<2>(colour, depth, blocks, span, fog);
      case 4: return apply_block_fog_avx2<4>(colour, depth, blocks, span, fog);
      case 8: return apply_block_fog_avx2<8>(colour, depth, blocks, span, fog);
      default: break;
    }
  }
  apply_block_fog_scalar(colour, depth, blocks, span, fog);
}

// Each block's nearest and farthest depth over its B x B pixels. Four columns at a time are
// folded down the rows, then the columns of each block across; a value that is not a number is
// passed over, as the plain fold passes it over, and the only freedom the order leaves, which
// of two zeros of opposite sign is kept, changes no fogged byte.
void fold_block_depths(std::vector<FogBlock>& blocks, const FogVolumeTarget& target, std::uint32_t y0,
                       const BlockSpan& span) {
  const std::uint32_t B = span.size;
  for (std::size_t k = span.first; k < span.end; ++k) {
    // Each block's bounds are reset for this span. A block whose depths are all NaN keeps infinite
    // bounds.
    blocks[k].min_depth = std::numeric_limits<float>::infinity();
    blocks[k].max_depth = -std::numeric_limits<float>::infinity();
  }
  // First pixel row of the block row.
  const float* top = target.depth + std::size_t{y0} * target.pitch;
  const std::size_t begin = span.first * B;
  const std::size_t end = span.end * B;
  // Merges one pixel column's range into block x / B. Lanes of a four-column group may belong to
  // different blocks when B = 2.
  const auto fold_column = [&](std::size_t x, float low, float high) {
    FogBlock& block = blocks[x / B];
    block.min_depth = std::min(block.min_depth, low);
    block.max_depth = std::max(block.max_depth, high);
  };
  std::size_t x = begin;
  for (; x + 4 <= end; x += 4) {
    __m128 low = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 high = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    for (std::uint32_t y = 0; y < B; ++y) {
      // min(d, low) keeps low where d is not a number, as std::min(low, d) does.
      const __m128 d = _mm_loadu_ps(top + std::size_t{y} * target.pitch + x);
      low = _mm_min_ps(d, low);
      high = _mm_max_ps(d, high);
    }
    alignas(16) float lows[4];
    alignas(16) float highs[4];
    _mm_store_ps(lows, low);
    _mm_store_ps(highs, high);
    for (std::size_t lane = 0; lane < 4; ++lane) fold_column(x + lane, lows[lane], highs[lane]);
  }
  for (; x < end; ++x) {
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    for (std::uint32_t y = 0; y < B; ++y) {
      const float d = top[std::size_t{y} * target.pitch + x];
      low = std::min(low, d);
      high = std::max(high, d);
    }
    fold_column(x, low, high);
  }
}

// The fog function of a block from its centre ray d: where the ray enters and leaves the
// volume, and how far along it its nearest and farthest surface lie.
void fit_block_fog(FogBlock& block, const FogVolumeRays& rays, const Vec3& d, FogVolumeShape shape) {
  // The ray d is scaled to view depth 1, so a surface with depth value 1/z lies at distance s * z
  // = s / depth along the unit ray u. For example, s = 2 and max_depth = 0.5 put the nearest
  // surface at tn = 4.
  const float s = f32_sqrt(vector_math::dot(d, d));
  const Vec3 u = vector_math::scale(d, 1.0f / s);
  const float tn = s / std::max(kSmallestDepth, block.max_depth);
  const float tf = s / std::max(kSmallestDepth, block.min_depth);
  RaySpan span;
  // Box-shaped volumes use the constant 0.5. The elliptical branch replaces it with 0.3 times the
  // chord length, so a missed sphere, whose chord is 0, gives density 0.
  float density = 0.5f;
  if (shape == FogVolumeShape::BoxShaped) {
    span = intersect_ray_unit_box(rays.eye, u);
  } else {
    span = intersect_ray_unit_sphere(rays.eye, u);
    density = 0.3f * (span.far - span.near);
  }
  // Clamping to 0 drops the part of the ray behind the camera when the eye is inside the volume.
  const float entry = std::max(0.0f, span.near);
  // Fog is travelled from entry to the surface or the exit, whichever comes first. On a miss (near
  // > far), en and ef both fall to entry, so both amounts are 0.
  const float en = std::max(entry, std::min(span.far, tn));
  const float ef = std::max(entry, std::min(span.far, tf));
  const float an = density * (en - entry);
  const float af = density * (ef - entry);
  // Slope of the line through (min_depth, af) and (max_depth, an). The floor keeps the division
  // finite when the block is flat, where an equals af. Example: min 0.25 with af 1.0 and max 0.5
  // with an 0.4 give slope -2.4 and offset 1.6, and depth 0.5 then gets 0.4.
  block.slope = (an - af) / std::max(1e-8f, block.max_depth - block.min_depth);
  block.offset = af - block.min_depth * block.slope;
}

// The ray through the centre of block column k: (k B + B/2) A' + (row term) + C', summed in
// that order.
Vec3 block_ray(const FogVolumeRays& rays, const Vec3& row_term, std::size_t k, std::uint32_t B) {
  // Centre pixel column of the block. With k = 3 and B = 4, cx = 14.
  const float cx = static_cast<float>(static_cast<std::uint32_t>(k) * B) + static_cast<float>(B / 2);
  // fit_elliptical_fog sums in this same order, so its lanes round as this does.
  return vector_math::add(vector_math::add(vector_math::scale(rays.column_step, cx), row_term), rays.origin);
}

// std::max(a, b) and std::min(a, b) of four lanes: b where b is the greater (the smaller), else
// a, so that NaN falls as it does in the plain code.
__m128 max_of(__m128 a, __m128 b) { return _mm_max_ps(b, a); }
// Same NaN rule as max_of, mirroring std::min.
__m128 min_of(__m128 a, __m128 b) { return _mm_min_ps(b, a); }

// fit_block_fog of an elliptical volume for four blocks at a time, every lane taking the plain
// code's steps in its order; the blocks left over go one by one.
void fit_elliptical_fog(std::vector<FogBlock>& blocks, const FogVolumeRays& rays, const Vec3& row_term,
                        const BlockSpan& span) {
  const std::uint32_t B = span.size;
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128 half_block = _mm_set1_ps(static_cast<float>(B / 2));
  std::size_t k = span.first;
  // Four blocks per pass. Blocks left over are handled after the loop.
  for (; k + 4 <= span.end; k += 4) {
    const auto left = [&](std::size_t j) { return static_cast<float>(static_cast<std::uint32_t>(k + j) * B); };
    // _mm_set_ps takes its arguments from high lane to low, so lane 0 is block k.
    const __m128 cx = _mm_add_ps(_mm_set_ps(left(3), left(2), left(1), left(0)), half_block);
    __m128 d[3];
    for (int i = 0; i < 3; ++i) {
      d[i] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(rays.column_step[i]), cx), _mm_set1_ps(row_term[i])),
                        _mm_set1_ps(rays.origin[i]));
    }
    const __m128 s = _mm_sqrt_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(d[0], d[0]), _mm_mul_ps(d[1], d[1])), _mm_mul_ps(d[2], d[2])));
    // Divides once and multiplies, as vector_math::scale(d, 1.0f / s) does.
    const __m128 reciprocal = _mm_div_ps(one, s);
    const __m128 u0 = _mm_mul_ps(d[0], reciprocal);
    const __m128 u1 = _mm_mul_ps(d[1], reciprocal);
    const __m128 u2 = _mm_mul_ps(d[2], reciprocal);
    FogBlock* four = &blocks[k];
    // The depth bounds come from fold_block_depths for the same span.
    const __m128 min_depth = _mm_set_ps(four[3].min_depth, four[2].min_depth, four[1].min_depth, four[0].min_depth);
    const __m128 max_depth = _mm_set_ps(four[3].max_depth, four[2].max_depth, four[1].max_depth, four[0].max_depth);
    const __m128 smallest = _mm_set1_ps(kSmallestDepth);
    const __m128 tn = _mm_div_ps(s, max_of(smallest, max_depth));
    const __m128 tf = _mm_div_ps(s, max_of(smallest, min_depth));
    // intersect_ray_unit_sphere: w = u x o, h = sqrt(max(0, 1 - w.w)), b = o.u.
    const __m128 o0 = _mm_set1_ps(rays.eye[0]);
    const __m128 o1 = _mm_set1_ps(rays.eye[1]);
    const __m128 o2 = _mm_set1_ps(rays.eye[2]);
    const __m128 w0 = _mm_sub_ps(_mm_mul_ps(u1, o2), _mm_mul_ps(u2, o1));
    const __m128 w1 = _mm_sub_ps(_mm_mul_ps(u2, o0), _mm_mul_ps(u0, o2));
    const __m128 w2 = _mm_sub_ps(_mm_mul_ps(u0, o1), _mm_mul_ps(u1, o0));
    const __m128 ww = _mm_add_ps(_mm_add_ps(_mm_mul_ps(w0, w0), _mm_mul_ps(w1, w1)), _mm_mul_ps(w2, w2));
    const __m128 h = _mm_sqrt_ps(max_of(zero, _mm_sub_ps(one, ww)));
    const __m128 b = _mm_add_ps(_mm_add_ps(_mm_mul_ps(o0, u0), _mm_mul_ps(o1, u1)), _mm_mul_ps(o2, u2));
    // XOR with -0.0 flips the sign bit, negating b.
    const __m128 minus_b = _mm_xor_ps(b, sign);
    const __m128 near = _mm_sub_ps(minus_b, h);
    const __m128 far = _mm_add_ps(minus_b, h);
    const __m128 density = _mm_mul_ps(_mm_set1_ps(0.3f), _mm_sub_ps(far, near));
    const __m128 entry = max_of(zero, near);
    const __m128 en = max_of(entry, min_of(far, tn));
    const __m128 ef = max_of(entry, min_of(far, tf));
    const __m128 an = _mm_mul_ps(density, _mm_sub_ps(en, entry));
    const __m128 af = _mm_mul_ps(density, _mm_sub_ps(ef, entry));
    // Same fit as fit_block_fog: a line through the two (depth, amount) points.
    const __m128 slope = _mm_div_ps(_mm_sub_ps(an, af), max_of(_mm_set1_ps(1e-8f), _mm_sub_ps(max_depth, min_depth)));
    const __m128 offset = _mm_sub_ps(af, _mm_mul_ps(min_depth, slope));
    alignas(16) float slopes[4];
    alignas(16) float offsets[4];
    _mm_store_ps(slopes, slope);
    _mm_store_ps(offsets, offset);
    for (int lane = 0; lane < 4; ++lane) {
      four[lane].slope = slopes[lane];
      four[lane].offset = offsets[lane];
    }
  }
  // Fewer than four blocks remain; they take the scalar path.
  for (; k < span.end; ++k) {
    fit_block_fog(blocks[k], rays, block_ray(rays, row_term, k, B), FogVolumeShape::Elliptical);
  }
}

}  // namespace

// Each record holds six little-endian int32 values: a centre x, y, z at bytes 0 to 11, then half
// extents at bytes 12 to 23. Later bytes are not read. Example: centre (10, 0, 5) with half (2, 3,
// 4) gives a box from (8, -3, 1) to (12, 3, 9).
std::vector<FogBox> decode_local_fog_volumes(std::span<const RecordBytes<kLocalFogVolumeSize>> records) {
  std::vector<FogBox> boxes;
  for (const RecordBytes<kLocalFogVolumeSize>& record : records) {
    float centre[3];
    float half[3];
    bool usable = true;
    for (int axis = 0; axis < 3; ++axis) {
      centre[axis] = static_cast<float>(load_i32le(record.data() + 4 * axis));
      const std::int32_t h = load_i32le(record.data() + 12 + 4 * axis);
      // One non-positive axis drops the whole record, but all three axes are still read.
      if (h <= 0) usable = false;
      half[axis] = static_cast<float>(h);
    }
    if (!usable) continue;
    boxes.push_back(FogBox{centre[0] - half[0], centre[1] - half[1], centre[2] - half[2], centre[0] + half[0],
                           centre[1] + half[1], centre[2] + half[2]});
  }
  return boxes;
}

void merge_fog_box(std::vector<FogBox>& boxes, const FogBox& n) {
  for (FogBox& e : boxes) {
    // Only the first overlapping entry grows, so the result depends on the order of the list.
    if (boxes_overlap_strictly(e, n)) {
      grow_box(e, n);
      return;
    }
  }
  boxes.push_back(n);
}

RaySpan intersect_ray_unit_box(const Vec3& origin, const Vec3& direction) {
  float near = -kNoHit;
  float far = kNoHit;
  for (int axis = 0; axis < 3; ++axis) {
    const float o = origin[axis];
    const float d = direction[axis];
    // For a positive direction the ray enters at plane -1 and leaves at plane +1; a negative
    // direction swaps the planes.
    if (d > 0) {
      near = std::max(near, (-1 - o) / d);
      far = std::min(far, (1 - o) / d);
    } else if (d < 0) {
      near = std::max(near, (1 - o) / d);
      far = std::min(far, (-1 - o) / d);
    } else if (o <= -1 || o >= 1) {
      return RaySpan{kNoHit, -kNoHit};
    }
  }
  // t is measured in units of direction, which need not be unit length. near > far means a miss.
  return RaySpan{near, far};
}

RaySpan intersect_ray_unit_sphere(const Vec3& origin, const Vec3& unit_direction) {
  // For a unit direction, |u x o| is the distance from the centre to the line, h is the half
  // chord, and b is the projection. Example: o = (0, 0, -3) and u = (0, 0, 1) give {2, 4}.
  const Vec3 w = vector_math::cross(unit_direction, origin);
  const float h = f32_sqrt(std::max(0.0f, 1.0f - vector_math::dot(w, w)));
  const float b = vector_math::dot(origin, unit_direction);
  return RaySpan{-b - h, -b + h};
}

FogVolumeShape fog_volume_shape(const FogBox& box) {
  const float sx = box.max_x - box.min_x;
  const float sy = box.max_y - box.min_y;
  const float sz = box.max_z - box.min_z;
  // Example: a 100 x 80 x 30 box gives min 80 > 60, so it is BoxShaped; a 100 x 80 x 50 box is
  // Elliptical.
  return std::min(sx, sy) > 2 * sz ? FogVolumeShape::BoxShaped : FogVolumeShape::Elliptical;
}

std::uint32_t fog_block_size(std::uint32_t ew, std::uint32_t eh, std::uint32_t width, std::uint32_t height,
                             FogVolumeShape shape) {
  // For 640 x 480, a volume within 160 x 120 uses 2. An elliptical one of at least 480 x 360 uses
  // 8. Every other volume uses 4.
  if (ew <= width / 4 && eh <= height / 4) return 2;
  // The 64-bit product keeps 3 * width from overflowing.
  const bool large = ew >= (3 * std::uint64_t{width}) / 4 && eh >= (3 * std::uint64_t{height}) / 4;
  if (large && shape == FogVolumeShape::Elliptical) return 8;
  return 4;
}

void draw_fog_volume_blocks(std::vector<FogBlock>& blocks, const FogVolumeTarget& target,
                            const ScreenOctagon& bounds, const FogVolumeRays& rays,
                            const std::array<float, 4>& fog_colour, std::uint32_t block_size,
                            FogVolumeShape shape, SimdLevel simd) {
  const std::uint32_t B = block_size;
  if (B == 0 || target.colour == nullptr || target.depth == nullptr) return;
  // Nothing is drawn unless raster_rows_fit accepts the size, pitch and buffer length.
  if (!raster_rows_fit(target.width, target.height, target.pitch, target.length)) return;
  // Block counts round down, so the trailing partial blocks get no fog.
  const std::int32_t column_count = static_cast<std::int32_t>(target.width / B);
  const std::int32_t row_count = static_cast<std::int32_t>(target.height / B);
  if (column_count == 0 || row_count == 0) return;
  // As long as the smallest block size needs, so that a volume drawn with smaller blocks later
  // does not grow it again.
  const std::size_t length = std::max<std::size_t>(static_cast<std::size_t>(column_count), target.width / 2);
  if (blocks.size() < length) blocks.resize(length);

  const auto b = static_cast<std::int32_t>(B);
  // Example: height 480 and B = 4 with y_max = 1e7 clamp to 480 / 4 = 120, and the min with
  // row_count - 1 gives 119.
  const std::int32_t first_row = std::max(0, clamped_bound(bounds.y_min, target.height) / b);
  const std::int32_t last_row = std::min(row_count - 1, clamped_bound(bounds.y_max, target.height) / b);
  const float half_block = static_cast<float>(B / 2);
  for (std::int32_t r = first_row; r <= last_row; ++r) {
    const auto y0 = static_cast<std::uint32_t>(r) * B;
    const std::uint32_t y1 = y0 + B;
    const float fy0 = static_cast<float>(y0);
    const float fy1 = static_cast<float>(y1);
    // The octagon bounds x, x + y and x - y. Each bound is taken at the row of y0 or y1 that makes
    // it widest, so the span covers every column the octagon touches in any of the B rows.
    const float x_lo = std::max({bounds.x_min, bounds.sum_min - fy1, bounds.difference_min + fy0});
    const float x_hi = std::min({bounds.x_max, bounds.sum_max - fy0, bounds.difference_max + fy1});
    const std::int32_t first_column = std::max(0, clamped_bound(x_lo, target.width) / b);
    const std::int32_t last_column = std::min(column_count - 1, clamped_bound(x_hi, target.width) / b);
    if (first_column > last_column) continue;

    const BlockSpan span{static_cast<std::size_t>(first_column), static_cast<std::size_t>(last_column) + 1, B};
    fold_block_depths(blocks, target, y0, span);
    // The row term uses the block's centre row, matching cx in block_ray.
    const Vec3 row_term = vector_math::scale(rays.row_step, fy0 + half_block);
    if (shape == FogVolumeShape::Elliptical) {
      fit_elliptical_fog(blocks, rays, row_term, span);
    } else {
      for (std::size_t k = span.first; k < span.end; ++k) {
        fit_block_fog(blocks[k], rays, block_ray(rays, row_term, k, B), shape);
      }
    }

    // All B pixel rows share the block row's fog functions.
    for (std::uint32_t y = y0; y < y1; ++y) {
      const std::size_t row = std::size_t{y} * target.pitch;
      apply_block_fog(target.colour + row, target.depth + row, blocks.data(), span, fog_colour, simd);
    }
  }
}

namespace detail {

void draw_local_fog_volumes(PassContext& context) {
  if (!context.inputs.settings.r_fog_enabled) return;
  const SoftwareMapData& map = context.inputs.map_data;
  std::vector<FogBox>& boxes = context.scratch.lists.fog_boxes;
  // The box list is per-pass scratch and is rebuilt each call.
  boxes.clear();
  // Merging never makes more boxes than the map has volumes.
  if (boxes.capacity() < map.fog_volumes.size()) boxes.reserve(map.fog_volumes.size());
  for (const FogBox& volume : map.fog_volumes) {
    const Vec3 min{volume.min_x, volume.min_y, volume.min_z};
    const Vec3 max{volume.max_x, volume.max_y, volume.max_z};
    // Volumes wholly outside the view planes are skipped before the leaf test.
    if (box_outside_planes(context.pass.box_planes, min, max)) continue;
    Vec3 corners[8];
    for (int k = 0; k < 8; ++k) {
      // Bits 0, 1 and 2 of k pick max over min for x, y and z. For example, k = 5 gives (max x,
      // min y, max z).
      corners[k] = Vec3{(k & 1) != 0 ? max[0] : min[0], (k & 2) != 0 ? max[1] : min[1], (k & 4) != 0 ? max[2] : min[2]};
    }
    if (!box_touches_visible_leaf(context.pass.visibility, corners)) continue;
    merge_fog_box(boxes, volume);
  }
  if (boxes.empty()) return;

  const LightTransform& world = context.pass.light.world;
  std::array<float, 4> fog_colour{};
  // The first three components are scaled by the world light scale; the fourth is copied unscaled.
  for (int i = 0; i < 3; ++i) fog_colour[i] = map.fog_colour[i] * world.scale[i];
  fog_colour[3] = map.fog_colour[3];
  const RasterTarget& raster = context.target;
  const FogVolumeTarget target{raster.width, raster.height, raster.pitch, raster.colour, raster.depth,
                               std::min(raster.colour_length, raster.depth_length)};
  const ClipMatrix matrix = clip_matrix(context.pass.view.screen_matrix);
  const SkyDirectionBasis& pixel_rays = context.pass.view.pixel_rays;
  for (const FogBox& box : boxes) {
    // Counts every merged box, including those skipped as not visible below.
    ++context.statistics.visible_local_fog_volumes;
    const ScreenOctagon bounds =
        box_visible_in_view(box, context.pass.eye, matrix);
    if (!bounds.visible) continue;
    const Vec3 min{box.min_x, box.min_y, box.min_z};
    const Vec3 max{box.max_x, box.max_y, box.max_z};
    // The centre and inverse half extents map world space onto the box-space cube [-1, 1].
    Vec3 centre, inverse;
    for (int axis = 0; axis < 3; ++axis) {
      centre[axis] = (min[axis] + max[axis]) * 0.5f;
      inverse[axis] = 1.0f / ((max[axis] - min[axis]) * 0.5f);
    }
    // to_box only scales, as for directions. The eye is translated by the centre before scaling.
    const auto to_box = [&](const Vec3& v) { return Vec3{v[0] * inverse[0], v[1] * inverse[1], v[2] * inverse[2]}; };
    const FogVolumeRays rays{to_box(pixel_rays.column_step), to_box(pixel_rays.row_step), to_box(pixel_rays.origin),
                             to_box(vector_math::sub(context.pass.eye, centre))};
    const auto width = static_cast<float>(raster.width);
    const auto height = static_cast<float>(raster.height);
    // Width of the on-screen part of the bounds. Example: x_min -100, x_max 300 and width 640 give
    // 300.
    const float ew = std::max(0.0f, std::min(width, bounds.x_max) - std::max(0.0f, bounds.x_min));
    const float eh = std::max(0.0f, std::min(height, bounds.y_max) - std::max(0.0f, bounds.y_min));
    const FogVolumeShape shape = fog_volume_shape(box);
    const std::uint32_t block_size = fog_block_size(static_cast<std::uint32_t>(ew), static_cast<std::uint32_t>(eh),
                                                    raster.width, raster.height, shape);
    // No SIMD level is passed, so the default from best_simd_level applies.
    draw_fog_volume_blocks(context.scratch.lists.fog_blocks, target, bounds, rays, fog_colour, block_size, shape);
  }
}

}  // namespace detail
}  // namespace vb
