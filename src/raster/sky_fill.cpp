/*
 * Marks and paints the sky: mark_sky_cells scales each screen triangle to cell units and ORs a
 * conservative span of column cells into the mask of every row band it reaches, and draw_sky then
 * paints the marked cells row by row. Per row the view direction is sampled only at the 17 cell
 * edges, giving three gradient weights and wrapping sky-plane coordinates that are stepped
 * linearly across each cell in fixed point. A run painter, scalar or AVX2 as chosen once per call,
 * reads one or two layer texels per pixel and scales their channel sum by the weights. The draw
 * only reads the mask, so every triangle must be marked first.
 */
#include "raster/sky_fill.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "raster/simd_level.h"

namespace vb {
namespace {

constexpr std::uint32_t kLayerSize = 128;
// One sky-plane unit becomes 2^23 = 128 texels × 2^16, so a coordinate change of 1.0 crosses
// exactly one layer width.
constexpr float kCoordinateScale = 8388608.0f;  // 2^23: 16 fractional bits per texel
constexpr float kGradientScale = 262144.0f;     // 2^18

// The sky at one pixel column of a row: gradient channels with 18 fractional bits, and sky-plane
// coordinates with 16 fractional bits per texel.
struct SkySample {
  std::uint32_t g[3];
  std::uint32_t u;
  std::uint32_t v;
};

struct SkyPaint {
  const std::uint32_t* first = nullptr;
  const std::uint32_t* second = nullptr;  // null for one layer
  std::uint32_t scroll = 0;  // the second layer's extra offset
};

SkySample sample_sky(const SkyDirectionBasis& basis, const float a[3], const float b[3],
                     float fraction, std::uint32_t px, std::uint32_t py) {
  float d[3];
  for (int k = 0; k < 3; ++k) {
    d[k] = basis.origin[k] + static_cast<float>(px) * basis.column_step[k] +
           static_cast<float>(py) * basis.row_step[k];
  }
  // Since |d0 + d1| ≤ √2·|d| and 0.35355338·√2 is 0.5, t runs from 0 to 1 over all directions: 0
  // gives the first colour, 1 the second.
  const float t = (d[0] + d[1]) * 0.35355338f / f32_sqrt(d[2] * d[2] + d[0] * d[0] + d[1] * d[1]) +
                  0.5f;
  SkySample sample;
  for (int i = 0; i < 3; ++i) {
    const float mixed = b[i] * t + a[i] * (1.0f - t);
    sample.g[i] = static_cast<std::uint32_t>(x86_truncate_f32_to_i32(mixed > 0 ? mixed : 0.0f));
  }
  // The sky-plane position is the direction normalised with z stretched threefold, shifted by the
  // time fraction; a negative value wraps as unsigned onto the same texel, since 2^32 is a
  // multiple of the 2^23 layer period.
  const float tall_z = 3.0f * d[2];
  const float g = 1.0f / f32_sqrt(d[0] * d[0] + d[1] * d[1] + tall_z * tall_z);
  sample.u = static_cast<std::uint32_t>(x86_truncate_f32_to_i32((d[0] * g + fraction) * kCoordinateScale));
  sample.v = static_cast<std::uint32_t>(x86_truncate_f32_to_i32((d[1] * g + fraction) * kCoordinateScale));
  return sample;
}

std::uint32_t layer_texel(const std::uint32_t* layer, std::uint32_t u, std::uint32_t v) {
  // Bits 16 to 22 pick the texel, so every coordinate wraps onto the layer and reads stay within
  // its first 16384 words.
  return layer[((v >> 16) & (kLayerSize - 1)) * kLayerSize + ((u >> 16) & (kLayerSize - 1))];
}

// One cell's run of pixels; the values of pixel k are start + k·step in wrapping arithmetic.
struct SkyRun {
  std::uint32_t* pixels = nullptr;
  std::uint32_t count = 0;
  SkySample start{};
  SkySample step{};
};

void paint_run_scalar(const SkyRun& run, const SkyPaint& paint) {
  for (std::uint32_t k = 0; k < run.count; ++k) {
    const std::uint32_t u = run.start.u + k * run.step.u;
    const std::uint32_t v = run.start.v + k * run.step.v;
    const std::uint32_t t1 = layer_texel(paint.first, u, v);
    const std::uint32_t t2 = paint.second ? layer_texel(paint.second, u + paint.scroll, v + paint.scroll) : 0;
    std::uint32_t pixel = 0;
    for (int i = 0; i < 3; ++i) {
      // g has 18 fractional bits: weight 1.0 (2^18) and texel bytes 120 and 80 give (2^18·200) >>
      // 18 = 200; anything above 255 is capped.
      const std::uint32_t g = run.start.g[i] + k * run.step.g[i];
      const std::uint32_t sum = ((t1 >> (8 * i)) & 0xFFu) + ((t2 >> (8 * i)) & 0xFFu);
      pixel |= std::min<std::uint32_t>(255, (g * sum) >> 18) << (8 * i);
    }
    run.pixels[k] = pixel;
  }
}


// Lane i holds start + (first + i)·step from the low 32 bits of the product, the same wrapping
// value paint_run_scalar forms for pixel first + i.
VB_AVX2 __m256i lanes_of(std::uint32_t start, std::uint32_t step, std::uint32_t first) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i index = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first)), lanes);
  return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(start)),
                          _mm256_mullo_epi32(index, _mm256_set1_epi32(static_cast<int>(step))));
}

