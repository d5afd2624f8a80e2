/*
 * Assembles a small two-map game into a game directory and its archive: a checkered texture page,
 * tables, a block font, pictures and box models, then each map through add_map_files, which also
 * appends its lines to the map list text. That text is archived last, once every map has added to
 * it. short_map builds both maps from the same room and trigger box, differing only in the
 * trigger's kind and parameter.
 */
#include "support/short_game.h"

#include "game_files/font_writer.h"
#include "game_files/level_builder.h"
#include "game_files/model_writer.h"
#include "game_files/software_game.h"

namespace vb::test {
namespace {

constexpr std::uint32_t kExitKind = 1;     // a level exit; its parameter is the map
constexpr std::uint32_t kGameEndKind = 18;

MapFileSet short_map(std::uint32_t trigger_kind, std::uint32_t parameter) {
  LevelBuilder level;
  level.room({0, 0, 0}, {512, 1024, 256}, {}, 0);
  level.add_light({0, 0, -64}, 0, 20);
  level.place(0, kShortGameStart, 0);
  // The trigger box spans the room's whole width and height, so walking +y from the start at y 96
  // enters it at y 448.
  level.trigger_box({0, kShortGameTriggerMinY, 0}, {512, kShortGameTriggerMaxY, 256}, trigger_kind, parameter);
  MapFileSet map = map_file_set(level);
  add_flat_lit_meshes(map, 0x00C0C0C0u);
  fill_light_grid(map, 0x00F0F0F0u);
  map.ice_lines = "tekstury = 1\n";
  return map;
}

// Every printable character a filled block, so that text shows; the space is empty.
Bytes short_font() {
  return font_glyph_records({{0, 0, 0, 0, 0, 0, 0, 5}, {0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 6}});
}

Bytes short_font_table() {
  Bytes table(256, 0);
  // Codes 33..126 point at record 1, the filled block; every other code, space (32) included,
  // keeps record 0.
  for (std::uint32_t code = 33; code < 127; ++code) table[code] = 1;
  return table;
}

}  // namespace

void write_short_game(GameDirectoryBuilder& game, ShortGameSecondMap second) {
  const auto add = [&](const std::string& name, Bytes contents) { game.archived(HalEntry{name, std::move(contents), {}, {}}); };
  add("PAGE0.BMP", texture_page_file([](std::uint32_t quarter, std::uint32_t x, std::uint32_t y) {
        // Squares 32 pixels wide alternate colours, and the light colour shifts with each quarter
        // of the page.
        return ((x / 32 + y / 32) % 2) != 0 ? 0xFF8C8070u + quarter * 0x00100000u : 0xFF605850u;
      }));
  game.archived("TXTAB.STD", material_block_text(1, {"PAGE0.BMP"}, {}, {{"kamien", "kamien", "kamien", "kamien"}}));
  game.archived("TXMAT.STD", std::string("material 0 kamien\nboh_krok_tarcie 4\n"));
  game.archived("IC.STD", std::string("poziom = 1 0\nmax_speed_boh = 12\n"));
  game.archived("TEXT.STD", std::string("short game\n"));
  game.archived("GLOS.STD", std::string());
  game.archived("ZINF.STD", sample_entities_text());
  game.archived("BLIKI.STD", std::string());
  add("ZFONT.DAT", short_font());
  add("ZFONT.TAB", short_font_table());
  add("BGR.BMP", rgba_bmp_file(64, 64, [](std::uint32_t, std::uint32_t) { return 0xFF203040u; }));
  add("PANEL.BMP", rgba_bmp_file(256, 256, [](std::uint32_t x, std::uint32_t y) {
        return (x % 32 < 2 || y % 32 < 2) ? 0xFFE0E0E0u : 0xFF000000u;
      }));
  // The models sample_entities_text names.
  add("HERO.ANI", write_model_file(make_box_model(14, 1)));
  add("ENEMY.ANI", write_model_file(make_box_model(16, 1)));
  std::string ice_std = "etap 0\n";
  // Map 1's exit carries parameter 2, leading to map 2.
  add_map_files(game, ice_std, 1, short_map(kExitKind, 2));
  // ends_the_game adds map 2's files; files_missing only lists map 2 in the text; not_listed adds
  // nothing, so the list ends after map 1.
  if (second == ShortGameSecondMap::ends_the_game) {
    add_map_files(game, ice_std, 2, short_map(kGameEndKind, 0));
  } else if (second == ShortGameSecondMap::files_missing) {
    ice_std += "etap 2\nsciany = ZMAP02.ANT ZVOX02.ANT\npozycje = ZPOZ02.ANT\n";
  }
  // Archived only after every add_map_files call, since those calls append to ice_std.
  game.archived("ICE.STD", ice_std);
  // Written last so every entry added above goes into the archive.
  game.write_archive();
}

}  // namespace vb::test
