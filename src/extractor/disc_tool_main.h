#pragma once

#include <span>
#include <string>

namespace vb {

// The whole run of trackpick: the arguments after the program name in, the exit status
// (0 or -1) out. Logs to standard output and "trackpick.log" in the working directory.
int disc_tool_main(std::span<const std::string> arguments);

}  // namespace vb