VB_AVX2 __m256i gather_layer(const std::uint32_t* layer, __m256i u, __m256i v) {
  const __m256i mask = _mm256_set1_epi32(kLayerSize - 1);
  const __m256i row = _mm256_and_si256(_mm256_srli_epi32(v, 16), mask);
  const __m256i column = _mm256_and_si256(_mm256_srli_epi32(u, 16), mask);
  const __m256i index = _mm256_add_epi32(_mm256_slli_epi32(row, 7), column);
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(layer), index, 4);
}

VB_AVX2 void paint_run_avx2(const SkyRun& run, const SkyPaint& paint) {
  const __m256i low_byte = _mm256_set1_epi32(0xFF);
  const __m256i scroll = _mm256_set1_epi32(static_cast<int>(paint.scroll));
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // The last group may be short: its lanes past the run are computed (their texel reads stay
  // within the layers) but not stored.
  for (std::uint32_t k = 0; k < run.count; k += 8) {
    const __m256i u = lanes_of(run.start.u, run.step.u, k);
    const __m256i v = lanes_of(run.start.v, run.step.v, k);
    const __m256i t1 = gather_layer(paint.first, u, v);
    const __m256i t2 = paint.second ? gather_layer(paint.second, _mm256_add_epi32(u, scroll),
                                                   _mm256_add_epi32(v, scroll))
                                    : _mm256_setzero_si256();
    __m256i pixels = _mm256_setzero_si256();
    for (int i = 0; i < 3; ++i) {
      const __m256i g = lanes_of(run.start.g[i], run.step.g[i], k);
      const __m256i sum = _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(t1, 8 * i), low_byte),
                                           _mm256_and_si256(_mm256_srli_epi32(t2, 8 * i), low_byte));
      const __m256i channel =
          _mm256_min_epu32(_mm256_srli_epi32(_mm256_mullo_epi32(g, sum), 18), low_byte);
      pixels = _mm256_or_si256(pixels, _mm256_slli_epi32(channel, 8 * i));
    }
    if (k + 8 <= run.count) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.pixels + k), pixels);
    } else {
      // Lanes numbered below the pixels still left get an all-ones mask; e.g. with 3 left only
      // lanes 0 to 2 are stored.
      const __m256i store = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(run.count - k)), lanes);
      _mm256_maskstore_epi32(reinterpret_cast<int*>(run.pixels + k), store, pixels);
    }
  }
}

