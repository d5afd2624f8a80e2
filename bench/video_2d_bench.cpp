// The 2D cost of a frame on the video back ends, in a 1920x1080 full-screen window: a console
// full of text (scale 2, 67 lines of 137 characters) and a full HUD (64 icon and digit cells),
// each queued, flushed and presented once per iteration; "fps" is frames per second. The
// OpenGL back end needs a display (run under xvfb-run -s "-screen 0 1920x1080x24") and draws
// with whatever OpenGL the display offers (Mesa's software renderer under Xvfb); vsync is off.
// The software back end draws the same into its window surface.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_data_loader.h"
#include "game_files/bmp_writer.h"
#include "game_files/game_directory_builder.h"
#include "opengl/gl_video_backend.h"
#include "software/software_video_backend.h"
#include "support/game_filesystem_setup.h"
#include "video_api/video_backend.h"

namespace vb {
namespace {

constexpr std::uint32_t kWidth = 1920;
constexpr std::uint32_t kHeight = 1080;
constexpr std::uint32_t kTextScale = 2;
constexpr std::uint32_t kGlyphCount = 95;  // the printable ASCII characters

using BackendConstructor = std::function<VideoBackend(std::shared_ptr<SharedSettings>,
                                                      std::shared_ptr<GameDataLoader>, std::shared_ptr<ConsoleLog>)>;

std::string_view as_text(const Bytes& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// The font (a different 7-row pattern per glyph, 6 pixels wide plus a gap) and a status-bar
// picture of soft colours.
struct BenchGame {
  test::GameDirectoryBuilder directory;
  std::shared_ptr<ConsoleLog> log = std::make_shared<ConsoleLog>();
  std::shared_ptr<GameDataLoader> loader;

  BenchGame() {
    Bytes glyphs;
    for (std::uint32_t g = 0; g < kGlyphCount; ++g) {
      for (std::uint32_t row = 0; row < 7; ++row) {
        glyphs.push_back(static_cast<std::uint8_t>((g * 37 + row * 11) & 0xFC));
      }
      glyphs.push_back(7);
    }
    Bytes table(256, 0);
    for (std::uint32_t g = 0; g < kGlyphCount; ++g) table[32 + g] = static_cast<std::uint8_t>(g);
    Bytes panel;
    for (std::uint32_t y = 0; y < 256; ++y) {
      for (std::uint32_t x = 0; x < 256; ++x) {
        panel.insert(panel.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                   static_cast<std::uint8_t>(x ^ y), 255});
      }
    }
    directory.loose("ZFONT.DAT", as_text(glyphs));
    directory.loose("ZFONT.TAB", as_text(table));
    directory.loose("PANEL.BMP", as_text(test::rgba_bmp_file(256, 256, panel)));
    loader = create_game_data_loader(std::make_shared<GameFilesystem>(test::open_quiet_filesystem(directory)), log);
  }
};

BenchGame& bench_game() {
  static BenchGame game;
  return game;
}

std::shared_ptr<SharedSettings> bench_settings() {
  auto settings = std::make_shared<SharedSettings>();
  auto write = settings->borrow_exclusive();
  write->r_fullscreen = true;
  write->r_screen_width = kWidth;
  write->r_screen_height = kHeight;
  write->r_vsync = false;
  return settings;
}

std::string console_line(std::uint32_t line) {
  std::string text;
  for (std::uint32_t column = 0; column < kWidth / (7 * kTextScale); ++column) {
    text += static_cast<char>(33 + (line * 7 + column) % 94);
  }
  return text;
}

void draw_console(VideoBackend& backend) {
  static const TextStyle style{kTextScale, {220, 220, 220, 255}, {0, 0, 0, 160}, 0};
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> all;
    for (std::uint32_t line = 0; line < kHeight / (8 * kTextScale); ++line) all.push_back(console_line(line));
    return all;
  }();
  for (std::uint32_t line = 0; line < lines.size(); ++line) {
    const auto y = static_cast<std::int32_t>(kHeight - (line + 1) * 8 * kTextScale);
    backend.text_printer->queue_text(0, y, lines[line], style);
  }
  backend.text_printer->flush();
}

void draw_hud(VideoBackend& backend) {
  const std::uint32_t scale = hud_scale_for_width(kWidth);
  for (std::uint32_t cell = 0; cell < 32; ++cell) {
    const auto x = static_cast<std::int32_t>(cell * kHudIconCell * scale);
    backend.hud_icons->queue_icon(x, 0, cell);
    backend.hud_icons->queue_digit(x, static_cast<std::int32_t>(kHudIconCell * scale), cell % 16, cell % 2 == 0);
  }
  backend.hud_icons->flush();
}

void run(benchmark::State& state, const BackendConstructor& create, void (*draw)(VideoBackend&)) {
  BenchGame& game = bench_game();
  VideoBackend backend = create(bench_settings(), game.loader, game.log);
  if (!backend.valid) {
    state.SkipWithError("the back end cannot be created here");
    return;
  }
  const PixelSize size = backend.window->get_size();
  if (size.width != kWidth || size.height != kHeight) {
    state.SkipWithError("the window is not 1920x1080 (run under xvfb-run -s \"-screen 0 1920x1080x24\")");
    return;
  }
  for (auto _ : state) {
    backend.window->clear(RgbaColour{20, 30, 40, 255});
    draw(backend);
    backend.window->present();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  destroy_video_backend(backend);
}

void register_benchmarks() {
  const std::pair<const char*, BackendConstructor> backends[] = {
      {"opengl", create_gl_video_backend},
      {"software",
       [](std::shared_ptr<SharedSettings> settings, std::shared_ptr<GameDataLoader> loader,
          std::shared_ptr<ConsoleLog> log) { return create_software_video_backend(settings, loader, log); }},
  };
  for (const auto& backend : backends) {
    const std::string name = backend.first;
    const BackendConstructor create = backend.second;
    benchmark::RegisterBenchmark(("console/" + name).c_str(),
                                 [create](benchmark::State& s) { run(s, create, draw_console); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("hud/" + name).c_str(),
                                 [create](benchmark::State& s) { run(s, create, draw_hud); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

const int registered = (register_benchmarks(), 0);

}  // namespace
}  // namespace vb
