#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "session/settings.h"

namespace vb {

// The steps by which the menu's Left, Right and Enter change a setting's value.

// Bounds of the eighth steps.
inline constexpr float kGammaLowest = 0.25f;
inline constexpr float kGammaHighest = 2.0f;
inline constexpr float kBrightnessLowest = 0.5f;
inline constexpr float kBrightnessHighest = 2.5f;
inline constexpr float kMirrorAlphaLowest = 0.0625f;
inline constexpr float kMirrorAlphaHighest = 0.9375f;

// (floor(8v) + 1) / 8 at most `upper`; (floor(8v) - 1) / 8 at least `lower`.
float eighth_up(float v, float upper);
float eighth_down(float v, float lower);
// r_mirror_alpha: (floor(16v) +- 1) / 16 within its bounds.
float sixteenth_up(float v);
float sixteenth_down(float v);

// The 35-level values (volumes, mouse sensitivity): the level is floor(35v) within 0..34.
std::uint32_t level_index(float v);
// min(1, (l + 1.5) / 35).
float level_up(float v);
// 0 from level 0, else (l - 0.5) / 35.
float level_down(float v);

// +1 up to 16; -1 down to 0.
std::uint32_t anisotropy_up(std::uint32_t v);
std::uint32_t anisotropy_down(std::uint32_t v);

// None, small cross, large cross, L shape, round; a value of no kind becomes None.
CrosshairKind crosshair_forward(CrosshairKind kind);
CrosshairKind crosshair_backward(CrosshairKind kind);

// None, SSAA, FXAA, round; a value of no method becomes None.
AntialiasingMethod antialiasing_forward(AntialiasingMethod method);
AntialiasingMethod antialiasing_backward(AntialiasingMethod method);

// OpenGL becomes Software, anything else OpenGL.
RenderMode switch_render_mode(RenderMode mode);

HudPosition toggle_hud_position(HudPosition position);

// The next or previous display index, wrapping at both ends; none when there is no display.
std::optional<std::uint32_t> display_index_up(std::uint32_t index, std::size_t display_count);
std::optional<std::uint32_t> display_index_down(std::uint32_t index, std::size_t display_count);

}  // namespace vb
