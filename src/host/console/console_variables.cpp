#include "host/console/console_variables.h"

#include <string>

namespace vb {

void run_console_variable(SharedSettings& settings, const SettingEntry& entry, std::string_view rest,
                          ConsoleLog& log) {
  // The record is edited as a copy, so that no borrow is held while the text is read or logged.
  Settings values = *settings.borrow();
  const std::optional<std::string> text = take_setting_value_text(entry, rest);
  if (!text) {
    console_log_line(log, std::string(entry.name) + " is " + setting_value_text(values, entry));
    return;
  }
  const SettingStore stored = store_setting_text(values, entry, *text);
  *settings.borrow_exclusive() = values;
  switch (stored) {
    case SettingStore::stored:
      break;
    case SettingStore::bad_value:
      console_log_line(log, "Failed to parse setting value!");
      break;
    case SettingStore::not_finite:
      console_log_line(log, "Expected a finite value!");
      break;
    case SettingStore::unknown_key:
      console_log_line(log, "Unknown key!");
      break;
  }
}

}  // namespace vb
