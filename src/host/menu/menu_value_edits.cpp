/*
 * Pure step functions for menu value edits. Fractional settings move on a grid of eighths,
 * sixteenths or 35 levels and are clamped at their bounds, enumerations cycle in a fixed order,
 * and display indices wrap. None keeps state: the caller passes a setting in and stores the
 * result.
 */
#include "host/menu/menu_value_edits.h"

#include <algorithm>

#include "common/f32_math.h"

namespace vb {

// Snaps to the grid before stepping: v = 1.0 gives (8 + 1) / 8 = 1.125, and 1.9375 gives
// floor(15.5) = 15, so (15 + 1) / 8 = 2.0, which is also the gamma bound.
float eighth_up(float v, float upper) { return std::min((f32_floor(8.0f * v) + 1.0f) / 8.0f, upper); }

float eighth_down(float v, float lower) { return std::max((f32_floor(8.0f * v) - 1.0f) / 8.0f, lower); }

float sixteenth_up(float v) { return std::min((f32_floor(16.0f * v) + 1.0f) / 16.0f, kMirrorAlphaHighest); }

float sixteenth_down(float v) { return std::max((f32_floor(16.0f * v) - 1.0f) / 16.0f, kMirrorAlphaLowest); }

std::uint32_t level_index(float v) {
  const float l = f32_floor(35.0f * v);
  if (!(l > 0.0f)) return 0;  // negative or NaN
  if (l > 34.0f) return 34;
  return static_cast<std::uint32_t>(l);
}

// Adding 1.5 lands mid-way into the next level, so floor(35v) reads it back as l + 1. For example,
// v = 0.5 is level 17, and 18.5 / 35 ≈ 0.529 is level 18. Level 34 gives 35.5 / 35, held at 1.0,
// which level_index still clamps to 34.
float level_up(float v) { return std::min(1.0f, (static_cast<float>(level_index(v)) + 1.5f) / 35.0f); }

float level_down(float v) {
  const std::uint32_t l = level_index(v);
  // Level 17 gives 16.5 / 35, the middle of level 16; level 0 stays at exactly 0.
  return l == 0 ? 0.0f : (static_cast<float>(l) - 0.5f) / 35.0f;
}

// 15 becomes 16; 16 and anything above are returned unchanged.
std::uint32_t anisotropy_up(std::uint32_t v) { return v <= 15 ? v + 1 : v; }

std::uint32_t anisotropy_down(std::uint32_t v) { return v > 0 ? v - 1 : v; }

CrosshairKind crosshair_forward(CrosshairKind kind) {
  switch (kind) {
    case CrosshairKind::none:
      return CrosshairKind::cross_small;
    case CrosshairKind::cross_small:
      return CrosshairKind::cross_large;
    case CrosshairKind::cross_large:
      return CrosshairKind::l_shaped;
    // Reached by l_shaped, closing the cycle, and by any value outside the four kinds.
    default:
      return CrosshairKind::none;
  }
}

CrosshairKind crosshair_backward(CrosshairKind kind) {
  switch (kind) {
    case CrosshairKind::none:
      return CrosshairKind::l_shaped;
    case CrosshairKind::l_shaped:
      return CrosshairKind::cross_large;
    case CrosshairKind::cross_large:
      return CrosshairKind::cross_small;
    // Reached by cross_small, closing the cycle, and by any unlisted value.
    default:
      return CrosshairKind::none;
  }
}

AntialiasingMethod antialiasing_forward(AntialiasingMethod method) {
  switch (method) {
    case AntialiasingMethod::none:
      return AntialiasingMethod::ssaa;
    case AntialiasingMethod::ssaa:
      return AntialiasingMethod::fxaa;
    default:
      return AntialiasingMethod::none;
  }
}

AntialiasingMethod antialiasing_backward(AntialiasingMethod method) {
  switch (method) {
    case AntialiasingMethod::none:
      return AntialiasingMethod::fxaa;
    case AntialiasingMethod::fxaa:
      return AntialiasingMethod::ssaa;
    default:
      return AntialiasingMethod::none;
  }
}

RenderMode switch_render_mode(RenderMode mode) {
  return mode == RenderMode::opengl ? RenderMode::software : RenderMode::opengl;
}

HudPosition toggle_hud_position(HudPosition position) {
  return position == HudPosition::bottom ? HudPosition::top : HudPosition::bottom;
}

std::optional<std::uint32_t> display_index_up(std::uint32_t index, std::size_t display_count) {
  if (display_count == 0) return std::nullopt;
  // Widened to 64 bits so index + 1 cannot wrap; any index at or past the last one goes to 0.
  return std::uint64_t{index} + 1 < display_count ? index + 1 : 0;
}

std::optional<std::uint32_t> display_index_down(std::uint32_t index, std::size_t display_count) {
  if (display_count == 0) return std::nullopt;
  return index == 0 ? static_cast<std::uint32_t>(display_count - 1) : index - 1;
}

}  // namespace vb
