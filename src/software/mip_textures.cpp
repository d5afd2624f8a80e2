/*
 * Builds the smaller mip levels of the renderer's textures, and holds a texture of 64, 128 or 256
 * texels square behind one variant of owning pointers. Each level comes from the one above by
 * averaging 2 x 2 blocks with packed lane arithmetic. compose_mip_texture copies a source, blends
 * a 128 x 128 layer over its resampled base level, then rebuilds every smaller level from that
 * base.
 */
#include "software/mip_textures.h"

#include <algorithm>

namespace vb {
namespace {

constexpr std::uint32_t kLowLanes = 0x00FF00FFu;

// Blue and red (or green and alpha, shifted down) of four texels summed in 16-bit lanes, each
// lane at most 4 x 255, then divided by 4.
inline std::uint32_t quarter_sum(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // Each 16-bit lane holds one byte with eight spare bits, and four bytes sum to at most 1020, so
  // no carry crosses lanes; e.g. blues 10, 20, 30 and 41 give 101, and 101 >> 2 is 25. The mask
  // after the shift drops the bits that slid down from the lane above.
  const std::uint32_t low = (a & kLowLanes) + (b & kLowLanes) + (c & kLowLanes) + (d & kLowLanes);
  const std::uint32_t high = ((a >> 8) & kLowLanes) + ((b >> 8) & kLowLanes) + ((c >> 8) & kLowLanes) +
                             ((d >> 8) & kLowLanes);
  return ((low >> 2) & kLowLanes) | (((high >> 2) & kLowLanes) << 8);
}

// floor(x / 255) for the products of two bytes and their sums (below 2^16 + 255).
inline std::uint32_t divide_by_255(std::uint32_t x) {
  // The 64-bit product keeps the high bits that the shift by 39 needs; e.g. 255 x 255 = 65025
  // gives 255.
  return static_cast<std::uint32_t>((std::uint64_t{x} * 0x80808081u) >> 39);
}

// The layer texel `over` blended over `base` by the layer's alpha.
inline std::uint32_t blend_layer_texel(std::uint32_t base, std::uint32_t over) {
  const std::uint32_t a = over >> 24;
  // With a = 255 only the layer's colour bytes remain; with a = 0 only the base's remain.
  const std::uint32_t keep = 255 - a;
  std::uint32_t result = divide_by_255(a * a + (base >> 24) * keep) << 24;
  for (std::uint32_t shift = 0; shift < 24; shift += 8) {
    const std::uint32_t l = (over >> shift) & 0xFF;
    const std::uint32_t d = (base >> shift) & 0xFF;
    result |= divide_by_255(l * a + d * keep) << shift;
  }
  return result;
}

// The per-channel average of two texels rounded down.
inline std::uint32_t average_texels(std::uint32_t p, std::uint32_t q) {
  // The shared bits plus half the differing bits give the floor of half the sum, and the 0x7F mask
  // stops a bit of one byte shifting into the byte below; e.g. bytes 200 and 101 give 64 + 86 =
  // 150.
  return (p & q) + (((p ^ q) >> 1) & 0x7F7F7F7Fu);
}

template <std::uint32_t Size>
void compose_base(MipTexture<Size>& texture, std::span<const std::uint32_t, 16384> layer) {
  auto at = [&](std::uint32_t x, std::uint32_t y) { return layer[(y & 127) * 128 + (x & 127)]; };
  for (std::uint32_t y = 0; y < Size; ++y) {
    for (std::uint32_t x = 0; x < Size; ++x) {
      std::uint32_t l;
      if constexpr (Size == 64) {
        l = at(2 * x, 2 * y);
      } else if constexpr (Size == 128) {
        l = at(x, y);
      } else {
        // For 256, an even texel takes layer texel (x / 2, y / 2), and odd ones average it with
        // the next layer texel across, down or both; e.g. x = 5, y = 2 averages layer texels (2,
        // 1) and (3, 1).
        const std::uint32_t c = x >> 1;
        const std::uint32_t m = y >> 1;
        const bool odd_x = (x & 1) != 0;
        const bool odd_y = (y & 1) != 0;
        if (!odd_x && !odd_y) {
          l = at(c, m);
        } else if (odd_x && !odd_y) {
          l = average_texels(at(c, m), at(c + 1, m));
        } else if (!odd_x) {
          l = average_texels(at(c, m), at(c, m + 1));
        } else {
          l = average_texels(average_texels(at(c, m), at(c + 1, m)), average_texels(at(c, m + 1), at(c + 1, m + 1)));
        }
      }
      std::uint32_t& texel = texture.texels[y * Size + x];
      texel = blend_layer_texel(texel, l);
    }
  }
  rebuild_mip_levels(texture);
}

}  // namespace

// Output texel (x, y) reduces rows 2y and 2y + 1, columns 2x and 2x + 1, of the level above;
// `next` must hold (size / 2) squared texels.
void reduce_mip_level(const std::uint32_t* level, std::uint32_t size, std::uint32_t* next) {
  const std::uint32_t half = size / 2;
  for (std::uint32_t y = 0; y < half; ++y) {
    const std::uint32_t* row0 = level + std::size_t{2 * y} * size;
    const std::uint32_t* row1 = row0 + size;
    std::uint32_t* out = next + std::size_t{y} * half;
    for (std::uint32_t x = 0; x < half; ++x) {
      out[x] = quarter_sum(row0[2 * x], row0[2 * x + 1], row1[2 * x], row1[2 * x + 1]);
    }
  }
}

void rebuild_texture_mips(MipTexture128& texture) { rebuild_mip_levels(texture); }

bool SizedMipTexture::empty() const {
  return std::visit([](const auto& pointer) { return pointer == nullptr; }, texture);
}

std::span<std::uint32_t> SizedMipTexture::texels() {
  return std::visit(
      [](auto& pointer) -> std::span<std::uint32_t> {
        if (pointer == nullptr) return {};
        return std::span<std::uint32_t>(pointer->texels);
      },
      texture);
}

std::span<const std::uint32_t> SizedMipTexture::texels() const {
  return std::visit(
      [](const auto& pointer) -> std::span<const std::uint32_t> {
        if (pointer == nullptr) return {};
        return std::span<const std::uint32_t>(pointer->texels);
      },
      texture);
}

SizedMipTexture make_sized_mip_texture(MipTextureSize size) {
  SizedMipTexture result;
  // A value outside the three sizes leaves the default variant, a null pointer, so the result is
  // empty.
  switch (size) {
    case MipTextureSize::Size64:
      result.texture = std::make_unique<MipTexture64>();
      break;
    case MipTextureSize::Size128:
      result.texture = std::make_unique<MipTexture128>();
      break;
    case MipTextureSize::Size256:
      result.texture = std::make_unique<MipTexture256>();
      break;
  }
  return result;
}

void rebuild_sized_mip_levels(SizedMipTexture& texture) {
  std::visit(
      [](auto& pointer) {
        if (pointer != nullptr) rebuild_mip_levels(*pointer);
      },
      texture.texture);
}

SizedMipTexture compose_mip_texture(const SizedMipTexture& source, std::span<const std::uint32_t, 16384> layer) {
  SizedMipTexture result = make_sized_mip_texture(source.size());
  const std::span<const std::uint32_t> from = source.texels();
  const std::span<std::uint32_t> to = result.texels();
  // The copy covers all levels; an empty source copies nothing, leaving a zeroed texture of the
  // source's size for the layer.
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
  std::visit([&](auto& pointer) { compose_base(*pointer, layer); }, result.texture);
  return result;
}

}  // namespace vb
