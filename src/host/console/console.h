#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/console_log.h"
#include "session/settings.h"
#include "video_api/picture_drawer.h"
#include "video_api/pixel_size.h"
#include "video_api/text_printer.h"

namespace vb {

struct ConsoleCommands;

// The drop-down console: one input line, one line of history, and the newest lines of the
// log above them. Created once at start-up and driven by the main loop, which opens and
// closes it (the grave key, Escape), routes keys and typed text to it while it is open,
// advances it every frame and draws it while it shows. Main thread only.
struct ConsoleState {
  std::shared_ptr<SharedSettings> settings;
  std::shared_ptr<ConsoleLog> log;
  std::uint32_t screen_width = 0;  // the window at creation; never updated
  std::uint32_t screen_height = 0;
  bool open = false;
  float clock = 0;  // seconds since creation; drives the cursor blink
  float slide = 0;  // 0 hidden .. 1 fully down
  std::string line;           // typed bytes, no terminator
  std::string previous_line;  // the last executed line
};

// Keys the console acts on (SDL scancodes).
inline constexpr std::uint32_t kConsoleReturnKey = 40;
inline constexpr std::uint32_t kConsoleBackspaceKey = 42;
inline constexpr std::uint32_t kConsoleTabKey = 43;
inline constexpr std::uint32_t kConsoleUpKey = 82;

// Closed and empty.
ConsoleState create_console_state(std::shared_ptr<SharedSettings> settings, std::shared_ptr<ConsoleLog> log,
                                  PixelSize window);

// One key-down event while the console is open: Return executes the line, Backspace removes
// its last byte, Tab completes its first word, Up brings back the previous line; other keys do
// nothing. `commands` comes back with its quit request set when the line asked to quit.
void console_handle_key(ConsoleState& console, std::uint32_t scancode, ConsoleCommands& commands);

// The bytes of one text-input event, up to its first NUL and at most 32 of them, appended to
// the input line.
void console_append_text(ConsoleState& console, std::string_view text);

// Every frame: the clock runs, and the panel slides towards open or closed at 4 per second.
void update_console(ConsoleState& console, float frame_seconds);

// Tab: lists every command and setting name that begins with the line's first word (dashes
// read as underscores) and replaces the line by their longest common prefix.
void complete_console_line(ConsoleState& console);

// The panel's lower edge in window coordinates: the upper 70% of the window when fully open.
std::int32_t console_panel_bottom(const ConsoleState& console);

// Draws the panel, queues its input line and the log's newest lines. Nothing is drawn while
// the panel is hidden (slide 0), though its picture is loaded.
void draw_console(const ConsoleState& console, PictureDrawer& pictures, TextPrinter& text);

}  // namespace vb
