#include "extractor/detail/message_text.h"

namespace vb::detail {

std::string quoted(std::string_view text) {
  std::string result = "\"";
  for (const char c : text) {
    if (c == '\0') {
      result += "\\0";
    } else {
      result += c;
    }
  }
  result += '"';
  return result;
}

std::string with_error(std::string_view text, IoErrorKind kind) {
  std::string line(text);
  line += "! Error: ";
  line += io_error_name(kind);
  return line;
}

}  // namespace vb::detail
