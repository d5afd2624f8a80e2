#pragma once

#include <cstdint>

namespace vb {

// A region of the screen bounded along x, y and the two diagonals s = x + y and d = x - y:
// it follows the outline of a projected box more tightly than a rectangle and stays cheap to
// intersect. Coordinates are those of the view's matrix (pixels of the software renderer's
// drawing area, normalized device coordinates in OpenGL). The bounds mean something only
// while `visible` is set.
struct ScreenOctagon {
  bool visible = false;
  float x_min = 0;
  float x_max = 0;
  float y_min = 0;
  float y_max = 0;
  float sum_min = 0;
  float sum_max = 0;
  float difference_min = 0;
  float difference_max = 0;

  friend bool operator==(const ScreenOctagon&, const ScreenOctagon&) = default;
};

// The whole view of a software drawing area `width` × `height` pixels, and of OpenGL.
inline ScreenOctagon software_screen_octagon(std::uint32_t width, std::uint32_t height) {
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  return ScreenOctagon{true, 0, w, 0, h, 0, w + h, -h, w};
}
inline ScreenOctagon opengl_screen_octagon() { return ScreenOctagon{true, -1, 1, -1, 1, -2, 2, -2, 2}; }

// The bounds enclose some area: every bound pair is strictly ordered and no diagonal cuts the
// rectangle (or a rectangle side the diagonal square) away. An octagon without extent along
// x, y or a diagonal has none. The flag is not read.
bool octagon_has_area(const ScreenOctagon& octagon);

// Merging and clipping act on the bounds only; the flag stays as it was in `into`.
void unite_octagon(ScreenOctagon& into, const ScreenOctagon& other);
void clip_octagon(ScreenOctagon& into, const ScreenOctagon& by);

}  // namespace vb
