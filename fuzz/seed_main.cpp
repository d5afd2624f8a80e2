/*
 * Entry point of a seed generator: it creates the corpus directory named by its one argument and
 * fills it with write_seeds.
 */
#include <cstdio>
#include <filesystem>
#include <string>

namespace vb::fuzz {
void write_seeds(const std::string& directory);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
    // Exit status 2 marks wrong usage.
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  vb::fuzz::write_seeds(argv[1]);
  return 0;
}
