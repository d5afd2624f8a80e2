#pragma once

#include "scene/model_instance.h"

namespace vb {

// A turn difference brought into [-pi, pi), so that a blend goes the short way round.
float wrap_angle(float difference);

// The flicker of fires and burning lights at time t (in ticks): 1 + 0.25 sin(0.5 t) +
// 0.125 sin(0.70710677 t) + 0.08 sin(0.8660254 t).
float flicker(float t);

// The pose that lies the fraction f of the way from `previous` to `current`: the four frames
// weighted by the fraction and their mixes, merged where equal, and the two heaviest kept.
FrameBlend blend_animation_frames(const FrameBlend& previous, const FrameBlend& current, float f);

}  // namespace vb
