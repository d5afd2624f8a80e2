/*
 * Escapes control bytes in names for messages; the plain and the quoted builders share one
 * appender.
 */
#include "common/quoted_name.h"

namespace vb {

void append_escaped_name(std::string& line, std::string_view name) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      line += "\\0";
    } else if (byte < 0x20 || byte == 0x7F) {
      line += "\\x";
      // For 0x1B the high nibble picks '1' and the low nibble 'B', giving \x1B.
      line += kHexDigits[byte >> 4];
      line += kHexDigits[byte & 0xF];
    } else {
      // Bytes from 0x80 up pass unchanged, so UTF-8 names stay readable.
      line += c;
    }
  }
}

std::string escaped_name(std::string_view name) {
  std::string line;
  append_escaped_name(line, name);
  return line;
}

std::string quoted_name(std::string_view name) {
  std::string line = "\"";
  append_escaped_name(line, name);
  line += '"';
  return line;
}

}  // namespace vb
