#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "software/software_window.h"
#include "video_api/picture_cache.h"
#include "video_api/picture_drawer.h"

namespace vb {

// A picture ready to draw: surface pixels (0xAARRGGBB), top row first.
struct CachedPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;
  bool has_transparency = false;  // some pixel is not opaque
};

// Pictures drawn into the window surface by nearest-pixel sampling in 16.16 fixed point,
// clipped to the window, copied or blended with a global alpha.
class SoftwarePictureDrawer final : public PictureDrawer {
 public:
  SoftwarePictureDrawer(std::shared_ptr<SoftwareSystemWindow> window, std::shared_ptr<GameFilesystem> files,
                        std::shared_ptr<ConsoleLog> log);

  std::optional<PixelSize> get_picture_size(const ShortFileName& name) const override;
  void load_picture(const ShortFileName& name, const std::optional<ColourBytes>& color_key) override;
  void draw_image(const RgbaImage& image, std::int32_t x, std::int32_t y, float scale) override;
  void draw_picture_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint8_t alpha,
                          float scale) override;
  void draw_picture_region_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint32_t source_x,
                                 std::uint32_t source_y, float scale, std::uint32_t width, std::uint32_t height,
                                 std::uint8_t alpha) override;

 private:
  void blit(const CachedPicture& picture, std::int32_t x, std::int32_t y, std::uint32_t alpha, float scale);

  std::shared_ptr<SoftwareSystemWindow> window_;
  std::shared_ptr<GameFilesystem> files_;
  std::shared_ptr<ConsoleLog> log_;
  PictureCache<CachedPicture> cache_;
  CachedPicture scratch_;  // the image of draw_image, its storage kept between calls
};

}  // namespace vb
