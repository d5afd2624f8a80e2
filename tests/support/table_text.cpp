/*
 * Appends each line then line_end; an empty list gives an empty string.
 */
#include "support/table_text.h"

namespace vb::test {

std::string table_text(std::initializer_list<std::string_view> lines, std::string_view line_end) {
  std::string text;
  for (const auto line : lines) {
    text += line;
    text += line_end;
  }
  return text;
}

}  // namespace vb::test
