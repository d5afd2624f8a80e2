#pragma once

#include <cstdint>

// Integer blends of the 2D drawers over surface pixels (0xAARRGGBB).
namespace vb::detail {

inline constexpr std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// Straight alpha: each colour floor((C a + D (255 - a)) / 255), the top byte
// floor((a A + (255 - a) Dtop) / 255), with the colour's own alpha byte A.
inline constexpr std::uint32_t blend_straight(std::uint32_t colour, std::uint32_t a, std::uint32_t colour_alpha,
                                              std::uint32_t destination) {
  const std::uint32_t keep = 255 - a;
  std::uint32_t result = ((a * colour_alpha + keep * channel(destination, 24)) / 255) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    result |= ((channel(colour, shift) * a + channel(destination, shift) * keep) / 255) << shift;
  }
  return result;
}

// Premultiplied alpha: each colour min(255, T + floor(D (255 - a) / 255)); the top byte 0.
inline constexpr std::uint32_t blend_premultiplied(std::uint32_t texel, std::uint32_t destination) {
  const std::uint32_t keep = 255 - channel(texel, 24);
  std::uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t value = channel(texel, shift) + channel(destination, shift) * keep / 255;
    result |= (value < 255 ? value : 255) << shift;
  }
  return result;
}

// A pixel of bytes R, G, B, A as the surface stores it.
inline constexpr std::uint32_t surface_pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return std::uint32_t{a} << 24 | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

// A half-open range [begin, end) of rows or columns cut to [0, limit).
struct Span64 {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  bool empty() const { return end <= begin; }
};
inline Span64 clip_span(std::int64_t begin, std::int64_t end, std::int64_t limit) {
  return Span64{begin < 0 ? 0 : begin, end > limit ? limit : end};
}

}  // namespace vb::detail
