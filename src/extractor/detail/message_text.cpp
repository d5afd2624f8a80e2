/*
 * Builds a log line that ends a message with an I/O error's name.
 */
#include "extractor/detail/message_text.h"

namespace vb::detail {

std::string with_error(std::string_view text, IoErrorKind kind) {
  std::string line(text);
  line += "! Error: ";
  line += io_error_name(kind);
  return line;
}

}  // namespace vb::detail
