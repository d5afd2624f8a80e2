// Reads the input as a settings file; whatever it holds, the record written from it must read
// back to the same file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vb::Settings settings;
  vb::apply_settings_text(settings, std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string written = vb::settings_file_text(settings);
  vb::Settings read_back;
  vb::apply_settings_text(read_back, written);
  if (vb::settings_file_text(read_back) != written) __builtin_trap();
  return 0;
}
