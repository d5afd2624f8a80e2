#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The records that every stage of the software rasterizer shares.
namespace vb {

// Where a drawing call draws: one screen sub-rectangle of one drawing thread. The caller owns the
// buffers; the drawing calls write only the two buffers.
//
// Pixels are XRGB words (bytes in memory order blue, green, red and a fourth byte); every colour
// vector of the rasterizer uses that channel order. Depth holds 1/z (larger is nearer, 0 is
// infinitely far); a fragment passes when its 1/z is at least the stored value.
struct RasterTarget {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t pitch = 0;  // pixels from one row to the next, in both buffers
  std::uint32_t* colour = nullptr;
  std::uint64_t colour_length = 0;  // pixels the colour buffer holds
  float* depth = nullptr;
  std::uint64_t depth_length = 0;
  // On the 0..255 scale, in pixel channel order; the fillers add fog weight times element i to
  // channel i.
  std::array<float, 4> fog_colour{};
};

// True when a buffer of `length` elements holds every row of a width × height region at the
// given pitch (and the pitch is at least the width). Every drawing call checks this and draws
// nothing when it fails, so that pixel addresses can be formed without further checks.
constexpr bool raster_rows_fit(std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
                               std::uint64_t length) {
  if (pitch < width) return false;
  if (height == 0) return true;
  // At most (2^32 − 1)², so the product cannot wrap in 64 bits.
  const std::uint64_t needed = std::uint64_t{height - 1} * pitch + width;
  return needed <= length;
}

// Both buffers hold the target's rows and neither is missing.
constexpr bool raster_target_is_usable(const RasterTarget& target) {
  return target.width > 0 && target.height > 0 && target.colour != nullptr &&
         target.depth != nullptr &&
         raster_rows_fit(target.width, target.height, target.pitch, target.colour_length) &&
         raster_rows_fit(target.width, target.height, target.pitch, target.depth_length);
}

// Element index of pixel (x, y); formed in size_t so that large targets cannot wrap.
constexpr std::size_t raster_pixel_index(std::uint32_t pitch, std::uint32_t x, std::uint32_t y) {
  return static_cast<std::size_t>(y) * pitch + x;
}

// A vertex as the set-ups and fillers see it. The view matrix holds the focal length and the
// target's place on the screen, so (x/z, y/z) is the position in pixels of the target.
struct RasterVertex {
  float x = 0;
  float y = 0;
  float z = 0;  // forwards, positive in front of the viewer
  float u = 0;  // texels of the texture's base level; the fillers wrap them
  float v = 0;
  float c0 = 0;  // colour multipliers of the blue, green and red channels (1 keeps a texel)
  float c1 = 0;
  float c2 = 0;
  float w = 0;  // fog weight: 0 no fog, 1 fog colour only
};

// A position in view space: x right, y down, z forwards.
struct ViewPoint {
  float x = 0;
  float y = 0;
  float z = 0;
};

// The per-vertex result of vertex lighting and fog; the last four values of a RasterVertex.
struct VertexColour {
  float c0 = 0;
  float c1 = 0;
  float c2 = 0;
  float w = 0;

  friend bool operator==(const VertexColour&, const VertexColour&) = default;
};

// World to view space. Columns 0, 1 and 2 are the images of the world axes, column 3 the
// translation; the fourth element of every column is not used.
struct ViewMatrix {
  std::array<std::array<float, 4>, 4> columns{};
};

// Element j is C0[j]·x + C1[j]·y + C2[j]·z + C3[j], summed in that order.
inline ViewPoint transform_point_to_view(const ViewMatrix& matrix, float x, float y, float z) {
  const auto& c = matrix.columns;
  return ViewPoint{c[0][0] * x + c[1][0] * y + c[2][0] * z + c[3][0],
                   c[0][1] * x + c[1][1] * y + c[2][1] * z + c[3][1],
                   c[0][2] * x + c[1][2] * y + c[2][2] * z + c[3][2]};
}

// A point is inside when a·x + b·y + c·z + d > 0.
struct ClipPlane {
  float a = 0;
  float b = 0;
  float c = 0;
  float d = 0;
};

inline float clip_distance(const ClipPlane& plane, float x, float y, float z) {
  return plane.a * x + plane.b * y + plane.c * z + plane.d;
}

// The five planes every clipper applies, in this order: near (z > 4.5), left, right, bottom, top.
using ClipPlanes = std::array<ClipPlane, 5>;

// The view planes of a width × height target, each half a pixel beyond the target's edge.
inline ClipPlanes view_clip_planes(std::uint32_t width, std::uint32_t height) {
  return ClipPlanes{{{0, 0, 1, -4.5f},
                     {1, 0, 0.5f, 0},
                     {-1, 0, static_cast<float>(width) + 0.5f, 0},
                     {0, -1, static_cast<float>(height) + 0.5f, 0},
                     {0, 1, 0.5f, 0}}};
}

}  // namespace vb
