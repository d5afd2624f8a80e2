/*
 * Writes four BMP thumbnail seeds. Three are 16-bit pictures of 4 by 3, 240 by 180 and 241 by 1,
 * each with two pixel bytes per pixel (4 × 3 × 2 = 24). The fourth is an 8-bit 2 by 2 picture with
 * a palette.
 */
#include "fuzz_input.h"
#include "game_files/bmp_writer.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  write_seed(directory, "thumbnail",
             test::write_bmp_file({.width = 4, .height = 3, .bit_count = 16, .pixel_data = Bytes(24, 0x42)}));
  write_seed(directory, "largest",
             test::write_bmp_file({.width = 240, .height = 180, .bit_count = 16, .pixel_data = Bytes(2 * 240 * 180, 7)}));
  write_seed(directory, "too_wide",
             test::write_bmp_file({.width = 241, .height = 1, .bit_count = 16, .pixel_data = Bytes(2 * 241, 7)}));
  // Two palette entries of four bytes each make the 8 palette bytes, and the pixels use indexes 0
  // and 1 only.
  write_seed(directory, "palette", test::write_bmp_file({.width = 2, .height = 2, .bit_count = 8, .colours_used = 2,
                                                         .palette = Bytes(8, 1), .pixel_data = {0, 1, 1, 0}}));
}

}  // namespace vb::fuzz
