/*
 * Writes a font table file built from three character pairs and a glyph file as seeds.
 */
#include "fuzz_input.h"
#include "game_files/font_writer.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  write_seed(directory, "table", test::font_table_file({{'-', 1}, {'A', 2}, {0x86, 3}}));
  write_seed(directory, "glyphs", test::font_glyph_file(4, 3));
}

}  // namespace vb::fuzz
