#pragma once

#include <cstdint>
#include <vector>

#include "common/vec3.h"
#include "scene/debug_line.h"
#include "scene/room_cluster_bsp.h"
#include "scene/screen_octagon.h"

namespace vb {

inline constexpr DebugColour kCameraLeafColour{255, 0, 255};
inline constexpr DebugColour kCameraLeafPortalColour{255, 255, 128};
inline constexpr DebugColour kProjectedPortalColour{0, 255, 0};
inline constexpr DebugColour kProjectedLeafColour{240, 200, 50};

// The depth of the projected outlines: just beyond the near plane, -(1 - 1/16384).
inline constexpr float kOctagonOutlineDepth = -0.99993896484375f;

// Every leaf under `reference` as its box with a cross on each face, in the order a walk from
// the camera meets them (the camera's side of each plane first; a camera on a plane goes
// behind it first). The first leaf, the one whose region holds the camera, is magenta with
// its portals' boxes (grown by 1) in pale yellow; later ones are greys, lighter the later they
// are met. `counter` counts the leaves met; callers start it at 0.
void draw_room_cluster_bsp_debug(const RoomClusterBsp& tree, const Vec3& camera, std::uint16_t reference,
                                 std::uint32_t& counter, std::vector<DebugLine>& lines);

// The outline of an octagon, up to eight lines in screen coordinates at kOctagonOutlineDepth:
// the rectangle sides clipped by the diagonals, then the diagonal sides clipped by the
// rectangle. Nothing for an octagon without area.
void append_octagon_outline(const ScreenOctagon& octagon, const DebugColour& colour, std::vector<DebugLine>& lines);

}  // namespace vb
