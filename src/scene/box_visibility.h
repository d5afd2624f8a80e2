#pragma once

#include <array>

#include "common/box3.h"
#include "common/vec3.h"
#include "scene/screen_octagon.h"

namespace vb {

// A view-projection matrix stored column by column (row i, column j at 4·j + i), mapping
// (x, y, z, 1) to clip coordinates; only rows 0, 1 and 3 are read. Its x'/w' and y'/w' are
// the caller's screen coordinates.
using ClipMatrix = std::array<float, 16>;

// Where an axis-aligned box shows on the screen of a view, cut at the near plane w' = 1/16.
// The box is first grown by 0.128125 on every side (the caller's box is not changed); a
// viewpoint inside the grown box (faces included) sees it everywhere: visible with the bounds
// ±10,000,000 and diagonals ±20,000,000. Not visible when no part lies in front of the near
// plane. Pure: called for every portal of every view from several drawing threads.
ScreenOctagon box_visible_in_view(Box3 box, const Vec3& viewpoint, const ClipMatrix& matrix);

}  // namespace vb
