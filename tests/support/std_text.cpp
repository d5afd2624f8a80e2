/*
 * Joins table lines into one text, ending every line, the last included, with line_end.
 */
#include "support/std_text.h"

namespace vb::test {

std::string std_text(std::initializer_list<std::string_view> lines, std::string_view line_end) {
  std::string text;
  for (const std::string_view line : lines) {
    text.append(line);
    text.append(line_end);
  }
  return text;
}

}  // namespace vb::test
