/*
 * Picks a printer glyph for a code point, falling back to "?" and then to glyph 0.
 */
#include "opengl/text_layout.h"

namespace vb {

std::uint32_t glyph_for_code_point(const PrinterFont& font, std::uint32_t code_point) {
  auto found = font.glyph_map.find(code_point);
  if (found == font.glyph_map.end()) found = font.glyph_map.find(std::uint32_t{'?'});
  if (found == font.glyph_map.end() || found->second >= font.glyphs.size()) return 0;
  return found->second;
}

}  // namespace vb
