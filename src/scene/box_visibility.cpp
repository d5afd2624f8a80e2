/*
 * Projects a grown axis-aligned box through a clip matrix and collects a screen octagon that
 * bounds it. Corners in front of the near plane are divided by w and taken directly. Each box edge
 * that crosses the plane adds the point where it meets w = kNear, so the outline is cut at the
 * plane instead of being inverted by a negative w. take_point grows eight bounds at once: x, y and
 * the two diagonals x + y and x − y.
 */
#include "scene/box_visibility.h"

namespace vb {
namespace {

constexpr float kGrowth = 0.128125f;
constexpr float kNear = 0.0625f;

// Only x', y' and w' are kept, because z' is not needed for the screen outline.
struct ClipPoint {
  float x;
  float y;
  float w;
};

// Widens the bounds by one screen point; the first point sets them.
void take_point(ScreenOctagon& octagon, float x, float y) {
  // The diagonal bounds cut the corners that a plain rectangle would leave. For example, the
  // points (1, 0) and (0, 1) give a sum range of 1..1 and a difference range of −1..1.
  const float sum = x + y;
  const float difference = x - y;
  if (!octagon.visible) {
    octagon = ScreenOctagon{true, x, x, y, y, sum, sum, difference, difference};
    return;
  }
  if (x < octagon.x_min) octagon.x_min = x;
  if (x > octagon.x_max) octagon.x_max = x;
  if (y < octagon.y_min) octagon.y_min = y;
  if (y > octagon.y_max) octagon.y_max = y;
  if (sum < octagon.sum_min) octagon.sum_min = sum;
  if (sum > octagon.sum_max) octagon.sum_max = sum;
  if (difference < octagon.difference_min) octagon.difference_min = difference;
  if (difference > octagon.difference_max) octagon.difference_max = difference;
}

}  // namespace

ScreenOctagon box_visible_in_view(Box3 box, const Vec3& viewpoint, const ClipMatrix& m) {
  box.min_x -= kGrowth;
  box.min_y -= kGrowth;
  box.min_z -= kGrowth;
  box.max_x += kGrowth;
  box.max_y += kGrowth;
  box.max_z += kGrowth;
  if (box.min_x <= viewpoint[0] && viewpoint[0] <= box.max_x && box.min_y <= viewpoint[1] &&
      viewpoint[1] <= box.max_y && box.min_z <= viewpoint[2] && viewpoint[2] <= box.max_z) {
    return ScreenOctagon{true,         -10000000.0f, 10000000.0f,  -10000000.0f, 10000000.0f,
                         -20000000.0f, 20000000.0f,  -20000000.0f, 20000000.0f};
  }

  ClipPoint corners[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the max on x, y and z: corner 5 (binary 101) is (max_x, min_y,
    // max_z).
    const float x = (i & 1) != 0 ? box.max_x : box.min_x;
    const float y = (i & 2) != 0 ? box.max_y : box.min_y;
    const float z = (i & 4) != 0 ? box.max_z : box.min_z;
    // m[4·j + i] is row i, column j, so x' reads m[0], m[4], m[8], m[12] and w' reads row 3.
    corners[i] = {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                  m[3] * x + m[7] * y + m[11] * z + m[15]};
  }

  ScreenOctagon result;
  for (const ClipPoint& c : corners) {
    // Corners behind the near plane are never divided; a box wholly behind it adds no point here.
    if (c.w >= kNear) take_point(result, c.x / c.w, c.y / c.w);
  }
  // The 12 edges as pairs of corners that differ in one bit: the ring of the y-min face, the ring
  // of the y-max face, then the four edges joining them.
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 5}, {5, 4}, {4, 0}, {2, 3}, {3, 7},
                                        {7, 6}, {6, 2}, {0, 2}, {1, 3}, {5, 7}, {4, 6}};
  for (const auto& edge : kEdges) {
    const ClipPoint& a = corners[edge[0]];
    const ClipPoint& b = corners[edge[1]];
    // x != x holds only for NaN, so an edge with a NaN w is skipped.
    if (a.w != a.w || b.w != b.w) continue;
    // Only edges with one end strictly in front of the plane and the other strictly behind it are
    // cut. An end lying exactly on the plane counts with the side of the other end.
    if ((a.w >= kNear && b.w >= kNear) || (a.w <= kNear && b.w <= kNear) || a.w == b.w) continue;
    // The weights satisfy ta − tb = 1, so the result lies on the line through a and b, and its w
    // is exactly kNear. For a.w = −1 and b.w = 1: ta = 0.46875 and tb = −0.53125, so w = −0.46875
    // + 0.53125 = 0.0625.
    const float ta = (b.w - kNear) / (b.w - a.w);
    const float tb = (a.w - kNear) / (b.w - a.w);
    const float x = a.x * ta - b.x * tb;
    const float y = a.y * ta - b.y * tb;
    const float w = a.w * ta - b.w * tb;
    take_point(result, x / w, y / w);
  }
  return result;
}

}  // namespace vb
