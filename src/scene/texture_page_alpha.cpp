/*
 * Sets the alpha byte of a freshly read texture page and leaves the colour bytes alone. Pages
 * below 30 get one alpha per quarter from the texture set, page 33 takes it from pixel brightness,
 * and every other page becomes fully transparent.
 */
#include "scene/texture_page_alpha.h"

#include <algorithm>

namespace vb {
namespace {

constexpr std::uint32_t kQuarterPages = 30;
constexpr std::uint32_t kGlowPage = 33;
constexpr std::uint32_t kQuarterSize = 128;

// Lava is checked first, so a texture named by several kinds takes the first match; a negative
// kind names no texture.
std::uint8_t quarter_alpha(const MaterialBlock& set, std::uint32_t texture) {
  const auto is = [&](std::size_t kind) {
    const std::int32_t value = set.material_kinds[kind];
    return value >= 0 && static_cast<std::uint32_t>(value) == texture;
  };
  if (is(kMaterialLawa)) return 32;
  // Kind 7 has no keyword of its own: it holds the acid texture.
  if (is(kMaterialWoda) || is(7) || is(kMaterialKwas)) return 85;
  if (is(kMaterialSzyba) || is(kMaterialSzybaPanc)) return 128;
  return 255;
}

}  // namespace

void set_texture_page_alpha(const MaterialBlock& texture_set, std::uint32_t page, BmpImage& image) {
  const std::uint64_t stored_pixels = image.pixels.size() / 4;
  if (page < kQuarterPages) {
    // At least 256 columns keep both quarters inside a row, and the size checks keep every write
    // within the pixel bytes.
    if (image.width < 256 || image.height < 256 || std::uint64_t{image.width} * image.height != stored_pixels ||
        image.pixels.size() % 4 != 0) {
      return;
    }
    for (std::uint32_t q = 0; q < 4; ++q) {
      // Page 3, quarter 2 is texture 14.
      const std::uint8_t alpha = quarter_alpha(texture_set, page * 4 + q);
      // Quarters 0 and 1 lie in rows 128..255 as stored, 0 and 2 in columns 0..127.
      const std::uint64_t first_row = q < 2 ? kQuarterSize : 0;
      const std::uint64_t first_column = q % 2 == 0 ? 0 : kQuarterSize;
      for (std::uint64_t row = first_row; row < first_row + kQuarterSize; ++row) {
        for (std::uint64_t column = first_column; column < first_column + kQuarterSize; ++column) {
          image.pixels[(row * image.width + column) * 4 + 3] = alpha;
        }
      }
    }
    return;
  }
  if (page == kGlowPage) {
    const std::uint64_t lit = std::min<std::uint64_t>(std::uint64_t{image.height / 2} * image.width, stored_pixels);
    for (std::uint64_t i = 0; i < stored_pixels; ++i) {
      std::uint8_t* pixel = &image.pixels[i * 4];
      // Twice the brightest colour byte, capped: 100 gives 200, 150 gives 255.
      pixel[3] = i < lit ? static_cast<std::uint8_t>(std::min(2 * std::max({pixel[0], pixel[1], pixel[2]}), 255)) : 0;
    }
    return;
  }
  for (std::uint64_t i = 0; i < stored_pixels; ++i) image.pixels[i * 4 + 3] = 0;
}

}  // namespace vb
