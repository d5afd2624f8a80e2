#pragma once

#include <array>
#include <cstdint>

#include "raster/mip_texture.h"
#include "raster/raster_target.h"
#include "raster/simd_level.h"

// The sky: the target is divided into 16 column cells and 32 row bands; the renderer marks the
// cells that its clipped sky polygons touch and then paints every marked cell whole with a
// two-colour gradient over the view direction times one texel, or the sum of two texels, of
// 128×128 sky layers scrolled with time. The sky writes no depth.
namespace vb {

inline constexpr int kSkyColumnCells = 16;
inline constexpr int kSkyRowBands = 32;

// One per pass. Column cell j covers the pixel columns from (width·j) >> 4 to
// ((width·(j + 1)) >> 4) − 1; pixel row y belongs to band (32·y) / height.
struct SkyCellMask {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t pitch = 0;
  std::uint32_t* colour = nullptr;
  std::uint64_t colour_length = 0;
  std::array<float, 2> cell_scale{};  // 16/width and 32/height
  std::array<std::uint16_t, kSkyRowBands> masks{};  // bit j of band i: cell (j, i) shows sky
};

// The mask of a target with every cell clear.
SkyCellMask make_sky_cell_mask(const RasterTarget& target);

// The first and the second gradient colour, channels 0, 1, 2 each (pixel channel order).
struct SkyColours {
  std::array<float, 3> first{};
  std::array<float, 3> second{};
};

// View-ray directions in world axes: through pixel (px, py) the direction is
// origin + px·column_step + py·row_step (not normalised).
struct SkyDirectionBasis {
  std::array<float, 3> column_step{};
  std::array<float, 3> row_step{};
  std::array<float, 3> origin{};
};

// A screen point in pixels (x/z, y/z).
using SkyScreenPoint = std::array<float, 2>;

// Marks the cells that the triangle touches, conservatively (a cell partly covered is marked);
// only triangles clockwise on screen mark anything.
void mark_sky_cells(SkyCellMask& mask, const SkyScreenPoint& p0, const SkyScreenPoint& p1,
                    const SkyScreenPoint& p2);

// Paints every marked cell. Only the base level of each layer is read; only the fractional part
// of `time` is used (the first layer scrolls by it, the second by twice as much). Rows that would
// lie outside the colour buffer are not painted.
void draw_sky_two_layers(const SkyCellMask& mask, const MipTexture128& first_layer,
                         const MipTexture128& second_layer, const SkyColours& colours,
                         const SkyDirectionBasis& basis, float time,
                         SimdLevel simd = best_simd_level());
void draw_sky_one_layer(const SkyCellMask& mask, const MipTexture128& layer,
                        const SkyColours& colours, const SkyDirectionBasis& basis, float time,
                        SimdLevel simd = best_simd_level());

}  // namespace vb
