/*
 * Creates and owns the SDL window with its OpenGL 3.3 core context, and keeps presentation
 * settings in step with the shared settings. open_gl_system_window sets the GL attributes, creates
 * the window and context, loads entry points through SDL's lookup and logs the driver strings. On
 * any failure it tears down what it made. Otherwise it hands both handles to GlSystemWindow
 * together with the vsync and gamma it has just applied. Each present swaps buffers, then rereads
 * r_vsync and the display gamma and reapplies only what differs from the stored applied values.
 */
#include "opengl/gl_system_window.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "opengl/gl_api.h"
#include "video_api/display_gamma.h"

namespace vb {
namespace {

void* lookup_gl_entry_point(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace

bool log_gl_configuration(ConsoleLog& log) {
  console_log_line(log, "OpenGL configuration:");
  constexpr std::pair<GLenum, const char*> kStrings[] = {
      {GL_VENDOR, "vendor"}, {GL_RENDERER, "renderer"}, {GL_VERSION, "version"}};
  for (const auto& [name, label] : kStrings) {
    const GLubyte* text = glGetString(name);
    if (text == nullptr) {
      console_log_line(log, std::string("OpenGL driver reports no ") + label + "!");
      return false;
    }
    console_log_line(log, std::string(" ") + label + ": " + reinterpret_cast<const char*>(text));
  }
  return true;
}

std::shared_ptr<GlSystemWindow> open_gl_system_window(std::shared_ptr<SharedSettings> settings, PixelSize size,
                                                      bool fullscreen, ConsoleLog& log) {
  // These attributes apply to windows and contexts created afterwards, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  const Uint32 flags = SDL_WINDOW_OPENGL | (fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN} : Uint32{0});
  // SDL takes int sizes. The clamp keeps a very large unsigned width or height from turning into a
  // negative int.
  SDL_Window* window = SDL_CreateWindow("VarnelBrakon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        static_cast<int>(std::min<std::uint32_t>(size.width, INT32_MAX)),
                                        static_cast<int>(std::min<std::uint32_t>(size.height, INT32_MAX)), flags);
  if (window == nullptr) {
    console_log_line(log, "Failed to create window!");
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    console_log_line(log, "Failed to create OpenGL context!");
    SDL_DestroyWindow(window);
    return nullptr;
  }
  // Once the context exists, every failure must delete it and then destroy the window. This lambda
  // does both and yields the null result.
  const auto give_up = [&]() -> std::shared_ptr<GlSystemWindow> {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return nullptr;
  };
  // A returned name means that entry point could not be found. An empty optional means all were
  // loaded.
  if (const std::optional<std::string_view> missing = load_gl_entry_points(lookup_gl_entry_point)) {
    console_log_line(log, "Failed to load OpenGL function " + std::string(*missing) + "!");
    return give_up();
  }
  if (!log_gl_configuration(log)) return give_up();
  const float gamma = take_display_gamma(*settings);
  apply_window_gamma(window, gamma);
  // The value applied here is also stored as applied_vsync_, so present calls SDL again only when
  // the setting changes.
  const bool vsync = settings->borrow()->r_vsync;
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  return std::make_shared<GlSystemWindow>(std::move(settings), window, context, vsync, gamma);
}

void apply_window_gamma(SDL_Window* window, float gamma) {
  std::array<Uint16, 256> ramp{};
  SDL_CalculateGammaRamp(gamma, ramp.data());
  SDL_SetWindowGammaRamp(window, ramp.data(), ramp.data(), ramp.data());
}

GlSystemWindow::GlSystemWindow(std::shared_ptr<SharedSettings> settings, SDL_Window* window, SDL_GLContext context,
                               bool vsync, float gamma)
    : settings_(std::move(settings)),
      window_(window),
      context_(context),
      applied_vsync_(vsync),
      applied_gamma_(gamma) {}

GlSystemWindow::~GlSystemWindow() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
}

void GlSystemWindow::make_current() { SDL_GL_MakeCurrent(window_, context_); }

void GlSystemWindow::present() {
  SDL_GL_SwapWindow(window_);
  const bool vsync = settings_->borrow()->r_vsync;
  // Comparing with the last applied value limits SDL calls to frames where the setting actually
  // changed. The same holds for gamma below.
  if (vsync != applied_vsync_) {
    applied_vsync_ = vsync;
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  }
  const float gamma = take_display_gamma(*settings_);
  if (gamma != applied_gamma_) {
    applied_gamma_ = gamma;
    apply_window_gamma(window_, gamma);
  }
}

RgbaImage GlSystemWindow::take_screenshot() {
  const PixelSize size = get_size();
  RgbaImage image{size.width, size.height, {}};
  // Each pixel takes four bytes. The size_t factor makes width times height multiply in 64 bits
  // rather than 32.
  image.pixels.assign(4 * std::size_t{size.width} * size.height, 0);
  glReadPixels(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  return image;
}

PixelSize GlSystemWindow::get_size() const {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  // SDL reports ints. A negative value becomes 0 instead of wrapping to a huge unsigned size.
  return PixelSize{static_cast<std::uint32_t>(std::max(width, 0)), static_cast<std::uint32_t>(std::max(height, 0))};
}

void GlSystemWindow::clear(const RgbaColour& colour) {
  // Colour bytes 0..255 become 0..1 floats; for example, 128 gives about 0.502.
  glClearColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace vb
