/*
 * Command-line entry that writes the demo game, with its cut-scene, into the single directory
 * argument.
 */
#include <cstdio>

#include "demo_game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_demo_game <directory>\n", stderr);
    return 2;
  }
  if (!vb::demo::write_demo_game(argv[1], vb::demo::DemoOptions{.cutscene = true})) return 1;
  std::printf("Demo game directory written to %s\n", argv[1]);
  return 0;
}
