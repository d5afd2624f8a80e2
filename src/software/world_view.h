#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "common/vec3.h"
#include "data/billboards_description.h"
#include "data/game_params.h"
#include "data/material_table.h"
#include "raster/raster_target.h"
#include "raster/sky_fill.h"
#include "raster/vertex_stages.h"
#include "scene/cluster_visibility.h"
#include "scene/frame_description.h"
#include "scene/view_light_transforms.h"
#include "session/settings.h"
#include "software/software_map_data.h"
#include "software/software_model.h"
#include "video_api/world_renderer.h"

// The records that the sub-rectangle drawing hands to the world view passes.
namespace vb {

// Where a pass draws: a worker's colour buffer (pitch = width) or the window surface.
struct ColourView {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t pitch = 0;  // pixels from one row to the next
  std::uint32_t* pixels = nullptr;
  std::uint64_t length = 0;  // pixels the buffer holds
};

// A sub-rectangle's top-left pixel on the screen and the whole screen's size.
struct SubRectPlacement {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t screen_width = 0;
  std::uint32_t screen_height = 0;
};

// A dynamic light ready for vertex lighting; its reach is the radius at which it stops.
using PreparedLight = PointLight;

// The camera of one pass.
struct ViewTransform {
  // World point to (X, Y, Z): the pixel is (X/Z, Y/Z) in the colour view, Z the depth.
  ViewMatrix screen_matrix;
  // The same without the camera's translation.
  ViewMatrix direction_matrix;
  // The view ray through pixel (px, py) is px c0 + py c1 + c2, its depth component 1.
  SkyDirectionBasis pixel_rays;
};

// World-space planes: a box lies outside when all its corners give a x + b y + c z + d >= 0 for
// one of them.
using BoxPlanes = std::array<ClipPlane, 5>;

struct FrameEffects;

// The stop check of a renderer that draws on the asking thread itself (the single-thread one):
// asked where the workers read their give-up flag; its yes holds for the rest of the frame.
struct DrawingThreadStop {
  const DrawStop& check;
  bool given_up = false;
};

// What every pass of a frame reads and nobody changes while the passes run (the threaded
// renderer's workers read it at once, under its shared state's read lock).
struct WorldFrameInputs {
  const Settings& settings;
  const GameParams& game_params;
  std::span<const BillboardDescription> billboards;
  // The 32 caustics frames of 64 x 64 intensities, then the frame blended for this frame.
  std::span<const std::uint8_t> caustics_frames;
  const MaterialBlock& material_record;
  const SoftwareMapData& map_data;
  const SoftwareModelMap& model_map;
  const FrameDescription& frame;
  // The frame's decals and effects built once for all rectangles; without them every pass
  // builds its own.
  const FrameEffects* effects = nullptr;
  // Raised by the thread that waits for the drawing, once the frame is to be given up; the
  // drawing looks at it (relaxed) between models and between phases. None: drawn to the end.
  const std::atomic<bool>* give_up = nullptr;
  // Or the stop check that the drawing thread asks itself there. None: drawn to the end.
  DrawingThreadStop* stop = nullptr;
};

// The frame's drawing has been asked to stop where it is.
inline bool frame_given_up(const WorldFrameInputs& inputs) {
  if (inputs.give_up != nullptr) return inputs.give_up->load(std::memory_order_relaxed);
  if (inputs.stop == nullptr) return false;
  if (!inputs.stop->given_up) inputs.stop->given_up = inputs.stop->check();
  return inputs.stop->given_up;
}

// The main view's and the mirror view's visibility records of one drawing thread.
struct VisibilityPair {
  ClusterVisibility main_view;
  ClusterVisibility mirror_view;
};

// Whether a box lies outside the planes.
bool box_outside_planes(const BoxPlanes& planes, const Vec3& min, const Vec3& max);

// The raster target of a colour view with the pass's depth buffer and fog colour.
RasterTarget raster_target(const ColourView& view, std::vector<float>& depth, const std::array<float, 4>& fog_colour);

}  // namespace vb
