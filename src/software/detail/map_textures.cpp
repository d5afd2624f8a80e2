#include <algorithm>
#include <string>

#include "common/io_error.h"
#include "scene/map_rooms.h"
#include "scene/texture_set_pages.h"
#include "software/detail/map_build.h"
#include "software/mip_textures.h"

namespace vb {
namespace {

constexpr std::uint32_t kPageSize = kTexturePageSide;

// The texel of a page pixel (bytes R, G, B, A).
inline std::uint32_t page_texel(const std::uint8_t* p) {
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

// The pixel at column x and row y counted from the top of a page stored bottom row first.
inline std::uint8_t* page_pixel(BmpImage& page, std::uint32_t x, std::uint32_t y_from_top) {
  return page.pixels.data() + (std::size_t{kPageSize - 1 - y_from_top} * kPageSize + x) * 4;
}

// The sky blocks of page 32: the 64 x 64 block at column 64j and row 192b from the top, repeated
// 2 x 2; the lower row of blocks but its first gets alpha from brightness.
void cut_sky_blocks(BmpImage& page, std::uint32_t n, std::span<MipTexture128> textures) {
  for (std::uint32_t b = 0; b < 2; ++b) {
    for (std::uint32_t j = 0; j < 4; ++j) {
      MipTexture128& texture = textures[4 * n + 8 + 4 * b + j];
      const bool alpha_from_colour = b == 1 && j >= 1;
      for (std::uint32_t y = 0; y < 128; ++y) {
        for (std::uint32_t x = 0; x < 128; ++x) {
          const std::uint8_t* p = page_pixel(page, 64 * j + x % 64, 192 * b + y % 64);
          std::uint32_t texel = page_texel(p);
          if (alpha_from_colour) {
            const bool bright = p[0] >= 9 || p[1] >= 9 || p[2] >= 9;
            texel = (texel & 0x00FFFFFFu) | (bright ? 0xFF000000u : 0u);
          }
          texture.texels[y * 128 + x] = texel;
        }
      }
      rebuild_texture_mips(texture);
    }
  }
}

// Page 31's two derived groups: its pixels with alpha 255 where any colour exceeds 2, and black
// with the brightest colour as alpha.
void cut_glow_groups(BmpImage& page, std::uint32_t n, std::span<MipTexture128> textures) {
  for (std::size_t i = 0; i < page.pixels.size(); i += 4) {
    std::uint8_t* p = page.pixels.data() + i;
    p[3] = (p[0] > 2 || p[1] > 2 || p[2] > 2) ? 255 : 0;
  }
  cut_texture_page_quarters(page, n, textures);
  for (std::size_t i = 0; i < page.pixels.size(); i += 4) {
    std::uint8_t* p = page.pixels.data() + i;
    p[3] = std::max({p[0], p[1], p[2]});
    p[0] = p[1] = p[2] = 0;
  }
  cut_texture_page_quarters(page, n + 1, textures);
}

}  // namespace

void cut_texture_page_quarters(const BmpImage& page, std::uint32_t p, std::span<MipTexture128> textures) {
  for (std::uint32_t h = 0; h < 2; ++h) {
    for (std::uint32_t s = 0; s < 2; ++s) {
      MipTexture128& texture = textures[4 * p + 2 * h + s];
      for (std::uint32_t y = 0; y < 128; ++y) {
        const std::uint8_t* row = page.pixels.data() + (std::size_t{kPageSize - 1 - 128 * h - y} * kPageSize + 128 * s) * 4;
        for (std::uint32_t x = 0; x < 128; ++x) texture.texels[y * 128 + x] = page_texel(row + 4 * x);
      }
      rebuild_texture_mips(texture);
    }
  }
}

namespace detail {

void load_map_textures(GameFilesystem& files, ConsoleLog& log, const MaterialBlock& texture_set,
                       SoftwareMapData& data) {
  const auto n = static_cast<std::uint32_t>(texture_set.texture_sets.size());
  data.texture_count = 4 * n + 16;
  data.map_textures.assign(std::size_t{data.texture_count} + 1, MipTexture128{});
  const std::span<MipTexture128> textures(data.map_textures.data(), data.texture_count);
  TextureSetSpecialPages special = read_texture_set_pages(
      files, log, texture_set, [&](std::uint32_t p, const BmpImage& page) { cut_texture_page_quarters(page, p, textures); });
  if (special.glow) cut_glow_groups(*special.glow, n, textures);
  if (special.sky) cut_sky_blocks(*special.sky, n, textures);
}

CausticsTextures build_caustics_textures(std::span<const MapObject> objects, std::span<const MapPolygon> polygons,
                                         std::uint32_t texture_count) {
  CausticsTextures caustics;
  caustics.slot_of_texture.assign(texture_count, -1);
  for_each_map_room(objects, [&](std::uint32_t head, std::uint32_t end) {
    if (objects[head].area_kind != kCausticsAreaKind) return;
    for (std::uint32_t m = head; m < end; ++m) {
      const MapObject& object = objects[m];
      if (object.kind != 0) continue;
      for (std::int32_t i = 0; i < object.polygon_count; ++i) {
        const std::uint16_t kind = polygons[object.first_polygon + static_cast<std::uint32_t>(i)].texture;
        // Only the textures the map has can be copied; the others draw the zero substitute.
        if (kind >= kFirstSpecialKind || kind >= texture_count || caustics.slot_of_texture[kind] >= 0) continue;
        caustics.slot_of_texture[kind] = static_cast<std::int32_t>(caustics.texture_numbers.size());
        caustics.texture_numbers.push_back(kind);
      }
    }
  });
  caustics.textures.assign(caustics.texture_numbers.size(), MipTexture128{});
  return caustics;
}

}  // namespace detail
}  // namespace vb
