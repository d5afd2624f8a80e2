#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

// The non-empty lines of TEXT.STD in file order, bytes as written (nothing trimmed or
// decoded). An empty table is also the content used when the file cannot be read.
struct StringTable {
  std::vector<std::string> lines;

  // Line `index`, or an empty text past the end.
  std::string_view text(std::size_t index) const {
    return index < lines.size() ? std::string_view(lines[index]) : std::string_view();
  }
};

StringTable parse_string_table(std::string_view text);

}  // namespace vb
