#pragma once

#include "raster/raster_target.h"

// The shape every triangle set-up shares: measure how far each edge's screen midpoint lies from
// the projection of its midpoint in space, then either hand the whole triangle to the perspective
// fill or hand one to four affine parts, cut at the true midpoints of the edges that are not close
// enough, to the affine filler. The callables receive (a, b, c) and () respectively.
namespace vb::raster_detail {

// Squared pixels; both comparisons are strictly greater-than, and a NaN error exceeds neither.
inline constexpr float kPerspectiveError = 9.0f;
inline constexpr float kSplitError = 2.25f;

// The squared screen distance between the midpoint of the projected ends and the projection of
// the edge's midpoint in space.
inline float edge_midpoint_error(float xa, float ya, float za, float qa, float xb, float yb,
                                 float zb, float qb) {
  const float ax = (xa + xb) * 0.5f;
  const float ay = (ya + yb) * 0.5f;
  const float mean_q = (qa + qb) * 0.5f;
  const float bx = ((xa / za + xb / zb) * 0.5f) / mean_q;
  const float by = ((ya / za + yb / zb) * 0.5f) / mean_q;
  return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

inline RasterVertex edge_midpoint(const RasterVertex& a, const RasterVertex& b) {
  auto mean = [](float p, float q) { return (p + q) * 0.5f; };
  return RasterVertex{mean(a.x, b.x),   mean(a.y, b.y),   mean(a.z, b.z),
                      mean(a.u, b.u),   mean(a.v, b.v),   mean(a.c0, b.c0),
                      mean(a.c1, b.c1), mean(a.c2, b.c2), mean(a.w, b.w)};
}

template <class Affine, class Perspective>
void split_triangle(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2,
                    Affine&& affine, Perspective&& perspective) {
  const RasterVertex* v[3] = {&v0, &v1, &v2};
  float sx[3];
  float sy[3];
  float q[3];
  for (int i = 0; i < 3; ++i) {
    sx[i] = v[i]->x / v[i]->z;
    sy[i] = v[i]->y / v[i]->z;
    q[i] = 1.0f / v[i]->z;
  }
  float error[3];  // edges 0-1, 1-2, 2-0
  for (int e = 0; e < 3; ++e) {
    const int a = e;
    const int b = (e + 1) % 3;
    error[e] = edge_midpoint_error(sx[a], sy[a], v[a]->z, q[a], sx[b], sy[b], v[b]->z, q[b]);
  }
  if (error[0] > kPerspectiveError || error[1] > kPerspectiveError ||
      error[2] > kPerspectiveError) {
    perspective();
    return;
  }
  const bool s01 = error[0] > kSplitError;
  const bool s12 = error[1] > kSplitError;
  const bool s20 = error[2] > kSplitError;
  RasterVertex m01;
  RasterVertex m12;
  RasterVertex m20;
  if (s01) m01 = edge_midpoint(v0, v1);
  if (s12) m12 = edge_midpoint(v1, v2);
  if (s20) m20 = edge_midpoint(v2, v0);
  const int split = (s01 ? 1 : 0) | (s12 ? 2 : 0) | (s20 ? 4 : 0);
  switch (split) {
    case 0:
      affine(v0, v1, v2);
      break;
    case 1:
      affine(v0, m01, v2);
      affine(v2, m01, v1);
      break;
    case 2:
      affine(v1, m12, v0);
      affine(v0, m12, v2);
      break;
    case 4:
      affine(v1, m20, v0);
      affine(v2, m20, v1);
      break;
    case 1 | 2:
      affine(m01, v1, m12);
      affine(v0, m01, m12);
      affine(v0, m12, v2);
      break;
    case 1 | 4:
      affine(m20, v0, m01);
      affine(v2, m20, m01);
      affine(v2, m01, v1);
      break;
    case 2 | 4:
      affine(m12, v2, m20);
      affine(v1, m12, m20);
      affine(v1, m20, v0);
      break;
    default:
      affine(v0, m01, m20);
      affine(v1, m12, m01);
      affine(v2, m20, m12);
      affine(m01, m12, m20);
      break;
  }
}

}  // namespace vb::raster_detail
