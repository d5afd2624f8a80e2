#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "raster/polygon_clip.h"
#include "raster/raster_target.h"
#include "scene/frame_description.h"
#include "software/model_instances.h"
#include "software/world_view.h"
#include "video_api/frame_statistics.h"

// The triangles of a prepared model handed to the rasterizer: textured by the size of the
// chosen skin, untextured under infrared vision, the first-person model pressed in front of
// the level, and burning models drawn a second time with added fire colours.
namespace vb {

// What the triangles read of the pass.
struct ModelTrianglePass {
  const RasterTarget& target;
  const ClipPlanes& clip_planes;
  bool mirrored = false;  // the first two vertices of every triangle are swapped
  ViewMode vision_mode = ViewMode::Normal;
  float time = 0;  // seconds, for the fire
  // The 32 caustics frames of 64 x 64 intensities; shorter: no fire is drawn.
  std::span<const std::uint8_t> caustics_frames;
  std::array<float, 3> fire_scale{};  // the models' colour scale, pixel channel order
};

// The skin an instance shows: a variant only on a model that has them.
const SizedMipTexture& model_instance_skin(const SoftwareModel& model, const ModelInstance& instance);

// Draws the model from the view positions and colours of its vertices (at least vertex_count of
// each) and counts it. The colours are overwritten by the fire colours of a burning model.
void draw_model_triangles(const ModelTrianglePass& pass, const PreparedModel& prepared,
                          std::span<const ViewPoint> positions, std::span<VertexColour> colours, ClipScratch& clip,
                          FrameStatistics& statistics);

// The fire colour (red, green, blue) of a fire power: linear between the stops 0 black,
// 0.1 (0, 0, 0.4), 0.6 (0.5, 0.3, 0.1), 1.1 (0.8, 0.8, 0.2) and 2.0 black, black from 2.0 on.
std::array<float, 3> fire_colour(float power);

// The fire colours of every vertex from the blend of its two key frames and the caustics
// frame of the time, scaled by the colour scale and by 1 minus the vertex's fog weight.
void apply_burning_colours(const PreparedModel& prepared, float time, std::span<const std::uint8_t> caustics_frames,
                           const std::array<float, 3>& scale, std::span<VertexColour> colours);

}  // namespace vb
