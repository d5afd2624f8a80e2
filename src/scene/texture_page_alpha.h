#pragma once

#include <cstdint>

#include "data/bmp_picture.h"
#include "data/material_table.h"

namespace vb {

// Writes the alpha byte of every pixel of texture page `page` as the renderers want it, after
// the page is read; the colour bytes stay. Pages 0 to 29 get one alpha per 128 × 128 quarter
// (texture page × 4 + q) from the map's texture set: 32 lava, 85 water and acid, 128 glass,
// 255 anything else; a page smaller than 256 × 256, or whose pixels do not match its size, is
// left as it is. Page 33 takes its alpha from the brightness of
// its lower half (rows as stored) and 0 above; every other page gets 0.
void set_texture_page_alpha(const MaterialBlock& texture_set, std::uint32_t page, BmpImage& image);

}  // namespace vb
