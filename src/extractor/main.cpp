#include <string>
#include <vector>

#include "extractor/disc_tool_main.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return vb::disc_tool_main(arguments);
}
