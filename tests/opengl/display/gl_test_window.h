#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "game_files/bmp_writer.h"
#include "game_files/game_directory_builder.h"
#include "opengl/gl_system_window.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"

namespace vb::test {

// SDL's video subsystem for a GL test: the display the environment names (Xvfb in CI), or
// SDL's offscreen driver (EGL) when there is none; Mesa's software renderer unless the
// environment chose another. The GL library stays loaded for the whole process, so that no
// driver is unloaded while the leak checker still needs its symbols. False when no video
// driver can be started.
inline bool start_gl_test_video() {
  static const bool started = [] {
    const bool has_display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && !has_display) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    return SDL_GL_LoadLibrary(nullptr) == 0;
  }();
  return started;
}

// A GL window of exactly `size` with its context current, or nothing when none can be opened.
inline std::shared_ptr<GlSystemWindow> open_gl_test_window(PixelSize size,
                                                           std::shared_ptr<SharedSettings> settings = nullptr) {
  if (!start_gl_test_video()) return nullptr;
  if (!settings) settings = std::make_shared<SharedSettings>();
  ConsoleLog log;
  CapturedStdout quiet;
  return open_gl_system_window(std::move(settings), size, false, log);
}

#define VB_OPEN_GL_TEST_WINDOW(variable, ...)                                                    \
  std::shared_ptr<::vb::GlSystemWindow> variable = ::vb::test::open_gl_test_window(__VA_ARGS__); \
  if (!variable) GTEST_SKIP() << "no OpenGL 3.3 window can be opened here"

using Rgba = std::array<std::uint8_t, 4>;

// The pixel at (x, y) of a screenshot, y counted from the bottom row.
inline Rgba pixel_at(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = image.pixels.data() + 4 * (std::size_t{y} * image.width + x);
  return Rgba{p[0], p[1], p[2], p[3]};
}

inline Rgba rgb_of(const Rgba& pixel) { return Rgba{pixel[0], pixel[1], pixel[2], 0}; }

// Colours as rgb_of gives them.
inline constexpr Rgba kBlack{0, 0, 0, 0};
inline constexpr Rgba kWhite{255, 255, 255, 0};
inline constexpr Rgba kRed{255, 0, 0, 0};
inline constexpr Rgba kGreen{0, 255, 0, 0};
inline constexpr Rgba kBlue{0, 0, 255, 0};
inline constexpr Rgba kYellow{255, 255, 0, 0};

inline std::string_view as_text(const Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Pixels of one colour, bottom row first.
inline Bytes solid_pixels(std::uint32_t width, std::uint32_t height, Rgba colour) {
  Bytes pixels;
  pixels.reserve(4 * std::size_t{width} * height);
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
    pixels.insert(pixels.end(), colour.begin(), colour.end());
  return pixels;
}

// A 64 x 64 BMP, quadrants counted from the bottom-left: red, green (right), blue (top),
// yellow (top right); its bottom-left pixel is white.
inline Bytes quadrant_picture() {
  Bytes pixels;
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      Rgba colour = y < 32 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlue : kYellow);
      if (x == 0 && y == 0) colour = kWhite;
      pixels.insert(pixels.end(), {colour[0], colour[1], colour[2], 255});
    }
  }
  return rgba_bmp_file(64, 64, pixels);
}

// A loader over the synthetic game directory, its lines kept off the test's output.
struct TestGameData {
  std::shared_ptr<ConsoleLog> log = std::make_shared<ConsoleLog>();
  std::shared_ptr<GameDataLoader> loader;

  explicit TestGameData(const GameDirectoryBuilder& game)
      : loader(create_game_data_loader(std::make_shared<GameFilesystem>(open_quiet_filesystem(game)), log)) {}
};

}  // namespace vb::test

namespace vb::test {

// A window that takes its screenshot at each present, just before the buffers are swapped
// (what a present shows cannot be read back afterwards).
class ScreenshotAtPresent final : public SystemWindow {
 public:
  explicit ScreenshotAtPresent(WindowHandle inner) : inner_(std::move(inner)) {}

  void present() override {
    shot = inner_->take_screenshot();
    ++presents;
    inner_->present();
  }
  RgbaImage take_screenshot() override { return inner_->take_screenshot(); }
  PixelSize get_size() const override { return inner_->get_size(); }
  void clear(const RgbaColour& colour) override { inner_->clear(colour); }

  RgbaImage shot;
  int presents = 0;

 private:
  WindowHandle inner_;
};

// Whether two colours differ by at most `tolerance` in each of R, G and B.
inline bool near_rgb(const Rgba& a, const Rgba& b, int tolerance = 1) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(int{a[i]} - int{b[i]}) > tolerance) return false;
  }
  return true;
}

}  // namespace vb::test
