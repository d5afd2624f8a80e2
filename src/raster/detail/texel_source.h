#pragma once

#include <cstdint>

// How a filler's span loop finds its texels: from one mip level whose side is a compile-time
// constant of the loop, or (side 0) from one texel used for every pixel (the 1×1 level; the
// untextured fillers ignore it).
namespace vb::raster_detail {

struct TexelSource {
  const std::uint32_t* level = nullptr;  // texel 0 of the level
  std::uint32_t constant = 0;
};

template <std::uint32_t LevelSize>
inline std::uint32_t level_texel(const TexelSource& source, std::uint32_t column, std::uint32_t row) {
  constexpr std::uint32_t kMask = LevelSize - 1;
  return source.level[(row & kMask) * LevelSize + (column & kMask)];
}

// Calls fn.template operator()<N>() for the level side N = level_size, one of Size, Size/2, …, 2.
template <std::uint32_t Size, class Fn>
void with_level_size(std::uint32_t level_size, Fn&& fn) {
  if constexpr (Size >= 2) {
    if (level_size == Size) {
      fn.template operator()<Size>();
    } else {
      with_level_size<Size / 2>(level_size, fn);
    }
  }
}

}  // namespace vb::raster_detail
