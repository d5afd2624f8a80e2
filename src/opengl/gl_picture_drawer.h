#pragma once

#include <memory>

#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "opengl/gl_handles.h"
#include "opengl/gl_program.h"
#include "video_api/picture_cache.h"
#include "video_api/picture_drawer.h"

namespace vb {

// One picture of the cache.
struct GlCachedPicture {
  GlTexture texture;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// BMP pictures of the game data as GL textures, cached by name for the drawer's life, and
// caller images uploaded on every draw. Each draw is one textured quad blended with straight
// alpha; texture coordinates repeat, so a region larger than the picture tiles it. Needs the
// window's GL context current; main thread only.
class GlPictureDrawer final : public PictureDrawer {
 public:
  // `nearest`: r_gui_texture_nearest_filter at creation; `window`: the drawable size.
  GlPictureDrawer(std::shared_ptr<GameFilesystem> files, std::shared_ptr<ConsoleLog> log, bool nearest,
                  PixelSize window);
  GlPictureDrawer(const GlPictureDrawer&) = delete;
  GlPictureDrawer& operator=(const GlPictureDrawer&) = delete;
  ~GlPictureDrawer() override;

  std::optional<PixelSize> get_picture_size(const ShortFileName& name) const override;
  void load_picture(const ShortFileName& name, const std::optional<ColourBytes>& color_key) override;
  void draw_image(const RgbaImage& image, std::int32_t x, std::int32_t y, float scale) override;
  void draw_picture_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint8_t alpha,
                          float scale) override;
  void draw_picture_region_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint32_t source_x,
                                 std::uint32_t source_y, float scale, std::uint32_t width, std::uint32_t height,
                                 std::uint8_t alpha) override;

 private:
  struct QuadPlacement {
    float scale_x, scale_y, offset_x, offset_y;
    float tc_scale_x, tc_scale_y, tc_offset_x, tc_offset_y;
    float alpha;
  };
  void draw_quad(const QuadPlacement& placement);

  std::shared_ptr<GameFilesystem> files_;
  std::shared_ptr<ConsoleLog> log_;
  bool nearest_;
  PixelSize window_;
  GLuint vertex_array_ = 0;
  GlProgram program_;
  PictureCache<GlCachedPicture> cache_;
  GlTexture scratch_texture_;
};

}  // namespace vb
