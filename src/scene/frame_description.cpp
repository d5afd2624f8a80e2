/*
 * Returns a frame description to its defaults before each build, keeping every list's capacity.
 */
#include "scene/frame_description.h"

namespace vb {

void reset_frame_description(FrameDescription& frame, float camera_yaw, float camera_pitch, float zoom) {
  frame.time = 0;
  frame.map_number = 0;
  frame.camera_position = Vec3{};
  frame.camera_yaw = camera_yaw;
  frame.camera_pitch = camera_pitch;
  frame.camera_roll = 0;
  // Zoom 0 keeps the full 1.788 radians; zoom 1 gives 0.3 of that, about 0.536.
  frame.field_of_view = kFullFieldOfView * (1.0f - 0.7f * zoom);
  frame.view_mode = ViewMode::Normal;
  frame.blend_colour = {};
  frame.colour_scale = {1.0f, 1.0f, 1.0f};
  frame.level_models.clear();
  frame.models.clear();
  frame.object_offsets.clear();
  frame.level_marks.clear();
  frame.sprites.clear();
  frame.decals.clear();
  frame.surface_marks.clear();
  frame.particles.clear();
  frame.dynamic_lights.clear();
  frame.hidden_objects.clear();
  frame.debug_points.clear();
  frame.debug_triangles.clear();
  frame.debug_lines.clear();
}

}  // namespace vb
