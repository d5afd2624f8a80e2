#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/game_params.h"
#include "scene/frame_description.h"
#include "session/settings.h"
#include "software/render_scratch.h"
#include "software/world_view.h"
#include "software/world_view_pass.h"
#include "video_api/frame_statistics.h"

// The whole world view of one frame drawn into one rectangle of the screen. Every rectangle of
// a frame shares one projection centred on the full screen and shifted by the rectangle's
// origin, so the pieces that different threads draw join without seams.
namespace vb {

// Draws the frame into the target (a worker's buffer or the window surface) and returns the
// rectangle's statistics. The caller guarantees a loaded map, a non-zero screen size and a
// target that holds pitch x height pixels.
FrameStatistics draw_world_subrect(RenderThreadScratch& scratch, const WorldFrameInputs& inputs,
                                   const ColourView& target, const SubRectPlacement& placement,
                                   VisibilityPair& visibility);

// Up to this many lights are prepared without touching the heap.
inline constexpr std::size_t kStackPreparedLights = 127;

// The frame's dynamic lights ready for vertex lighting: power p + 96 sqrt(p), reach
// sqrt(4 power), colour from the light colour table entry (colour number AND 31) / 255.
PreparedLight prepare_light(const DynamicLight& light, const GameParams& game_params);

// The frame's light transforms with their channels in pixel order (blue, green, red), the
// order in which the passes light and blend.
ViewLightTransforms pixel_order_light_transforms(const Settings& settings, const FrameDescription& frame);

// The camera of the rectangle: view transform, clip planes of a width x height target, and the
// world-space box planes.
struct SubRectCamera {
  ViewTransform view;
  ClipPlanes clip_planes{};
  BoxPlanes box_planes{};
};
SubRectCamera subrect_camera(const FrameDescription& frame, const SubRectPlacement& placement, std::uint32_t width,
                             std::uint32_t height);

// The view matrix as the visibility searches read it (column-major, the depth as fourth row).
std::array<float, 16> clip_matrix(const ViewMatrix& matrix);

// Tints the target towards the frame's blend colour, nothing at the screen centre and fully
// from a squared half-screen distance of 1 on; only when its strength is 3 or more. The result
// does not depend on how the screen is split.
void apply_edge_tint(const ColourView& target, const SubRectPlacement& placement,
                     const std::array<std::uint8_t, 4>& tint);

}  // namespace vb
