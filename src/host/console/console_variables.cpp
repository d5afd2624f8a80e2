#include "host/console/console_variables.h"

#include <string>

namespace vb {

void run_console_variable(SharedSettings& settings, const SettingEntry& entry, std::string_view rest,
                          ConsoleLog& log) {
  const SharedSettings::Exclusive values = settings.borrow_exclusive();
  const std::optional<std::string> text = take_setting_value_text(entry, rest);
  if (!text) {
    console_log_line(log, std::string(entry.name) + " is " + setting_value_text(*values, entry));
    return;
  }
  switch (store_setting_text(*values, entry, *text)) {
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
