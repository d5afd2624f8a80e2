#include "extractor/detail/message_text.h"

namespace vb::detail {

std::string quoted(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string result = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      result += "\\0";
    } else if (byte < 0x20 || byte == 0x7F) {
      result += "\\x";
      result += kHexDigits[byte >> 4];
      result += kHexDigits[byte & 0xF];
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