// The signed difference lets a falling value step down: from 100 to 40 over 4 pixels gives −15,
// stored as 0xFFFFFFF1 and wrapping to 100 − 15k. Truncation can leave a run slightly short of
// `to`; the next cell restarts from the exact edge sample.
std::uint32_t run_step(std::uint32_t from, std::uint32_t to, std::uint32_t count) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(to - from) /
                                    static_cast<std::int32_t>(count));
}

void draw_sky(const SkyCellMask& mask, const SkyPaint& paint, const SkyColours& colours,
              const SkyDirectionBasis& basis, float time, SimdLevel simd) {
  if (mask.height == 0 || mask.width == 0 || mask.colour == nullptr || mask.pitch < mask.width) {
    return;
  }
  const float fraction = time - f32_floor(time);
  SkyPaint layers = paint;
  if (layers.second) {
    layers.scroll = static_cast<std::uint32_t>(x86_truncate_f32_to_i32(fraction * kCoordinateScale));
  }
  float a[3];
  float b[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = kGradientScale * colours.first[i];
    b[i] = kGradientScale * colours.second[i];
  }
  // supported_simd_level gives scalar when AVX2 is asked for but absent, so the AVX2 painter runs
  // only where the processor has it.
  const auto paint_run =
      supported_simd_level(simd) == SimdLevel::avx2 ? paint_run_avx2 : paint_run_scalar;
  for (std::uint32_t y = 0; y < mask.height; ++y) {
    // Band (32·y)/height, formed in 64 bits; e.g. height 600 puts rows 0 to 18 in band 0 and row
    // 19 in band 1.
    const std::uint16_t cells = mask.masks[(std::uint64_t{kSkyRowBands} * y) / mask.height];
    if (cells == 0) continue;
    // Only row y itself is checked; the needed length grows with y, so once one row fails every
    // later row fails too.
    if (!raster_rows_fit(mask.width, y + 1, mask.pitch, mask.colour_length)) continue;
    std::uint32_t* row = mask.colour + raster_pixel_index(mask.pitch, 0, y);
    // `at` carries each cell's right-edge sample into the next cell, so unmarked cells are still
    // sampled to keep the walk aligned.
    SkySample at = sample_sky(basis, a, b, fraction, 0, y);
    std::uint32_t h = 0;
    for (int j = 0; j < kSkyColumnCells; ++j) {
      // Exclusive right end of cell j; e.g. width 20 gives ends 1, 2, 3, 5, while width 8 makes
      // cell 0 end at 0, an empty cell skipped by r != h.
      const auto r = static_cast<std::uint32_t>((std::uint64_t{mask.width} * (j + 1)) >> 4);
      const SkySample end = sample_sky(basis, a, b, fraction, r, y);
      if ((cells >> j & 1) != 0 && r != h) {
        SkyRun run;
        run.pixels = row + h;
        run.count = r - h;
        run.start = at;
        for (int i = 0; i < 3; ++i) run.step.g[i] = run_step(at.g[i], end.g[i], run.count);
        run.step.u = run_step(at.u, end.u, run.count);
        run.step.v = run_step(at.v, end.v, run.count);
        paint_run(run, layers);
      }
      at = end;
      h = r;
    }
  }
}

// The integer nearest to v, halves away from zero, kept within [lo, hi] so that far-off bounds
// cannot wrap through the conversion (outside 0..16 they change the outcome no further).
std::int32_t nearest_cell(float v, float lo, float hi) {
  const float limited = std::max(lo, std::min(v, hi));
  return x86_round_f32_to_i32(limited);
}

}  // namespace

SkyCellMask make_sky_cell_mask(const RasterTarget& target) {
  SkyCellMask mask;
  mask.width = target.width;
  mask.height = target.height;
  mask.pitch = target.pitch;
  mask.colour = target.colour;
  mask.colour_length = target.colour_length;
  mask.cell_scale = {16.0f / static_cast<float>(target.width),
                     32.0f / static_cast<float>(target.height)};
  return mask;
}

