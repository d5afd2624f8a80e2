#pragma once

#include <memory>
#include <optional>
#include <span>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "opengl/gl_handles.h"
#include "opengl/gl_program.h"
#include "session/settings.h"
#include "video_api/pixel_size.h"
#include "video_api/world_renderer.h"

namespace vb {

// An off-screen image the world is drawn into before a filter draws it into the window: an
// RGBA8 colour texture and a 24-bit depth, 8-bit stencil texture of one size in a framebuffer.
struct GlOffscreenTarget {
  GLuint framebuffer = 0;
  GlTexture color_texture;
  GlTexture depth_texture;
  PixelSize size;
};

// The target with `filter` on its colour texture (the depth texture is always nearest), or
// nothing, its objects deleted again, when the driver finds the framebuffer incomplete (for
// example a size beyond the largest texture).
std::optional<GlOffscreenTarget> create_gl_offscreen_target(PixelSize size, GLint color_filter);
void delete_gl_offscreen_target(GlOffscreenTarget& target);

// A world renderer that draws its inner renderer into an off-screen target, then fills the
// window with one full-screen triangle whose program filters that image. The statistics are
// the inner renderer's.
class GlFilteredWorldRenderer : public WorldRenderer {
 public:
  GlFilteredWorldRenderer(const GlFilteredWorldRenderer&) = delete;
  GlFilteredWorldRenderer& operator=(const GlFilteredWorldRenderer&) = delete;
  ~GlFilteredWorldRenderer() override;

  // The map goes to the inner renderer as it is.
  void load_map(std::shared_ptr<const MapDrawingData> map, std::span<const LevelModelEntry> level_models) override;
  FrameStatistics draw(const FrameDescription& frame) override;
  // The inner renderer asks it; a frame it gives up is not filtered either.
  void set_draw_stop(DrawStop stop) override { inner_->set_draw_stop(std::move(stop)); }

  const WorldRenderer& inner() const { return *inner_; }

 protected:
  GlFilteredWorldRenderer(PixelSize window_size, const char* fragment_source, GlOffscreenTarget target,
                          std::unique_ptr<WorldRenderer> inner);

 private:
  PixelSize window_size_;
  GlProgram program_;
  GLuint vertex_array_ = 0;
  GlOffscreenTarget target_;
  std::unique_ptr<WorldRenderer> inner_;
};

// Edge-directed blur over a target of the window's size with a linear colour texture.
class GlFxaaWorldRenderer final : public GlFilteredWorldRenderer {
 public:
  GlFxaaWorldRenderer(PixelSize window_size, GlOffscreenTarget target, std::unique_ptr<WorldRenderer> inner);
};

// Each window pixel the mean of a 2 x 2 block of a target twice the window's width and height.
class GlSsaaWorldRenderer final : public GlFilteredWorldRenderer {
 public:
  GlSsaaWorldRenderer(PixelSize window_size, GlOffscreenTarget target, std::unique_ptr<WorldRenderer> inner);
};

// The world renderer that r_antialiasing_method asks for, for a window of that drawable size:
// FXAA (2) and SSAA (1) wrap a GlWorldRenderer; any other value gives the plain renderer. A
// wrapper whose framebuffer is incomplete is replaced by the plain renderer, with one log line.
std::unique_ptr<WorldRenderer> create_gl_window_world_renderer(std::shared_ptr<SharedSettings> settings,
                                                               std::shared_ptr<GameDataLoader> game_data,
                                                               std::shared_ptr<ConsoleLog> console_log,
                                                               std::uint32_t anisotropy_limit, PixelSize window_size);

}  // namespace vb
