#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <variant>

#include "raster/mip_texture.h"

// Building the smaller levels of the software renderer's textures, and textures of any of the
// three sizes owned as one value.
namespace vb {

// Level k + 1 from level k (`size` texels square, `size` >= 2): each channel of a texel, alpha
// included, is the sum of that channel over its 2 x 2 block shifted right by 2 (no rounding).
void reduce_mip_level(const std::uint32_t* level, std::uint32_t size, std::uint32_t* next);

// Levels 1 to the 1 x 1 level, each from the one above it; the base level stays.
template <std::uint32_t Size>
void rebuild_mip_levels(MipTexture<Size>& texture) {
  using Layout = MipLayout<Size>;
  for (std::uint32_t level = 0; level < Layout::last_level; ++level) {
    reduce_mip_level(texture.texels.data() + Layout::level_offset(level), Layout::level_size(level),
                     texture.texels.data() + Layout::level_offset(level + 1));
  }
}

// Levels 1 to 7 of a 128 x 128 texture from its base level, in place, allocating nothing.
void rebuild_texture_mips(MipTexture128& texture);

enum class MipTextureSize : std::uint8_t { Size64 = 0, Size128 = 1, Size256 = 2 };

inline constexpr std::uint32_t mip_texture_base_size(MipTextureSize size) {
  return 64u << static_cast<std::uint32_t>(size);
}

// One texture of any of the three sizes; the holder owns it. A default value holds a zero
// 64 x 64 texture only once it is made with make_sized_mip_texture.
struct SizedMipTexture {
  std::variant<std::unique_ptr<MipTexture64>, std::unique_ptr<MipTexture128>, std::unique_ptr<MipTexture256>>
      texture;

  MipTextureSize size() const { return static_cast<MipTextureSize>(texture.index()); }
  std::uint32_t base_size() const { return mip_texture_base_size(size()); }
  bool empty() const;
  // Every texel of every level, base level first.
  std::span<std::uint32_t> texels();
  std::span<const std::uint32_t> texels() const;
};

// A zeroed texture of the size.
SizedMipTexture make_sized_mip_texture(MipTextureSize size);

// Levels 1 down to 1 x 1 from the base level, whatever the size.
void rebuild_sized_mip_levels(SizedMipTexture& texture);

// A copy of `source` whose base level has the 128 x 128 layer (row 0 first) blended over it by
// the layer's alpha, with its other levels rebuilt. A 64 x 64 source samples the layer's even
// texels; a 256 x 256 source enlarges it twice, averaging neighbours and wrapping at its right
// and bottom edges. The source is not changed.
SizedMipTexture compose_mip_texture(const SizedMipTexture& source, std::span<const std::uint32_t, 16384> layer);

}  // namespace vb
