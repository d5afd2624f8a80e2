/*
 * Decides the game window's size from the settings before any window exists. plan_game_window
 * first checks the display index, then takes a full-screen mode from SDL or fits a windowed size
 * to the display's usable area, logging each choice. Only check_display_index writes back to the
 * settings.
 */
#include "host/video/window_sizing.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "common/number_format.h"

namespace vb {
namespace {

constexpr PixelSize kSmallestRequest{320, 200};

bool is_size_request(const PixelSize& size) {
  return size.width >= kSmallestRequest.width && size.height >= kSmallestRequest.height;
}

std::string size_text(std::uint32_t width, std::uint32_t height) {
  std::string text;
  append_u32_text(text, width);
  text += 'x';
  append_u32_text(text, height);
  return text;
}

// Negates in unsigned arithmetic, so INT_MIN prints as -2147483648 without signed overflow.
std::string signed_text(int value) {
  std::string text;
  if (value < 0) text += '-';
  append_u32_text(text, value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value));
  return text;
}

}  // namespace

std::int32_t check_display_index(SharedSettings& settings, ConsoleLog& log) {
  const int count = SDL_GetNumVideoDisplays();
  // Both failures fall through to the out-of-bounds line below and reset the setting to 0.
  if (count < 0) console_log_line(log, "Can't get number of displays!");
  if (count == 0) console_log_line(log, "Has zero displays!");
  const std::uint32_t index = settings.borrow()->r_display_index;
  if (count > 0 && index < static_cast<std::uint32_t>(count)) return static_cast<std::int32_t>(index);
  console_log_line(log, "Specified display index is out of bounds. Use display #0.");
  // The read borrow above ended with its own statement, so this exclusive borrow does not overlap
  // it.
  settings.borrow_exclusive()->r_display_index = 0;
  return 0;
}

void choose_fullscreen_mode(PixelSize& size, std::int32_t display, ConsoleLog& log) {
  if (is_size_request(size)) {
    SDL_DisplayMode wanted{};
    // SDL takes int sizes, so any request above INT32_MAX is held there before the cast.
    wanted.w = static_cast<int>(std::min<std::uint32_t>(size.width, INT32_MAX));
    wanted.h = static_cast<int>(std::min<std::uint32_t>(size.height, INT32_MAX));
    SDL_DisplayMode closest{};
    if (SDL_GetClosestDisplayMode(display, &wanted, &closest) == nullptr) {
      console_log_line(log, "Failed to find closest video mode!");
      return;
    }
    if (closest.w <= 0 || closest.h <= 0) {
      console_log_line(log, "Closest video mode has zero size!");
      return;
    }
    size = PixelSize{static_cast<std::uint32_t>(closest.w), static_cast<std::uint32_t>(closest.h)};
    console_log_line(log, "Found closest display mode with resolution " + size_text(size.width, size.height) + ".");
    return;
  }
  SDL_DisplayMode desktop{};
  // A failing call leaves desktop zeroed, so the request stays and nothing is logged.
  SDL_GetDesktopDisplayMode(display, &desktop);
  if (desktop.w > 0 && desktop.h > 0) {
    size = PixelSize{static_cast<std::uint32_t>(desktop.w), static_cast<std::uint32_t>(desktop.h)};
    console_log_line(log, "Use desktop display mode with resolution " + size_text(size.width, size.height) + ".");
  }
}

void get_usable_display_bounds(PixelSize& size, std::int32_t display, ConsoleLog& log) {
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(display, &bounds) != 0) {
    console_log_line(log, "Failed to get display usable bounds!");
    size = kSmallestRequest;
    return;
  }
  console_log_line(log, "Usable display bounds are " + signed_text(bounds.w) + "x" + signed_text(bounds.h) + ".");
  // Signed, and never below the smallest request: bounds smaller than the margins must not
  // wrap around to a huge window.
  const auto limit_width =
      static_cast<std::uint32_t>(std::max<std::int64_t>(std::int64_t{bounds.w} - 4, kSmallestRequest.width));
  // The margins are 4 pixels across and 40 down; bounds of 300 x 200 still give a 320 x 200 limit.
  const auto limit_height =
      static_cast<std::uint32_t>(std::max<std::int64_t>(std::int64_t{bounds.h} - 40, kSmallestRequest.height));
  // Bounds of 1920 x 1040 give a limit of 1916 x 1000. A 2560 x 1440 request is cut to that limit,
  // 800 x 600 stays, and 0 x 0 takes the limit whole.
  if (is_size_request(size)) {
    if (limit_width < size.width) size.width = limit_width;
    if (limit_height < size.height) size.height = limit_height;
  } else {
    size = PixelSize{limit_width, limit_height};
  }
}

GameWindowPlan plan_game_window(SharedSettings& settings, ConsoleLog& log) {
  GameWindowPlan plan;
  bool fullscreen = false;
  {
    // Scoped so the read borrow ends before check_display_index may take an exclusive one.
    auto read = settings.borrow();
    plan.size = PixelSize{read->r_screen_width, read->r_screen_height};
    fullscreen = read->r_fullscreen;
  }
  const std::int32_t display = check_display_index(settings, log);
  plan.fullscreen = fullscreen;
  // Full-screen treats the request as a mode query; a window is clipped to the usable area
  // instead.
  if (fullscreen) {
    choose_fullscreen_mode(plan.size, display, log);
  } else {
    get_usable_display_bounds(plan.size, display, log);
  }
  console_log_line(log, "Creating a window with size " + size_text(plan.size.width, plan.size.height) + ".");
  return plan;
}

}  // namespace vb
