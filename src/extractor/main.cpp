#include <csignal>
#include <string>
#include <vector>

#include "extractor/disc_tool_main.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with its error, which is reported like any other,
  // instead of the signal ending the tool without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return vb::disc_tool_main(arguments);
}