void mark_sky_cells(SkyCellMask& mask, const SkyScreenPoint& p0, const SkyScreenPoint& p1,
                    const SkyScreenPoint& p2) {
  const float px[3] = {p0[0] * mask.cell_scale[0], p1[0] * mask.cell_scale[0],
                       p2[0] * mask.cell_scale[0]};
  const float py[3] = {p0[1] * mask.cell_scale[1], p1[1] * mask.cell_scale[1],
                       p2[1] * mask.cell_scale[1]};
  float ex[3];
  float ey[3];
  for (int j = 0; j < 3; ++j) {
    ex[j] = px[(j + 1) % 3] - px[j];
    ey[j] = py[(j + 1) % 3] - py[j];
  }
  // Only triangles clockwise on screen count (NaN counts as not clockwise).
  if (!(ex[0] * ey[1] - ey[0] * ex[1] > 0)) return;
  const std::int32_t first = std::max(0, x86_truncate_f32_to_i32(std::min({py[0], py[1], py[2]})));
  const std::int32_t last = std::min(kSkyRowBands - 1,
                                     x86_truncate_f32_to_i32(std::max({py[0], py[1], py[2]})));
  const float x_min = std::min({px[0], px[1], px[2]});
  const float x_max = std::max({px[0], px[1], px[2]});
  for (std::int32_t band = first; band <= last; ++band) {
    const float yc = static_cast<float>(band) + 0.5f;
    float left = std::max(0.0f, x_min - 0.5f);
    float right = std::min(32.0f, x_max + 0.5f);
    for (int j = 0; j < 3; ++j) {
      if (ey[j] == 0) continue;
      // Where the edge function, widened by half a cell on each axis, reaches 0 in this band.
      const float xe =
          px[j] + (ex[j] * (yc - py[j]) + (f32_abs(ex[j]) + f32_abs(ey[j])) * 0.5f) / ey[j];
      // The added (|ex| + |ey|)/2 is the most the edge function changes over half a cell in x and
      // y, so any cell the triangle touches passes. With the triangle clockwise, a downward edge
      // (ey > 0) caps the right bound and an upward one raises the left; e.g. ex = 0, ey = 4 at px
      // = 5 gives xe = 5 + 2/4 = 5.5.
      if (ey[j] > 0) {
        if (xe < right) right = xe;
      } else {
        if (xe > left) left = xe;
      }
    }
    // Rounding compares the bounds with cell centres j + 0.5: the right bound 5.5 rounds to 6, so
    // cell 5, touched by the edge at x = 5, is marked.
    const std::int32_t lo = std::max(0, nearest_cell(left, -1.0f, 33.0f));
    const std::int32_t hi = std::min(kSkyColumnCells, nearest_cell(right, -1.0f, 33.0f));
    if (hi > lo) {
      // (1 << hi) − (1 << lo) sets bits lo to hi − 1; e.g. lo 2, hi 5 gives 32 − 4 = 28, cells 2,
      // 3 and 4; hi = 16 still fits before the narrowing.
      mask.masks[band] |= static_cast<std::uint16_t>((1u << hi) - (1u << lo));
    }
  }
}

void draw_sky_two_layers(const SkyCellMask& mask, const MipTexture128& first_layer,
                         const MipTexture128& second_layer, const SkyColours& colours,
                         const SkyDirectionBasis& basis, float time, SimdLevel simd) {
  draw_sky(mask, SkyPaint{first_layer.texels.data(), second_layer.texels.data(), 0}, colours, basis,
           time, simd);
}

void draw_sky_one_layer(const SkyCellMask& mask, const MipTexture128& layer,
                        const SkyColours& colours, const SkyDirectionBasis& basis, float time,
                        SimdLevel simd) {
  draw_sky(mask, SkyPaint{layer.texels.data(), nullptr, 0}, colours, basis, time, simd);
}

}  // namespace vb
