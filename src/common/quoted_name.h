#pragma once

#include <string>
#include <string_view>

namespace vb {

// A name read from a file (a table, an archive, a save, a directory listing) as messages show
// it. A damaged or crafted name may hold any bytes, and control bytes must not reach the
// terminal or the log: a zero byte shows as \0, the other bytes below 0x20 and 0x7F as \x and
// two hexadecimal digits; every other byte stays as it is.
void append_escaped_name(std::string& line, std::string_view name);
std::string escaped_name(std::string_view name);

// The escaped name in double-quote characters.
std::string quoted_name(std::string_view name);

}  // namespace vb
