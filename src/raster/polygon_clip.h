#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "raster/raster_target.h"

// Sutherland–Hodgman clipping of convex polygons in view space against the five view planes,
// ping-ponging between two fixed buffers. The clipped polygon keeps the input's winding.
namespace vb {

inline constexpr std::size_t kClipCapacity = 16;

// The caller writes the triangle to clip into `first`; the clipped polygon comes back in
// `second`.
struct ClipScratch {
  std::array<RasterVertex, kClipCapacity> first{};
  std::array<RasterVertex, kClipCapacity> second{};
};

// The same for polygons of bare view points (sky quadrilaterals).
struct PointClipScratch {
  std::array<ViewPoint, kClipCapacity> first{};
  std::array<ViewPoint, kClipCapacity> second{};
};

// One pass against one plane: keeps the side where the distance is positive, interpolating all
// nine values where an edge crosses. Returns the output count (at most 16: the pass stops as soon
// as the 16th entry is written). An empty input gives 0.
std::uint64_t clip_polygon_against_plane(const ClipPlane& plane, std::span<const RasterVertex> input,
                                         std::span<RasterVertex, kClipCapacity> output);
std::uint64_t clip_point_polygon_against_plane(const ClipPlane& plane,
                                               std::span<const ViewPoint> input,
                                               std::span<ViewPoint, kClipCapacity> output);

// Clips the triangle in scratch.first against the five planes in order. A count of 3 or more
// means the polygon is in scratch.second; below 3 nothing is left to draw.
std::uint64_t clip_polygon_5_planes(const ClipPlanes& planes, ClipScratch& scratch);
// The same for the quadrilateral in scratch.first.
std::uint64_t clip_point_polygon_5_planes(const ClipPlanes& planes, PointClipScratch& scratch);

}  // namespace vb
