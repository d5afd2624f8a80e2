#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vb::test {

// A game text table (the .STD files): the lines in order, each ended by `line_end`.
std::string table_text(std::initializer_list<std::string_view> lines, std::string_view line_end = "\n");

}  // namespace vb::test
