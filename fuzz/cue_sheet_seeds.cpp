/*
 * Writes three cue sheets: two from test::make_bin_cue over a blank image, and one written by hand
 * with mixed line ends, out-of-range times and an unclosed quote.
 */
#include <fstream>
#include <string>

#include "support/disc_image.h"

namespace vb::fuzz {
namespace {

void write_seed(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

void write_seeds(const std::string& directory) {
  // Four sectors of 2048 zero bytes.
  const Bytes iso(2048 * 4, 0);
  write_seed(directory + "/mode1.cue",
             test::make_bin_cue(iso, test::DataTrackMode::mode1, {{150, 10}, {0, 5}, {75, 1}}, "disc.bin").cue);
  // This file name holds a space.
  write_seed(directory + "/mode2.cue", test::make_bin_cue(iso, test::DataTrackMode::mode2, {}, "disc image.bin").cue);
  write_seed(directory + "/odd.cue",
             "REM x\r\n  PREGAP 00:02:00\nFILE \"a\" WAVE\nTRACK 1 AUDIO\nINDEX 01 99:99:99\nFILE \"b\nINDEX x\n");
}

}  // namespace vb::fuzz
