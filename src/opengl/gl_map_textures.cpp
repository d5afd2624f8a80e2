/*
 * Fills the map's texture array and builds the sky dome. Each 256 x 256 page p becomes four 128 x
 * 128 layers at 4p..4p+3. After the pages come the glow mask and glow alpha copies in page slots
 * `pages` and `pages + 1`, then eight sky layers at 4 x pages + 8 onward, filling the 4 x pages +
 * 16 layers allocated. The sky dome is 19 rings of 24 vertices plus two poles, indexed into
 * triangles and then rotated.
 */
#include "opengl/gl_map_textures.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/f32_math.h"
#include "common/io_error.h"
#include "opengl/gl_model.h"
#include "scene/texture_set_pages.h"

namespace vb {
namespace {

constexpr std::uint32_t kPageSide = kTexturePageSide;

// Pixels are 4 bytes each in rows kPageSide wide. `row` is a stored row, and the bottom row comes
// first.
const std::uint8_t* image_pixel(const BmpImage& page, std::uint32_t x, std::uint32_t row) {
  return page.pixels.data() + (std::size_t{row} * kPageSide + x) * 4;
}

void upload_layer(std::uint32_t layer, const std::uint8_t* rgba) {
  glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(layer), kGlLayerSide, kGlLayerSide, 1, GL_RGBA,
                  GL_UNSIGNED_BYTE, rgba);
}

// One staging buffer is reused for each quarter. glTexSubImage3D has copied client memory by the
// time it returns, so overwriting it afterwards is fine.
void upload_page(const BmpImage& page, std::uint32_t p, std::span<std::uint8_t, kGlLayerBytes> staging) {
  for (std::uint32_t q = 0; q < 4; ++q) {
    gl_page_quarter(page, q, staging);
    upload_layer(4 * p + q, staging.data());
  }
}

}  // namespace

// Quarter 2 has top_row 127 and first column 0, so output row 0 copies image row 127. Each output
// row is 128 pixels, or 512 bytes.
void gl_page_quarter(const BmpImage& page, std::uint32_t quarter, std::span<std::uint8_t, kGlLayerBytes> out) {
  const std::uint32_t top_row = (quarter & 2) != 0 ? 127 : 255;
  const std::uint32_t first_column = (quarter & 1) != 0 ? 128 : 0;
  for (std::uint32_t y = 0; y < kGlLayerSide; ++y) {
    std::copy_n(image_pixel(page, first_column, top_row - y), 4 * kGlLayerSide, out.data() + std::size_t{y} * 4 * kGlLayerSide);
  }
}

// Dark pixels become fully transparent: (2, 2, 2) gets alpha 0, while (3, 0, 0) gets 255.
BmpImage gl_glow_mask_page(const BmpImage& page) {
  BmpImage out = page;
  for (std::size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
    std::uint8_t* p = out.pixels.data() + i;
    p[3] = (p[0] >= 3 || p[1] >= 3 || p[2] >= 3) ? 255 : 0;
  }
  return out;
}

// A pixel (200, 40, 90) becomes (0, 0, 0, 200).
BmpImage gl_glow_alpha_page(const BmpImage& page) {
  BmpImage out = page;
  for (std::size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
    std::uint8_t* p = out.pixels.data() + i;
    p[3] = std::max({p[0], p[1], p[2]});
    p[0] = p[1] = p[2] = 0;
  }
  return out;
}

// k = 5 reads block 1 (columns 64..127) of rows 63..0 and derives alpha from colour. k = 2 reads
// columns 128..191 of rows 255..192 and keeps the picture's alpha. Taking x % 64 and y % 64
// repeats the 64 x 64 block twice across and twice down.
void gl_sky_layer(const BmpImage& page, std::uint32_t k, std::span<std::uint8_t, kGlLayerBytes> out) {
  const std::uint32_t top_row = k < 4 ? 255 : 63;
  const std::uint32_t block = k % 4;
  const bool alpha_from_colour = k >= 5;
  for (std::uint32_t y = 0; y < kGlLayerSide; ++y) {
    for (std::uint32_t x = 0; x < kGlLayerSide; ++x) {
      const std::uint8_t* p = image_pixel(page, 64 * block + x % 64, top_row - y % 64);
      std::uint8_t* o = out.data() + (std::size_t{y} * kGlLayerSide + x) * 4;
      std::copy_n(p, 4, o);
      if (alpha_from_colour) o[3] = (p[0] >= 9 || p[1] >= 9 || p[2] >= 9) ? 255 : 0;
    }
  }
}

