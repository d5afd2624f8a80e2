/*
 * Works out the size the game window opens at from the settings and SDL's display queries.
 * plan_game_window reads the requested size and fullscreen flag, then checks the display index and
 * writes 0 back into the settings when it is out of range. For fullscreen it snaps the size to a
 * display mode; for a window it limits it to the display's usable bounds. Each decision is logged
 * to the console, ending with the chosen size.
 */
#include "video_api/window_sizing.h"

#include <SDL.h>

#include <string>

#include "common/number_format.h"

namespace vb {
namespace {

// Builds "<prefix>WxH."; prefix "Creating a window with size ", 800 and 600 give "Creating a
// window with size 800x600."
std::string size_line(const char* prefix, std::uint32_t width, std::uint32_t height) {
  std::string line = prefix;
  append_u32_text(line, width);
  line += 'x';
  append_u32_text(line, height);
  line += '.';
  return line;
}

}  // namespace

std::int32_t check_display_index(SharedSettings& settings, ConsoleLog& log) {
  const int count = SDL_GetNumVideoDisplays();
  // A negative count and zero both fall through to the out-of-bounds path below, so display 0 is
  // returned after the extra log line.
  if (count < 0) console_log_line(log, "Can't get number of displays!");
  if (count == 0) console_log_line(log, "Has zero displays!");
  const std::uint32_t index = settings.borrow()->r_display_index;
  // The index is compared unsigned: with 2 displays, index 1 is kept and index 5 becomes display
  // 0.
  if (count > 0 && index < static_cast<std::uint32_t>(count)) return static_cast<std::int32_t>(index);
  console_log_line(log, "Specified display index is out of bounds. Use display #0.");
  // The correction is stored so that the settings name the display that was actually used.
  settings.borrow_exclusive()->r_display_index = 0;
  return 0;
}

void choose_fullscreen_mode(PixelSize& size, std::int32_t display, ConsoleLog& log) {
  if (is_requested_window_size(size)) {
    SDL_DisplayMode wanted{};
    wanted.w = static_cast<int>(size.width);
    wanted.h = static_cast<int>(size.height);
    // Sizes beyond the int range ask for no mode SDL could have.
    if (wanted.w < 0 || wanted.h < 0) wanted.w = wanted.h = 0;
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
    console_log_line(log, size_line("Found closest display mode with resolution ", size.width, size.height));
    return;
  }
  SDL_DisplayMode desktop{};
  // The result is not checked; desktop starts zeroed, so a failed query leaves w and h at 0 and
  // the size is left as requested.
  SDL_GetDesktopDisplayMode(display, &desktop);
  if (desktop.w > 0 && desktop.h > 0) {
    size = PixelSize{static_cast<std::uint32_t>(desktop.w), static_cast<std::uint32_t>(desktop.h)};
    console_log_line(log, size_line("Use desktop display mode with resolution ", size.width, size.height));
  }
}

// With usable bounds 1920x1040 the limit is 1916x1000: a 1600x1200 request becomes 1600x1000, and
// a 0x0 request becomes 1916x1000.
void fit_window_to_usable_bounds(PixelSize& size, std::int32_t usable_width, std::int32_t usable_height) {
  // Bounds smaller than the margins would wrap to a huge window: such a side takes the
  // smallest window there is instead.
  const std::uint32_t limit_width = usable_width >= 4 ? static_cast<std::uint32_t>(usable_width) - 4u : 320u;
  const std::uint32_t limit_height = usable_height >= 40 ? static_cast<std::uint32_t>(usable_height) - 40u : 200u;
  if (is_requested_window_size(size)) {
    if (limit_width < size.width) size.width = limit_width;
    if (limit_height < size.height) size.height = limit_height;
  } else {
    size = PixelSize{limit_width, limit_height};
  }
}

void get_usable_display_bounds(PixelSize& size, std::int32_t display, ConsoleLog& log) {
  SDL_Rect rect{};
  if (SDL_GetDisplayUsableBounds(display, &rect) != 0) {
    console_log_line(log, "Failed to get display usable bounds!");
    // A failure replaces even a valid request with the smallest window.
    size = PixelSize{320, 200};
    return;
  }
  std::string line = "Usable display bounds are ";
  line += std::to_string(rect.w);
  line += 'x';
  line += std::to_string(rect.h);
  line += '.';
  console_log_line(log, std::move(line));
  fit_window_to_usable_bounds(size, rect.w, rect.h);
}

GameWindowPlan plan_game_window(SharedSettings& settings, ConsoleLog& log) {
  GameWindowPlan plan;
  {
    const auto values = settings.borrow();
    plan.size = PixelSize{values->r_screen_width, values->r_screen_height};
    plan.fullscreen = values->r_fullscreen;
  }
  const std::int32_t display = check_display_index(settings, log);
  if (plan.fullscreen) {
    choose_fullscreen_mode(plan.size, display, log);
  } else {
    get_usable_display_bounds(plan.size, display, log);
  }
  console_log_line(log, size_line("Creating a window with size ", plan.size.width, plan.size.height));
  return plan;
}

}  // namespace vb
