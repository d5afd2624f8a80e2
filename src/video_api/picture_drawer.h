#pragma once

#include <cstdint>
#include <optional>

#include "common/short_file_name.h"
#include "data/colour_bytes.h"
#include "data/rgba_image.h"
#include "video_api/pixel_size.h"

namespace vb {

// BMP pictures of the game data, cached by name for the whole run, and caller-owned images.
// Pictures appear at the moment they are drawn; positions are the lower-left corner and may be
// negative (what lies outside the window is clipped). A picture, image or region of no pixels,
// and a scale that is 0, negative or not finite, draw nothing.
class PictureDrawer {
 public:
  virtual ~PictureDrawer() = default;

  // Absent when the name was never loaded or its load failed.
  virtual std::optional<PixelSize> get_picture_size(const ShortFileName& name) const = 0;
  // Nothing happens for a name already tried, loaded or failed. With a colour key, pixels of
  // exactly that R, G, B become fully transparent.
  virtual void load_picture(const ShortFileName& name, const std::optional<ColourBytes>& color_key) = 0;
  // Not cached; callers pass opaque images.
  virtual void draw_image(const RgbaImage& image, std::int32_t x, std::int32_t y, float scale) = 0;
  virtual void draw_picture(const ShortFileName& name, std::int32_t x, std::int32_t y, float scale) {
    draw_picture_alpha(name, x, y, 255, scale);
  }
  // Nothing when the picture is not loaded.
  virtual void draw_picture_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint8_t alpha,
                                  float scale) = 0;
  virtual void draw_picture_region(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint32_t source_x,
                                   std::uint32_t source_y, float scale, std::uint32_t width, std::uint32_t height) {
    draw_picture_region_alpha(name, x, y, source_x, source_y, scale, width, height, 255);
  }
  // The width x height part whose lower-left corner is (source_x, source_y) in picture pixels;
  // picture coordinates wrap around, so a larger part tiles the picture.
  virtual void draw_picture_region_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y,
                                         std::uint32_t source_x, std::uint32_t source_y, float scale,
                                         std::uint32_t width, std::uint32_t height, std::uint8_t alpha) = 0;
};

}  // namespace vb