// Only level 0 gets storage here, with no data; glGenerateMipmap builds the rest once every layer
// is filled. The zeroing pass must run before the page reads, which overwrite only the pages that
// load.
GlTexture upload_gl_texture_array(GameFilesystem& files, ConsoleLog& log, const MaterialBlock& texture_set,
                                  const Settings& settings, std::uint32_t anisotropy_limit) {
  const auto pages = static_cast<std::uint32_t>(texture_set.texture_sets.size());
  const std::uint32_t layers = gl_texture_array_layer_count(pages);
  GlTexture texture = create_gl_texture(GL_TEXTURE_2D_ARRAY);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kGlLayerSide, kGlLayerSide, static_cast<GLsizei>(layers), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  std::vector<std::uint8_t> staging(kGlLayerBytes, 0);
  const std::span<std::uint8_t, kGlLayerBytes> stage(staging.data(), kGlLayerBytes);
  // Layers whose page is missing show black rather than whatever the driver leaves.
  for (std::uint32_t layer = 0; layer < layers; ++layer) upload_layer(layer, staging.data());
  const TextureSetSpecialPages special =
      read_texture_set_pages(files, log, texture_set, [&](std::uint32_t p, const BmpImage& page) { upload_page(page, p, stage); });
  // Both glow copies go through upload_page, so they take layers 4 x pages to 4 x pages + 7.
  if (special.glow) {
    upload_page(gl_glow_mask_page(*special.glow), pages, stage);
    upload_page(gl_glow_alpha_page(*special.glow), pages + 1, stage);
  }
  if (special.sky) {
    // With 32 pages, the sky layers are 136..143 and the array holds 144 layers.
    for (std::uint32_t k = 0; k < 8; ++k) {
      gl_sky_layer(*special.sky, k, stage);
      upload_layer(4 * pages + 8 + k, staging.data());
    }
  }
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  apply_gl_texture_filter_settings(GL_TEXTURE_2D_ARRAY, settings, anisotropy_limit);
  return texture;
}

// Ring i sits at elevation (0.1 i - 1) x 90 degrees: -81 for i = 1, 0 for i = 10 and +81 for i =
// 19. Its colour is (i x colour1 + (20 - i) x colour2) / 20, so ring 1 is mostly colour2. Odd
// rings turn by 7.5 degrees, half the 15-degree step.
GlSkyDomeGeometry build_sky_dome_geometry(const std::array<std::uint8_t, 3>& colour1,
                                          const std::array<std::uint8_t, 3>& colour2) {
  constexpr std::uint32_t kRings = 19;
  constexpr std::uint32_t kPerRing = 24;
  constexpr float kHalfPi = 1.5707964f;
  constexpr float kDegree = 0.017453292f;
  GlSkyDomeGeometry dome;
  const auto coloured = [](float x, float y, float z, const std::array<std::uint32_t, 3>& c) {
    // Stored triplets hold blue first: red comes from the third byte.
    return GlSkyDomeVertex{x, y, z, static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[1]),
                           static_cast<std::uint8_t>(c[0]), 0};
  };
  for (std::uint32_t i = 1; i <= kRings; ++i) {
    const float e = (0.1f * static_cast<float>(i) - 1.0f) * kHalfPi;
    std::array<std::uint32_t, 3> colour{};
    for (std::size_t c = 0; c < 3; ++c) colour[c] = (i * colour1[c] + (20 - i) * colour2[c]) / 20;
    for (std::uint32_t j = 0; j < kPerRing; ++j) {
      const float a = (15.0f * static_cast<float>(j) + ((i & 1) != 0 ? 7.5f : 0.0f)) * kDegree;
      dome.vertices.push_back(coloured(f32_cos(e) * f32_cos(a), f32_cos(e) * f32_sin(a), f32_sin(e), colour));
    }
  }
  // The bottom pole is vertex 456 in colour2, and the top pole is vertex 457 in colour1.
  dome.vertices.push_back(coloured(0, 0, -1, {colour2[0], colour2[1], colour2[2]}));
  dome.vertices.push_back(coloured(0, 0, 1, {colour1[0], colour1[1], colour1[2]}));
  const auto push = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    for (const std::uint32_t v : {a, b, c}) dome.indices.push_back(static_cast<std::uint16_t>(v));
  };
  // 18 bands x 24 x 2 triangles plus 48 cap triangles make 912 triangles, or 2736 indices. The
  // diagonal alternates with the band because neighbouring rings are offset.
  for (std::uint32_t band = 0; band + 1 < kRings; ++band) {
    for (std::uint32_t j = 0; j < kPerRing; ++j) {
      const std::uint32_t n = (j + 1) % kPerRing;
      const std::uint32_t a = kPerRing * band + j;
      const std::uint32_t an = kPerRing * band + n;
      const std::uint32_t b = a + kPerRing;
      const std::uint32_t bn = an + kPerRing;
      if (band % 2 == 0) {
        push(a, an, bn);
        push(a, b, bn);
      } else {
        push(a, an, b);
        push(an, b, bn);
      }
    }
  }
  const std::uint32_t last_ring = kPerRing * (kRings - 1);
  // The bottom cap joins ring 0 to vertex 456, and the top cap joins ring 18 to vertex 457.
  for (std::uint32_t j = 0; j < kPerRing; ++j) push(kRings * kPerRing, j, (j + 1) % kPerRing);
  for (std::uint32_t j = 0; j < kPerRing; ++j) {
    push(kRings * kPerRing + 1, last_ring + j, last_ring + (j + 1) % kPerRing);
  }
  // The new z is the old y, and x and z are turned by 45 degrees into the new x and y. The top
  // pole (0, 0, 1), for example, ends at (-0.707, -0.707, 0).
  constexpr float kHalfRoot2 = 0.70710677f;
  for (GlSkyDomeVertex& v : dome.vertices) {
    const float x = v.x;
    const float y = v.y;
    const float z = v.z;
    v.x = kHalfRoot2 * (x - z);
    v.y = -kHalfRoot2 * (x + z);
    v.z = y;
  }
  return dome;
}

}  // namespace vb
