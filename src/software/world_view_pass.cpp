/*
 * Runs one world view pass. It builds the pass context: a raster target over the view and the
 * scratch depth buffer, a fog colour lit by the world transform, and an animation frame from the
 * frame time. It then calls the drawing phases in a fixed order. It also holds the
 * box-against-planes test and the animation frame helpers.
 */
#include "software/world_view_pass.h"

#include "common/f32_convert.h"
#include "software/detail/debug_overlays.h"
#include "software/detail/model_phase.h"
#include "software/detail/pass_context.h"

namespace vb {

bool box_outside_planes(const BoxPlanes& planes, const Vec3& min, const Vec3& max) {
  for (const ClipPlane& plane : planes) {
    bool all_outside = true;
    // A box is outside a plane only when all eight corners give a non-negative value, so a NaN
    // value keeps it inside. The corner loop stops at the first corner inside.
    for (int corner = 0; corner < 8 && all_outside; ++corner) {
      const float x = (corner & 1) != 0 ? max[0] : min[0];
      const float y = (corner & 2) != 0 ? max[1] : min[1];
      const float z = (corner & 4) != 0 ? max[2] : min[2];
      if (!(plane.a * x + plane.b * y + plane.c * z + plane.d >= 0)) all_outside = false;
    }
    if (all_outside) return true;
  }
  return false;
}

RasterTarget raster_target(const ColourView& view, std::vector<float>& depth, const std::array<float, 4>& fog_colour) {
  RasterTarget target;
  target.width = view.width;
  target.height = view.height;
  target.pitch = view.pitch;
  target.colour = view.pixels;
  target.colour_length = view.length;
  target.depth = depth.data();
  target.depth_length = depth.size();
  target.fog_colour = fog_colour;
  return target;
}

namespace detail {

std::uint32_t ping_pong_frame(float time) {
  // Saturated: a clock far beyond the float's whole numbers still gives a frame.
  const auto n = static_cast<std::uint32_t>(saturating_f32_to_i32(time * 8.0f));
  // Eight steps a second, counting 0..7 up and then 7..0 down. Example: time 1.25 gives n = 10 and
  // k = 2, with bit 8 set, so frame 5.
  const std::uint32_t k = n & 7;
  return (n & 8) != 0 ? 7 - k : k;
}

std::uint32_t four_frame_animation_frame(float time) {
  // Sixteen steps a second, cycling through four frames.
  return static_cast<std::uint32_t>(saturating_f32_to_i32(time * 16.0f)) & 3;
}

}  // namespace detail

void draw_world_view_software(RenderThreadScratch& scratch, const WorldFrameInputs& inputs, const ColourView& view,
                              const WorldViewPass& pass, FrameStatistics& statistics) {
  const SoftwareMapData& map = inputs.map_data;
  const LightTransform& world = pass.light.world;
  std::array<float, 4> fog_colour{};
  // Example: scale 1 and add 0 leave the map's fog colour unchanged. The alpha is not transformed.
  for (int i = 0; i < 3; ++i) fog_colour[i] = map.fog_colour[i] * world.scale[i] + world.add[i] * 255.0f;
  fog_colour[3] = map.fog_colour[3];
  detail::PassContext context{scratch, inputs, pass, statistics, raster_target(view, scratch.depth_buffer, fog_colour),
                              std::nullopt, detail::ping_pong_frame(inputs.frame.time), {}, nullptr};
  if (inputs.settings.r_fog_enabled && map.fog_enabled) context.fog_point = pass.eye;
  context.sky_cells = make_sky_cell_mask(context.target);

  scratch.lists.translucent_lists.clear();

  detail::draw_sky_phases(context);
  detail::draw_level_geometry(context);
  detail::draw_moved_objects_and_grid_boxes(context);
  detail::draw_model_instances(context);
  // Checked once, after the models. A given-up frame keeps what it has drawn and skips the
  // effects, overlays, fog volumes and semitransparent triangles.
  if (frame_given_up(inputs)) return;
  detail::draw_effects(context);
  detail::draw_debug_overlays(context);
  detail::draw_local_fog_volumes(context);
  detail::draw_semitransparent_triangles(context);
}

}  // namespace vb
