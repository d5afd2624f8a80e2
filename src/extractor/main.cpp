/*
 * Entry point of the disc tool. It prepares the standard descriptors, write-error handling and
 * stop signals, then passes every argument after the program name to disc_tool_main.
 */
#include <string>
#include <vector>

#include "common/file_io.h"
#include "extractor/detail/stop_signal.h"
#include "extractor/disc_tool_main.h"

int main(int argc, char** argv) {
  vb::open_null_on_closed_standard_descriptors();
  vb::take_file_size_limit_as_write_error();
  vb::take_closed_output_as_write_error();
  vb::detail::take_stop_signals();
  std::vector<std::string> arguments;
  // i starts at 1, so argv[0] (the program name) is left out.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return vb::disc_tool_main(arguments);
}
