/*
 * Builds the software video backend on SDL. It starts SDL video and opens a window whose surface
 * must be 32-bit, with red, green and blue at the bit positions of the drawers' 0xAARRGGBB pixels.
 * That window is wrapped in one SoftwareSystemWindow that every drawer shares. Factory lambdas for
 * pictures, HUD icons, text, world rendering and video frames are handed to
 * assemble_video_backend. The world renderer is single-threaded or threaded, chosen from the
 * configured thread count, the processor count and how many tiles the window yields. If SDL video
 * cannot start or the window cannot be opened, a default-constructed backend is returned.
 */
#include "software/software_video_backend.h"

#include <SDL.h>
#include <unistd.h>

#include <string>

#include "common/number_format.h"
#include "software/screen_split.h"
#include "software/single_thread_world_renderer.h"
#include "software/software_hud_icon_drawer.h"
#include "software/software_picture_drawer.h"
#include "software/software_text_printer.h"
#include "software/software_video_frame_drawer.h"
#include "software/software_window.h"
#include "software/threaded_world_renderer.h"
#include "video_api/sdl_video_start.h"
#include "video_api/video_backend_assembly.h"
#include "video_api/window_sizing.h"

namespace vb {
namespace {

// The window, or nothing after logging why it cannot be drawn into.
SDL_Window* open_window(SharedSettings& settings, ConsoleLog& log) {
  const GameWindowPlan plan = plan_game_window(settings, log);
  // Plan sizes are clamped to the largest int because SDL_CreateWindow takes int dimensions.
  const auto width = static_cast<int>(std::min<std::uint32_t>(plan.size.width, 0x7FFFFFFF));
  const auto height = static_cast<int>(std::min<std::uint32_t>(plan.size.height, 0x7FFFFFFF));
  SDL_Window* window = SDL_CreateWindow("VarnelBrakon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        plan.fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
  if (window == nullptr) {
    console_log_line(log, "Failed to create window!");
    return nullptr;
  }
  // Each check runs only if the previous one passed. The masks require red in bits 16 to 23, green
  // in bits 8 to 15 and blue in bits 0 to 7, the layout the drawers write directly. The window is
  // destroyed on any failure, so the caller receives either a usable window or null.
  const char* failure = nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) {
    failure = "Failed to get window surface!";
  } else if (surface->format == nullptr) {
    failure = "Surface pixel format is null!";
  } else if (surface->format->BitsPerPixel != 32) {
    failure = "Unexpected surface pixel format! Expected exactly 32 bits per pixel.";
  } else if (surface->format->Rmask != 0xFF0000u || surface->format->Gmask != 0xFF00u ||
             surface->format->Bmask != 0xFFu) {
    failure = "Unexpected surface pixel format! Expected exactly BGRA8888.";
  }
  if (failure != nullptr) {
    console_log_line(log, failure);
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return window;
}

std::uint32_t online_processors(const SoftwareBackendOptions& options) {
  // A processor count given in the options overrides the count of online processors that sysconf
  // reports.
  if (options.processor_count) return *options.processor_count;
  return static_cast<std::uint32_t>(sysconf(_SC_NPROCESSORS_ONLN));
}

std::unique_ptr<WorldRenderer> create_world_renderer(const std::shared_ptr<SharedSettings>& settings,
                                                     const std::shared_ptr<SoftwareSystemWindow>& window,
                                                     const std::shared_ptr<GameDataLoader>& loader,
                                                     const std::shared_ptr<ConsoleLog>& log,
                                                     const SoftwareBackendOptions& options) {
  const std::uint32_t processors = online_processors(options);
  std::string line = "Has ";
  append_u32_text(line, processors);
  line += " available CPUs.";
  console_log_line(*log, std::move(line));
  // The setting is read once here, through borrow, to choose the thread count.
  const std::uint32_t asked = settings->borrow()->r_software_mode_num_threads;
  const std::uint32_t requested = world_drawing_thread_count(asked, processors);
  WorkerTiles tiles;
  if (requested > 1) {
    // Tiles are cut from the window's 8 x 8 blocks; a window with fewer blocks than workers
    // would leave some without pixels, so their count is lowered first.
    tiles = worker_tiles(window->get_size(), requested);
    if (tiles.workers != requested) {
      std::string lowered = "Lowered world drawing threads to ";
      append_u32_text(lowered, tiles.workers);
      lowered += " for the window's size.";
      console_log_line(*log, std::move(lowered));
    }
  }
  // A single thread is used when at most one was requested, or when the window's blocks leave at
  // most one worker. When one or fewer was requested, tiles is never computed and the first test
  // decides.
  if (requested <= 1 || tiles.workers <= 1) {
    console_log_line(*log, "Use single world drawing thread.");
    return std::make_unique<SoftwareSingleThreadWorldRenderer>(settings, window, loader, log,
                                                               load_renderer_tables(*loader));
  }
  std::string use = "Use ";
  append_u32_text(use, tiles.workers);
  use += " world drawing threads.";
  console_log_line(*log, std::move(use));
  // Both branches load their own renderer tables from the loader. The threaded renderer also
  // receives the window size and the tiles worked out above.
  RendererTables tables = load_renderer_tables(*loader);
  const PixelSize size = window->get_size();
  return std::make_unique<SoftwareThreadedWorldRenderer>(settings, window, loader, log, std::move(tables), size,
                                                         tiles.tiles);
}

}  // namespace

VideoBackend create_software_video_backend(std::shared_ptr<SharedSettings> settings,
                                           std::shared_ptr<GameDataLoader> loader, std::shared_ptr<ConsoleLog> log,
                                           const SoftwareBackendOptions& options) {
  VideoBackend backend;
  // Without SDL video or a window, the empty backend is returned and none of the makers below
  // exist.
  if (!start_sdl_video(*log)) return backend;
  SDL_Window* sdl_window = open_window(*settings, *log);
  if (sdl_window == nullptr) return backend;

  // The SDL window is handed to SoftwareSystemWindow, and every maker below captures this same
  // shared window.
  auto window = std::make_shared<SoftwareSystemWindow>(settings, sdl_window);
  VideoBackendMakers make;
  make.pictures = [&] { return std::make_unique<SoftwarePictureDrawer>(window, loader->filesystem, log); };
  make.hud_icons = [&](std::optional<RgbaImage> icons) {
    const PixelSize size = window->get_size();
    // The HUD's size and scale are taken from the window's size at the moment the drawer is made.
    const HudIconDrawerData hud{size.width, size.height, hud_scale_for_width(size.width), settings};
    return std::make_unique<SoftwareHudIconDrawer>(hud, window, icons);
  };
  make.text_printer = [&](FontGlyphs glyphs, GlyphMap glyph_map) {
    // The text printer stores the window size it receives here and uses it to turn bottom-up y
    // values into surface rows.
    return std::make_unique<SoftwareTextPrinter>(window, window->get_size(), glyphs, std::move(glyph_map));
  };
  make.world_renderer = [&] { return create_world_renderer(settings, window, loader, log, options); };
  make.video_frames = [&] { return std::make_unique<SoftwareVideoFrameDrawer>(window); };
  return assemble_video_backend(window, *loader->filesystem, *log, make);
}

}  // namespace vb
