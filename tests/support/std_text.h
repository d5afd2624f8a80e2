#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vb::test {

// The text of a game table (.STD): each line followed by the line end.
std::string std_text(std::initializer_list<std::string_view> lines, std::string_view line_end = "\n");

}  // namespace vb::test
