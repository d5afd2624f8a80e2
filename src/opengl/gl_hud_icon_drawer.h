#pragma once

#include <array>
#include <optional>

#include "data/rgba_image.h"
#include "opengl/gl_handles.h"
#include "opengl/gl_program.h"
#include "video_api/hud_icon_drawer.h"
#include "video_api/pixel_size.h"

namespace vb {

// One corner of a HUD quad: clip-space position and texture coordinates.
struct HudVertex {
  float x = 0;
  float y = 0;
  float u = 0;
  float v = 0;
};
static_assert(sizeof(HudVertex) == 16);

inline constexpr std::uint32_t kGlHudQuadLimit = 64;

// The four corners of one icon or digit cell, in the order of a quad of the shared quad
// index list: left-bottom, right-bottom, right-top, left-top.
using HudQuad = std::array<HudVertex, 4>;

// Icon 0..63: column icon mod 8 and row icon div 8 of the picture's 8 x 8 grid, rows from the
// top; 32 x scale pixels square with its lower-left corner at (x, y).
HudQuad hud_icon_quad(std::int32_t x, std::int32_t y, std::uint32_t icon, std::uint32_t scale, PixelSize window);
// Digit cell 0..15 of the picture's top eighth, or of its bottom eighth (the red copy) with
// `second_set`; 16 x scale wide and 32 x scale high.
HudQuad hud_digit_quad(std::int32_t x, std::int32_t y, std::uint32_t cell, bool second_set, std::uint32_t scale,
                       PixelSize window);

// The status bar's icons and digits, cut from the HUD picture in one texture and drawn by one
// indexed draw per flush with premultiplied alpha; at most 64 cells per flush, later ones are
// ignored. Needs the window's GL context current; main thread only.
class GlHudIconDrawer final : public HudIconDrawer {
 public:
  // `image`: the picture of load_hud_icons_image, any size; without one the texture has no
  // image. `nearest`: r_hud_texture_nearest_filter at creation.
  GlHudIconDrawer(const HudIconDrawerData& data, std::optional<RgbaImage> image, bool nearest);
  GlHudIconDrawer(const GlHudIconDrawer&) = delete;
  GlHudIconDrawer& operator=(const GlHudIconDrawer&) = delete;
  ~GlHudIconDrawer() override;

  void queue_icon(std::int32_t x, std::int32_t y, std::uint32_t icon) override;
  void queue_digit(std::int32_t x, std::int32_t y, std::uint32_t digit, bool flag) override;
  void flush() override;

  std::uint32_t queued() const { return queued_; }

 private:
  void queue(const HudQuad& quad);

  GlProgram program_;
  GLuint vertex_array_ = 0;
  GlBuffer vertex_buffer_;
  GlBuffer index_buffer_;
  GlTexture texture_;
  std::array<HudQuad, kGlHudQuadLimit> queue_{};
  std::uint32_t queued_ = 0;
};

}  // namespace vb
