/*
 * Draws the crosshair as single text glyphs placed at offsets around one screen point. The kind
 * from the settings picks a glyph table, and the aim kind picks the colour. The point is either
 * the window's centre or the aim target projected through the world view's camera.
 * draw_view_crosshair gives up at once when the colour lookup returns nothing. Otherwise it reads
 * the settings, finds the position and scale, then queues the glyphs.
 */
#include "host/hud/crosshair.h"

#include <algorithm>
#include <array>
#include <span>

#include "common/f32_convert.h"
#include "common/f32_math.h"

namespace vb {

namespace {

// One character of a crosshair and its offset from the centre, counted in units of the text scale.
struct Glyph {
  char text;
  std::int32_t dx;
  std::int32_t dy;
};

// The small cross: dashes and dots to the left and right with an 'I' above and below.
constexpr std::array<Glyph, 8> kCrossSmall = {{{'-', -8, -5},
                                               {'.', -5, -3},
                                               {'.', -4, -3},
                                               {'-', 4, -5},
                                               {'.', 7, -3},
                                               {'.', 8, -3},
                                               {'I', 0, -11},
                                               {'I', 0, 1}}};
// The large cross: five dashes on each side, and above and below an 'I' with two dots beyond it.
constexpr std::array<Glyph, 16> kCrossLarge = {{{'-', -21, -5},
                                               {'-', -18, -5},
                                               {'-', -15, -5},
                                               {'-', -12, -5},
                                               {'-', -9, -5},
                                               {'-', 7, -5},
                                               {'-', 10, -5},
                                               {'-', 13, -5},
                                               {'-', 16, -5},
                                               {'-', 19, -5},
                                               {'I', 0, -11},
                                               {'.', 0, -12},
                                               {'.', 0, -13},
                                               {'I', 0, 1},
                                               {'.', 0, 6},
                                               {'.', 0, 7}}};
constexpr std::array<Glyph, 4> kLShaped = {{{'-', 1, -5}, {'-', 4, -5}, {'-', 7, -5}, {'I', 0, -8}}};

// The byte is cast to CrosshairKind. Kinds with no table, including none, get an empty span, so
// draw_crosshair queues nothing for them.
std::span<const Glyph> crosshair_glyphs(std::uint8_t kind) {
  switch (static_cast<CrosshairKind>(kind)) {
    case CrosshairKind::cross_small:
      return kCrossSmall;
    case CrosshairKind::cross_large:
      return kCrossLarge;
    case CrosshairKind::l_shaped:
      return kLShaped;
    default:
      return {};
  }
}

// Integer halves: an 801 by 601 window gives (400, 300).
ScreenPoint window_centre(PixelSize window) {
  return ScreenPoint{static_cast<std::int32_t>(window.width / 2), static_cast<std::int32_t>(window.height / 2)};
}

}  // namespace

// Each glyph goes to x + dx·s, y + dy·s. At scale 2, the small cross's first '-' around (400, 300)
// is queued at (384, 290).
void draw_crosshair(TextPrinter& text, std::uint8_t kind, std::int32_t x, std::int32_t y, const TextStyle& style) {
  const auto s = static_cast<std::int32_t>(style.scale);
  for (const Glyph& glyph : crosshair_glyphs(kind)) {
    text.queue_text(x + glyph.dx * s, y + glyph.dy * s, std::string_view(&glyph.text, 1), style);
  }
}

// Every colour has alpha 144. The two empty fields of TextStyle in draw_view_crosshair are set to
// zero.
std::optional<RgbaColour> crosshair_colour(std::uint8_t aim_kind) {
  switch (aim_kind) {
    case 1:
      return RgbaColour{128, 255, 128, 144};
    case 2:
      return RgbaColour{255, 255, 128, 144};
    case 3:
      return RgbaColour{255, 128, 128, 144};
    default:
      return std::nullopt;
  }
}

ScreenPoint crosshair_position(PixelSize window, bool fixed, const CrosshairAim& aim) {
  if (fixed) return window_centre(window);
  // The world view's camera: depth along the view direction, x to the right (yaw 0 looks
  // along +y with +x on the right), y upward (z grows downward), and a horizontal field of
  // view with square pixels.
  const float sy = f32_sin(aim.yaw);
  const float cy = f32_cos(aim.yaw);
  const float sp = f32_sin(aim.pitch);
  const float cp = f32_cos(aim.pitch);
  const Vec3 right{cy, sy, 0.0f};
  const Vec3 up{-sp * sy, sp * cy, -cp};
  const Vec3 forward{-sy * cp, cy * cp, sp};
  const Vec3 d = vector_math::sub(aim.target, aim.eye);
  const float depth = vector_math::dot(d, forward);
  // A target behind or beside the eye, or a NaN depth, cannot be projected, so the centre is used.
  if (!(depth > 0.0f)) return window_centre(window);
  // f is the cotangent of half the horizontal field of view, so a point on the edge of that field
  // gets ndc_x = ±1.
  const float f = 1.0f / f32_tan(0.5f * aim.field_of_view);
  const float width = static_cast<float>(window.width);
  const float height = static_cast<float>(window.height);
  const float ndc_x = f * vector_math::dot(d, right) / depth;
  // With a horizontal field of view and square pixels, the vertical extent is scaled by
  // width/height. On an 800×600 window ndc_y is multiplied by 4/3 more than ndc_x.
  const float ndc_y = f * (width / height) * vector_math::dot(d, up) / depth;
  // NDC −1..1 becomes 0..width. ndc_x = 0 on an 800-wide window gives 400. ndc_y = 1 gives the
  // window's height, so y grows upward. Saturation keeps far-off points within int32.
  return ScreenPoint{saturating_f32_to_i32(f32_trunc((ndc_x + 1.0f) * 0.5f * width)),
                     saturating_f32_to_i32(f32_trunc((ndc_y + 1.0f) * 0.5f * height))};
}

std::uint32_t crosshair_scale(PixelSize window) {
  // 1920×1080 gives min(3, 2) = 2, and anything below 640×480 gives 1.
  return std::max<std::uint32_t>(1, std::min(window.width / 640, window.height / 480));
}

void draw_view_crosshair(TextPrinter& text, const SharedSettings& settings, PixelSize window, const CrosshairAim& aim) {
  const std::optional<RgbaColour> colour = crosshair_colour(aim.kind);
  if (!colour) return;
  CrosshairKind kind = CrosshairKind::none;
  bool fixed = false;
  {
    // The borrow is held only inside this block, long enough to copy the two settings.
    const SharedSettings::Shared values = settings.borrow();
    kind = values->r_crosshair_kind;
    fixed = values->r_fixed_crosshair;
  }
  const ScreenPoint at = crosshair_position(window, fixed, aim);
  // The glyph colour comes from the aim kind.
  const TextStyle style{crosshair_scale(window), *colour, {0, 0, 0, 0}, 0};
  draw_crosshair(text, static_cast<std::uint8_t>(kind), at.x, at.y, style);
}

}  // namespace vb
