// The game's text tables: the first byte picks the parser, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/billboards_description.h"
#include "data/game_params.h"
#include "data/material_properties.h"
#include "data/material_table.h"
#include "data/sound_descriptions.h"
#include "data/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no selector byte, so nothing is parsed.
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // The remainder picks one of six parsers, so each byte value maps to one of them. Remainder 5 is
  // the only one that reaches default.
  switch (data[0] % 6) {
    // Results are discarded: this target checks only that parsing an arbitrary file ends without a
    // fault.
    case 0: (void)vb::parse_game_params(text); break;
    case 1: (void)vb::parse_material_table(text); break;
    case 2: (void)vb::parse_material_properties(text); break;
    case 3: (void)vb::parse_sound_descriptions(text); break;
    case 4: (void)vb::parse_string_table(text); break;
    default: (void)vb::parse_billboards_description(text); break;
  }
  return 0;
}
