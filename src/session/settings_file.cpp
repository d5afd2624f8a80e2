/*
 * Loads settings from a text file at start-up and writes them back, one name and value per line.
 * Reading starts from the defaults and applies each line through the name table. The outcome of
 * the read is passed to the writer, which will not overwrite a file that existed but could not be
 * read.
 */
#include "session/settings_file.h"

#include <optional>
#include <span>

#include "common/file_io.h"
#include "common/io_error.h"
#include "common/text_scan.h"
#include "session/settings_name_table.h"

namespace vb {

namespace {

std::string quoted(std::string_view path) {
  std::string text = "\"";
  text.append(path);
  text += '"';
  return text;
}

void log_failure(ConsoleLog& log, std::string_view verb, std::string_view path, IoErrorKind error) {
  std::string line = "Failed to ";
  line.append(verb);
  line += " settings file ";
  line += quoted(path);
  line += "! Error: ";
  line.append(io_error_name(error));
  console_log_line(log, std::move(line));
}

}  // namespace

void apply_settings_text(Settings& settings, std::string_view text) {
  while (const std::optional<std::string_view> line = next_text_line(text)) {
    std::string_view rest = *line;
    const std::optional<std::string_view> key = next_text_token(rest);
    // Blank lines have no key token and are skipped, as are keys not in the table and lines
    // without a value.
    if (!key) continue;
    const SettingEntry* entry = find_setting(*key);
    if (entry == nullptr) continue;
    // A failed store is ignored and leaves the earlier value. A key repeated on a later line
    // overrides the earlier one.
    if (const std::optional<std::string> value = take_setting_value_text(*entry, rest)) {
      (void)store_setting_text(settings, *entry, *value);
    }
  }
}

std::string settings_file_text(const Settings& settings) {
  std::string text;
  for (const SettingEntry& entry : settings_name_table()) {
    text.append(entry.name);
    text += ' ';
    text += setting_value_text(settings, entry);
    text += '\n';
  }
  return text;
}

SettingsFileRead read_settings_file(std::string_view path, ConsoleLog& log) {
  console_log_line(log, "Loading settings from file " + quoted(path));
  Settings settings;
  SettingsFileState state = SettingsFileState::read;
  const IoResult<Bytes> bytes = read_whole_file(path, kMaxSettingsFileSize);
  if (bytes) {
    apply_settings_text(settings, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  } else {
    log_failure(log, "read", path, bytes.error());
    // Only a missing file allows writing it later; any other read error marks it unreadable.
    // Either way the defaults are returned.
    state = bytes.error() == IoErrorKind::not_found ? SettingsFileState::missing : SettingsFileState::unreadable;
  }
  return SettingsFileRead{std::make_shared<SharedSettings>(settings), state};
}

void write_settings_file(const Settings& settings, std::string_view path, SettingsFileState state, ConsoleLog& log) {
  if (state == SettingsFileState::unreadable) {
    console_log_line(log, "Settings file " + quoted(path) + " could not be read at start-up; left it unchanged.");
    return;
  }
  const std::string text = settings_file_text(settings);
  console_log_line(log, "Save settings into file " + quoted(path));
  // The text is written as its raw bytes, without conversion.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (const IoStatus status = write_whole_file(path, bytes); !status) log_failure(log, "write", path, status.error());
}

}  // namespace vb
