#include "data/string_table.h"

#include "common/text_scan.h"

namespace vb {

// Keeps each line next_text_line yields, in order, as its own copy.
StringTable parse_string_table(std::string_view text) {
  StringTable table;
  while (const auto line = next_text_line(text)) table.lines.emplace_back(*line);
  return table;
}

}  // namespace vb
