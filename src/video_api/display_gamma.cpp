#include "video_api/display_gamma.h"

#include <algorithm>
#include <cmath>

namespace vb {

float clamp_display_gamma(float gamma) {
  if (std::isnan(gamma)) return 1.0f;
  return std::clamp(gamma, kMinDisplayGamma, kMaxDisplayGamma);
}

float take_display_gamma(SharedSettings& settings) {
  const float stored = settings.borrow()->r_gamma;
  const float gamma = clamp_display_gamma(stored);
  // NaN compares unequal to everything, so it is written back too.
  if (!(gamma == stored)) settings.borrow_exclusive()->r_gamma = gamma;
  return gamma;
}

}  // namespace vb
