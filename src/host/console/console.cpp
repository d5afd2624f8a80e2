/*
 * Runs the drop-down console: text entry, key handling, Tab completion, the slide animation and
 * drawing. Keys and text edit ConsoleState::line. Return hands the line to execute_console_line in
 * console_commands. update_console advances clock and slide each frame. draw_console reads the
 * slide, the line and the shared ConsoleLog to queue the panel picture and text.
 */
#include "host/console/console.h"

#include <algorithm>
#include <array>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "common/text_scan.h"
#include "host/console/console_commands.h"
#include "session/settings_name_table.h"

namespace vb {

namespace {

constexpr char kShellPicture[] = "SHELL.BMP";
constexpr std::uint32_t kDefaultShellWidth = 320;
constexpr std::uint32_t kDefaultShellHeight = 200;
constexpr std::size_t kMaxTextInputBytes = 32;
constexpr std::size_t kInputTextBuffer = 4096;
constexpr std::int32_t kTextX = 4;
constexpr std::int32_t kLineSpacing = 16;

constexpr TextStyle kInputStyle{2, {230, 230, 140, 255}, {100, 50, 0, 0}, 1};
constexpr TextStyle kHistoryStyle{2, {150, 200, 150, 255}, {100, 50, 0, 0}, 1};

// The line's first word as commands are matched; empty when the line has no word.
std::string first_word(std::string_view line) {
  // Only the first token counts, so completing "map 3" works on "map" and the rest of the line is
  // lost when the line is replaced.
  const std::optional<std::string_view> word = next_text_token(line);
  return console_word(word.value_or(std::string_view()));
}

}  // namespace

ConsoleState create_console_state(std::shared_ptr<SharedSettings> settings, std::shared_ptr<ConsoleLog> log,
                                  PixelSize window) {
  ConsoleState console;
  console.settings = std::move(settings);
  console.log = std::move(log);
  console.screen_width = window.width;
  console.screen_height = window.height;
  return console;
}

void console_handle_key(ConsoleState& console, std::uint32_t scancode, ConsoleCommands& commands) {
  switch (scancode) {
    case kConsoleReturnKey:
      execute_console_line(console, commands);
      break;
    case kConsoleBackspaceKey:
      // One byte, not one character: a character of several UTF-8 bytes loses its last.
      if (!console.line.empty()) console.line.pop_back();
      break;
    case kConsoleTabKey:
      complete_console_line(console);
      break;
    case kConsoleUpKey:
      console.line = console.previous_line;
      break;
    default:
      break;
  }
}

void console_append_text(ConsoleState& console, std::string_view text) {
  // find gives npos when there is no NUL, so min then picks 32. For example, "ab\0c" appends "ab",
  // and a 40-byte text appends its first 32 bytes.
  text = text.substr(0, std::min(text.find('\0'), kMaxTextInputBytes));
  console.line.append(text);
}

void update_console(ConsoleState& console, float frame_seconds) {
  // The clock runs whether the panel is open or not, so the cursor blink keeps its phase.
  console.clock += frame_seconds;
  if (console.open) {
    // At 4 per second, a full slide takes 0.25 s whatever the frame rate. The clamps keep slide
    // within 0..1.
    console.slide = std::min(console.slide + 4.0f * frame_seconds, 1.0f);
  } else {
    console.slide = std::max(console.slide - 4.0f * frame_seconds, 0.0f);
  }
}

void complete_console_line(ConsoleState& console) {
  // Dashes in the typed word are already underscores here. An empty word matches every name,
  // because starts_with("") is always true.
  const std::string word = first_word(console.line);
  std::vector<std::string_view> candidates;
  const auto consider = [&](std::string_view name) {
    if (name.starts_with(word)) candidates.push_back(name);
  };
  for (std::string_view name : kConsoleCommandNames) consider(name);
  for (const SettingEntry& entry : settings_name_table()) consider(entry.name);
  if (candidates.empty()) return;

  // Every match is logged, followed by a 32-dash separator, before the line is rewritten.
  for (std::string_view name : candidates) console_log_line(*console.log, std::string(" ").append(name));
  console_log_line(*console.log, std::string(32, '-'));
  std::string completion = word;
  // The index starts at the word's length, because every candidate already shares that prefix. For
  // example, "inv" matches invisibility and invulnerability, which differ at index 3, so the line
  // stays "inv".
  for (std::size_t at = word.size();; ++at) {
    const auto ends_or_differs = [&](std::string_view name) {
      // The front candidate ending also stops the loop, so the completion never runs past the
      // shortest name.
      return at >= name.size() || name[at] != candidates.front()[at];
    };
    if (std::any_of(candidates.begin(), candidates.end(), ends_or_differs)) break;
    completion += candidates.front()[at];
  }
  console.line = std::move(completion);
}

std::int32_t console_panel_bottom(const ConsoleState& console) {
  // f32_trunc drops the fraction. With a height of 600, slide 1 gives 180 and slide 0 gives 600.
  return saturating_f32_to_i32(
      f32_trunc(static_cast<float>(console.screen_height) * (1.0f - 0.7f * console.slide)));
}

void draw_console(const ConsoleState& console, PictureDrawer& pictures, TextPrinter& text) {
  const ShortFileName shell = copy_upper_file_name(kShellPicture);
  // The picture is loaded before the slide check, so it is ready on the first frame the panel
  // shows.
  pictures.load_picture(shell, std::nullopt);
  if (!(console.slide > 0)) return;
  const std::int32_t bottom = console_panel_bottom(console);

  // The picture twice, one copy above the other (regions wrap), across the window's width.
  std::uint32_t width = kDefaultShellWidth;
  // The height is doubled because the region drawn spans two stacked copies of the picture.
  std::uint32_t height = 2 * kDefaultShellHeight;
  if (const std::optional<PixelSize> size = pictures.get_picture_size(shell)) {
    width = size->width;
    height = 2 * size->height;
  }
  // A zero width would make the scale a division by zero, so the picture is not drawn in that
  // case.
  if (width != 0) {
    const float scale = static_cast<float>(console.screen_width) / static_cast<float>(width);
    pictures.draw_picture_region(shell, 0, bottom, 0, 0, scale, width, height);
  }

  // Truncating clock × 4 and taking its parity toggles the cursor every 0.25 s. For example, clock
  // 0.3 gives 1, so the cursor is on.
  const bool cursor_on = saturating_f32_to_i32(f32_trunc(console.clock * 4.0f)) % 2 != 0;
  const char cursor = cursor_on ? '_' : ' ';
  // Built on the stack each frame; only an input line of some 4 KB needs the heap.
  if (console.line.size() + 2 <= kInputTextBuffer) {
    std::array<char, kInputTextBuffer> buffer;
    buffer[0] = ':';
    std::copy(console.line.begin(), console.line.end(), buffer.begin() + 1);
    buffer[console.line.size() + 1] = cursor;
    text.queue_text(kTextX, bottom, std::string_view(buffer.data(), console.line.size() + 2), kInputStyle);
  } else {
    text.queue_text(kTextX, bottom, ":" + console.line + cursor, kInputStyle);
  }

  const ConsoleLog& log = *console.log;
  // The count is the number of lines ever logged, capped at kKeptLines, so a new log shows only
  // what it has.
  const std::uint64_t visible = std::min<std::uint64_t>(log.next_line - log.first_line, ConsoleLog::kKeptLines);
  // i starts at 1, so the newest line (next_line − 1) sits one spacing below bottom and older
  // lines go further down.
  for (std::uint64_t i = 1; i <= visible; ++i) {
    const std::int32_t y = bottom + kLineSpacing * static_cast<std::int32_t>(i);
    text.queue_text(kTextX, y, log.line(log.next_line - i), kHistoryStyle);
  }
}

}  // namespace vb
