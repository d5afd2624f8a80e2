#pragma once

#include <cstdint>

#include "raster/detail/float_ops.h"

// The pixel rules of the triangle fillers, in their plain form. The vector forms
// (pixel_ops_avx2.h) perform the same operations in the same order.
namespace vb::raster_detail {

enum class PixelOp : std::uint8_t {
  opaque,         // texel · colour + fog
  blend,          // premultiplied texel over the destination, fog weighted by coverage
  colour_opaque,  // 255 · colour + fog
  colour_add,     // destination + 255 · colour on the three colour bytes
};

enum class DepthMode : std::uint8_t {
  test_write,  // draw when new >= stored, then store new
  test,        // draw when new >= stored, store nothing
  none,        // neither read nor written
  write,       // no test; every pixel stores its depth
};

constexpr bool reads_depth(DepthMode mode) {
  return mode == DepthMode::test_write || mode == DepthMode::test;
}
constexpr bool writes_depth(DepthMode mode) {
  return mode == DepthMode::test_write || mode == DepthMode::write;
}
constexpr bool reads_destination(PixelOp op) {
  return op == PixelOp::blend || op == PixelOp::colour_add;
}
constexpr bool uses_texel(PixelOp op) { return op == PixelOp::opaque || op == PixelOp::blend; }

// The depth stage of one pixel: false when the mode's test fails (NaN fails), otherwise the
// mode's write.
template <DepthMode Depth>
inline bool depth_stage(float& stored, float value) {
  if constexpr (reads_depth(Depth)) {
    if (!(value >= stored)) return false;
  }
  if constexpr (writes_depth(Depth)) stored = value;
  return true;
}

inline std::uint32_t pack_channels(const float out[4]) {
  return channel_byte(out[0]) | channel_byte(out[1]) << 8 | channel_byte(out[2]) << 16 |
         channel_byte(out[3]) << 24;
}

// Affine rule: colour factors c and fog term f = w · fog colour, both per channel.
template <PixelOp Op>
inline std::uint32_t affine_pixel(std::uint32_t texel, const float c[4], const float f[4],
                                  std::uint32_t destination) {
  float out[4];
  if constexpr (Op == PixelOp::opaque) {
    for (int i = 0; i < 4; ++i) out[i] = byte_of(texel, i) * c[i] + f[i];
  } else if constexpr (Op == PixelOp::blend) {
    const float alpha = byte_of(texel, 3) * kInverse255;
    for (int i = 0; i < 4; ++i) {
      const float d = byte_of(destination, i);
      out[i] = d + byte_of(texel, i) * c[i] + alpha * (f[i] - d);
    }
  } else if constexpr (Op == PixelOp::colour_opaque) {
    for (int i = 0; i < 4; ++i) out[i] = 255.0f * c[i] + f[i];
  } else {
    for (int i = 0; i < 3; ++i) out[i] = byte_of(destination, i) + 255.0f * c[i];
    out[3] = 0;
    return (pack_channels(out) & 0x00FFFFFFu) | (destination & 0xFF000000u);
  }
  return pack_channels(out);
}

// Perspective rule: k and f are the plane values c/z and (w/z) · fog colour at the pixel, and z
// the pixel's distance; (t·k/z + f)·z is t·c + w·fog.
template <PixelOp Op>
inline std::uint32_t perspective_pixel(std::uint32_t texel, const float k[4], const float f[4],
                                       float z, std::uint32_t destination) {
  float out[4];
  if constexpr (Op == PixelOp::opaque) {
    for (int i = 0; i < 4; ++i) out[i] = (byte_of(texel, i) * k[i] + f[i]) * z;
  } else if constexpr (Op == PixelOp::blend) {
    const float alpha = byte_of(texel, 3) * kInverse255;
    for (int i = 0; i < 4; ++i) {
      const float d = byte_of(destination, i);
      out[i] = d + byte_of(texel, i) * (k[i] * z) + alpha * (f[i] * z - d);
    }
  } else if constexpr (Op == PixelOp::colour_opaque) {
    for (int i = 0; i < 4; ++i) out[i] = (255.0f * k[i] + f[i]) * z;
  } else {
    for (int i = 0; i < 3; ++i) out[i] = byte_of(destination, i) + 255.0f * (k[i] * z);
    out[3] = 0;
    return (pack_channels(out) & 0x00FFFFFFu) | (destination & 0xFF000000u);
  }
  return pack_channels(out);
}

}  // namespace vb::raster_detail
