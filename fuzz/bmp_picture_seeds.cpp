/*
 * Writes three small BMP files as seeds, at 8, 16 and 32 bits per pixel.
 */
#include "fuzz_input.h"
#include "game_files/bmp_writer.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  // colours_used 2 matches the 8 palette bytes at four per entry, and each of the four pixel bytes
  // indexes it.
  write_seed(directory, "8bit", test::write_bmp_file({.width = 2, .height = 2, .bit_count = 8, .colours_used = 2,
                                                      .palette = Bytes(8, 1), .pixel_data = {0, 1, 1, 0}}));
  // 2 by 1 pixels at 16 bits take 4 bytes.
  write_seed(directory, "16bit", test::write_bmp_file({.width = 2, .height = 1, .bit_count = 16, .pixel_data = Bytes(4, 0x7F)}));
  write_seed(directory, "32bit", test::write_bmp_file({.width = 1, .height = 2, .bit_count = 32, .pixel_data = Bytes(8, 9)}));
}

}  // namespace vb::fuzz
