#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/console_log.h"
#include "session/settings.h"

namespace vb {

inline constexpr std::string_view kDefaultSettingsPath = "varnel_brakon.cfg";
// Far above any real settings file (a few hundred bytes); a larger one is refused unread, as
// too big to read.
inline constexpr std::uint64_t kMaxSettingsFileSize = std::uint64_t{1} << 20;

// How reading the settings file went, which decides whether it may be written at exit: a file
// that exists but could not be read is never written over.
enum class SettingsFileState : std::uint8_t { read, missing, unreadable };

struct SettingsFileRead {
  std::shared_ptr<SharedSettings> settings;  // never null
  SettingsFileState state = SettingsFileState::missing;
};

// The defaults, with every valid line of the file applied in order. Never fails: what cannot
// be read is logged and leaves the defaults.
SettingsFileRead read_settings_file(std::string_view path, ConsoleLog& log);

// Writes all settings over the file, through a temporary sibling renamed into place, so a
// failed write leaves the former file whole. A file that start-up could not read is left as
// it is, with a log line saying so. Failures are logged, never returned.
void write_settings_file(const Settings& settings, std::string_view path, SettingsFileState state, ConsoleLog& log);

// Applies the lines of a settings file's text: key and value(s) per line, unknown keys and
// bad values ignored line by line.
void apply_settings_text(Settings& settings, std::string_view text);

// The file as written: one "name value" line per setting, in the order of the name table.
std::string settings_file_text(const Settings& settings);

}  // namespace vb
