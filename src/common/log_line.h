#pragma once

#include <string_view>

namespace vb {

// Writes the text and a line feed to standard output with one write call (result ignored)
// and, when log_fd is an open file, the same bytes whole to it (failures ignored).
void write_log_line(int log_fd, std::string_view text);

}  // namespace vb
