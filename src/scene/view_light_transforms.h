#pragma once

#include "scene/frame_description.h"
#include "scene/light_transform.h"
#include "session/settings.h"

namespace vb {

// The light transforms of a frame, channels red, green, blue: map geometry and sky, ordinary
// models, and the model held in front of the camera. The view mode's start values scaled by
// the brightness and the frame's colour scale; full light everywhere with r_fullbright.
struct ViewLightTransforms {
  LightTransform world;
  LightTransform models;
  LightTransform view_models;
};
ViewLightTransforms view_light_transforms(const Settings& settings, const FrameDescription& frame);

// The brightness setting limited to 0.5 .. 2.5 (2.5 for a value that is no number).
float limited_brightness(float brightness_scale);

}  // namespace vb
