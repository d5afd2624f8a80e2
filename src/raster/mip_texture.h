#pragma once

#include <array>
#include <bit>
#include <cstdint>

// The software renderer's mip-mapped square textures. One block of 32-bit texels holds the
// base image followed by every smaller level down to 1×1, each row by row; texel bytes are
// blue, green, red and alpha (255 opaque), in the pixel order of the window.
namespace vb {

// Layout of a texture of `Size` texels per side.
template <std::uint32_t Size>
struct MipLayout {
  static_assert(Size >= 1 && (Size & (Size - 1)) == 0);
  static constexpr std::uint32_t size = Size;
  static constexpr std::uint32_t last_level = static_cast<std::uint32_t>(std::countr_zero(Size));
  static constexpr std::uint32_t level_count = last_level + 1;

  static constexpr std::uint32_t level_size(std::uint32_t level) { return Size >> level; }
  static constexpr std::uint32_t level_offset(std::uint32_t level) {
    std::uint32_t offset = 0;
    for (std::uint32_t k = 0; k < level; ++k) offset += level_size(k) * level_size(k);
    return offset;
  }
  static constexpr std::uint32_t texel_count = level_offset(level_count);
};

template <std::uint32_t Size>
struct MipTexture {
  using Layout = MipLayout<Size>;
  std::array<std::uint32_t, Layout::texel_count> texels{};
};

// The map's textures form contiguous arrays of these blocks, indexed by texture number.
using MipTexture64 = MipTexture<64>;
using MipTexture128 = MipTexture<128>;
using MipTexture256 = MipTexture<256>;
static_assert(sizeof(MipTexture64) == 5461 * 4);
static_assert(sizeof(MipTexture128) == 21845 * 4);
static_assert(sizeof(MipTexture256) == 87381 * 4);
static_assert(MipLayout<128>::level_offset(7) == 21844);

// The mip level for a squared texel step `measure` (the square of the larger distance in base
// texels that one pixel step covers): floor(log2 √measure) read exactly from the float's bits,
// 0 up to a measure of 1, limited to the last level. NaN and infinity give the last level.
constexpr std::uint32_t mip_level_for_measure(float measure, std::uint32_t last_level) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(measure);
  if (bits <= 0x3F800000u) return 0;
  const std::uint32_t level = (bits - 0x3F800000u) >> 24;
  return level < last_level ? level : last_level;
}

}  // namespace vb
