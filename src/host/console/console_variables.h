#pragma once

#include <string_view>

#include "data/console_log.h"
#include "session/settings_name_table.h"

namespace vb {

// A console line whose first word names a setting: with no value after it, logs
// "<name> is <value>"; with a value, stores it when it fits the setting's type, else logs why
// not and keeps the old value. No range is applied and nothing else changes. `rest` is the
// line after the name.
void run_console_variable(SharedSettings& settings, const SettingEntry& entry, std::string_view rest,
                          ConsoleLog& log);

}  // namespace vb
