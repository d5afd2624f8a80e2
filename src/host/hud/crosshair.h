#pragma once

#include <cstdint>
#include <optional>

#include "common/vec3.h"
#include "session/settings.h"
#include "video_api/pixel_size.h"
#include "video_api/rgba_colour.h"
#include "video_api/text_printer.h"

namespace vb {

// Queues the glyphs of crosshair kind `kind` (an r_crosshair_kind byte) around the centre
// (x, y), offsets in units of the style's scale; kind 0 and kinds above 3 queue nothing.
void draw_crosshair(TextPrinter& text, std::uint8_t kind, std::int32_t x, std::int32_t y, const TextStyle& style);

// The crosshair's colour for an aim kind of the view-target trace: green when the trace hit
// nothing (1), yellow on the level (2), red on an entity (3); none for kind 0 (nothing to aim)
// and other kinds.
std::optional<RgbaColour> crosshair_colour(std::uint8_t aim_kind);

// What the frame's view-target trace found and the view it was traced along: the eye the
// world view is drawn from (8 units behind the player's eye), its angles and field of view.
struct CrosshairAim {
  Vec3 eye{};
  float yaw = 0;
  float pitch = 0;
  float field_of_view = 0;
  Vec3 target{};
  std::uint8_t kind = 0;
};

struct ScreenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Where the aim point appears in the world view (y upward), or the window's centre when
// `fixed` is set or the point does not lie in front of the eye.
ScreenPoint crosshair_position(PixelSize window, bool fixed, const CrosshairAim& aim);

// max(1, min(width / 640, height / 480)).
std::uint32_t crosshair_scale(PixelSize window);

// The crosshair step of a frame that shows neither console nor menu: nothing for aim kind 0;
// otherwise r_crosshair_kind at the aim's place in the aim kind's colour. Reads the settings
// shared.
void draw_view_crosshair(TextPrinter& text, const SharedSettings& settings, PixelSize window, const CrosshairAim& aim);

}  // namespace vb
