/*
 * Builds a frame's three light transforms. Under r_fullbright they are fixed full light; otherwise
 * each is the view mode's start value with every channel multiplied by the limited brightness
 * times the frame's colour scale for that channel.
 */
#include "scene/view_light_transforms.h"

#include <algorithm>
#include <cstdint>

namespace vb {
namespace {

LightTransform scaled(LightTransform transform, const std::array<float, 3>& factor) {
  for (std::size_t c = 0; c < 3; ++c) {
    transform.add[c] *= factor[c];
    transform.scale[c] *= factor[c];
  }
  return transform;
}

ViewLightTransforms start_transforms(ViewMode mode) {
  // Mode 1 leaves only green non-zero; mode 2 gives world and held model red only; any other mode
  // uses the plain transform.
  switch (static_cast<std::uint8_t>(mode)) {
    case 1: {
      const LightTransform green{{0, 0.3f, 0}, {0, 1.3f, 0}};
      return {green, green, green};
    }
    case 2: {
      const LightTransform warm{{0, 0, 0}, {1.5f, 0, 0}};
      return {warm, LightTransform{{1, 0.4f, 0.1f}, {0, 0, 0}}, warm};
    }
    default:
      return {kPlainLightTransform, kPlainLightTransform, kPlainLightTransform};
  }
}

}  // namespace

float limited_brightness(float brightness_scale) {
  // A value that is no number fails the comparison and yields 2.5; 3 gives 2.5, 0.2 gives 0.5.
  return std::max(brightness_scale < 2.5f ? brightness_scale : 2.5f, 0.5f);
}

ViewLightTransforms view_light_transforms(const Settings& settings, const FrameDescription& frame) {
  if (settings.r_fullbright) {
    const LightTransform full{{1, 1, 1}, {0, 0, 0}};
    return {full, full, full};
  }
  const float b = limited_brightness(settings.r_brightness_scale);
  const std::array<float, 3> factor{b * frame.colour_scale[0], b * frame.colour_scale[1], b * frame.colour_scale[2]};
  const ViewLightTransforms start = start_transforms(frame.view_mode);
  return {scaled(start.world, factor), scaled(start.models, factor), scaled(start.view_models, factor)};
}

}  // namespace vb
