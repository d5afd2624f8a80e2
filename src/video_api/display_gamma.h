#pragma once

#include "session/settings.h"

namespace vb {

inline constexpr float kMinDisplayGamma = 0.25f;
inline constexpr float kMaxDisplayGamma = 2.0f;

// The gamma a window may apply: NaN becomes 1, other values are clamped to 0.25..2.
float clamp_display_gamma(float gamma);

// r_gamma as a window applies it; a value that had to be corrected is written back into the
// settings, so the setting shows what is in force. Borrows the settings for the call only.
float take_display_gamma(SharedSettings& settings);

}  // namespace vb
