/*
 * Clips convex polygons one plane at a time in the Sutherland–Hodgman way, with one pass template
 * shared by full raster vertices and bare view points. A pass walks the edges starting with the
 * closing one (last entry to first), emits the crossing point where an edge changes side and keeps
 * every entry inside or on the plane. The five-plane driver alternates two fixed 16-entry arrays
 * so that the final pass writes the second, and stops as soon as fewer than three entries remain.
 */
#include "raster/polygon_clip.h"

#include <algorithm>

namespace vb {
namespace {

// The point of edge P–C where the distance is 0, every value interpolated linearly.
RasterVertex intersect(const RasterVertex& p, const RasterVertex& c, float tp, float tc) {
  // With tp = dc/(dc − dp) and tc = dp/(dc − dp) this is (a_p·dc − a_c·dp)/(dc − dp); e.g. dp =
  // −1, dc = 3 gives 0.75·a_p + 0.25·a_c, a quarter of the way from P, where the distance is −0.75
  // + 0.75 = 0.
  auto mix = [tp, tc](float a_p, float a_c) { return a_p * tp - a_c * tc; };
  return RasterVertex{mix(p.x, c.x),   mix(p.y, c.y),   mix(p.z, c.z),
                      mix(p.u, c.u),   mix(p.v, c.v),   mix(p.c0, c.c0),
                      mix(p.c1, c.c1), mix(p.c2, c.c2), mix(p.w, c.w)};
}

ViewPoint intersect(const ViewPoint& p, const ViewPoint& c, float tp, float tc) {
  return ViewPoint{p.x * tp - c.x * tc, p.y * tp - c.y * tc, p.z * tp - c.z * tc};
}

template <class Entry>
std::uint64_t clip_pass(const ClipPlane& plane, std::span<const Entry> input,
                        std::span<Entry, kClipCapacity> output) {
  if (input.empty()) return 0;
  std::size_t count = 0;
  auto append = [&](const Entry& entry) {
    output[count++] = entry;
    return count == kClipCapacity;
  };
  const Entry* previous = &input.back();
  float dp = clip_distance(plane, previous->x, previous->y, previous->z);
  for (const Entry& current : input) {
    const float dc = clip_distance(plane, current.x, current.y, current.z);
    // An edge crosses when it goes from strictly outside to strictly inside, or from strictly
    // inside to outside or NaN; an endpoint lying exactly on the plane adds no intersection, since
    // it is kept itself.
    const bool crosses = (dc > 0 && dp < 0) || (dc != 0 && !(dc > 0) && dp > 0);
    if (crosses) {
      const float tp = dc / (dc - dp);
      const float tc = dp / (dc - dp);
      if (append(intersect(*previous, current, tp, tc))) return count;
    }
    // Inside or exactly on the plane: kept. (NaN counts as outside.)
    if (dc > 0 || dc == 0) {
      if (append(current)) return count;
    }
    previous = &current;
    dp = dc;
  }
  return count;
}

template <class Entry>
std::uint64_t clip_5_planes(const ClipPlanes& planes, std::array<Entry, kClipCapacity>& first,
                            std::array<Entry, kClipCapacity>& second, std::size_t input_count) {
  std::uint64_t count = clip_pass<Entry>(planes[0], std::span(first.data(), input_count), second);
  // Fewer than three entries bound no area, so the remaining planes are skipped; the entries may
  // then sit in either buffer.
  if (count < 3) return count;
  // Planes 2 to 5 alternate between the buffers, so that plane 5 writes the second one.
  for (std::size_t p = 1; p < 5; ++p) {
    auto& from = (p % 2 == 1) ? second : first;
    auto& to = (p % 2 == 1) ? first : second;
    count = clip_pass<Entry>(planes[p], std::span(from.data(), std::min<std::size_t>(count, kClipCapacity)),
                             to);
    if (count < 3) return count;
  }
  return count;
}

}  // namespace

std::uint64_t clip_polygon_against_plane(const ClipPlane& plane, std::span<const RasterVertex> input,
                                         std::span<RasterVertex, kClipCapacity> output) {
  return clip_pass<RasterVertex>(plane, input, output);
}

std::uint64_t clip_point_polygon_against_plane(const ClipPlane& plane,
                                               std::span<const ViewPoint> input,
                                               std::span<ViewPoint, kClipCapacity> output) {
  return clip_pass<ViewPoint>(plane, input, output);
}

std::uint64_t clip_polygon_5_planes(const ClipPlanes& planes, ClipScratch& scratch) {
  return clip_5_planes<RasterVertex>(planes, scratch.first, scratch.second, 3);
}

std::uint64_t clip_point_polygon_5_planes(const ClipPlanes& planes, PointClipScratch& scratch) {
  return clip_5_planes<ViewPoint>(planes, scratch.first, scratch.second, 4);
}

}  // namespace vb
