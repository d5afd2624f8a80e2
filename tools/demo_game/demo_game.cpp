#include "demo_game.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "support/entities_writer.h"
#include "support/game_directory_builder.h"
#include "support/level_builder.h"
#include "support/model_writer.h"
#include "support/software_game.h"
#include "support/wav_writer.h"

namespace vb::demo {
namespace {

using test::GameDirectoryBuilder;
using test::HalEntry;
using test::LevelBuilder;
using test::MapFileSet;

constexpr std::uint16_t kBrick = 0;
constexpr std::uint16_t kTile = 1;
constexpr std::uint16_t kWater = 2;
constexpr std::uint16_t kMetal = 3;

// Both maps play the disc's audio tracks 2 to 9 when the directory holds them.
constexpr char kMusicTracks[] = "cd_tracks_range 2 10\n";

std::uint32_t texel(std::uint32_t texture, std::uint32_t x, std::uint32_t y) {
  switch (texture) {
    case kBrick: {
      const std::uint32_t row = y / 16;
      const std::uint32_t shifted = x + (row % 2) * 16;
      if (y % 16 == 0 || shifted % 32 == 0) return 0xFFC8C0B0u;
      return kBrickColour + ((row * 7 + shifted / 32 * 13) % 5) * 0x00060606u;
    }
    case kTile:
      if (x % 32 == 0 || y % 32 == 0) return 0xFF303030u;
      return ((x / 32 + y / 32) % 2) != 0 ? kTileLight : kTileDark;
    case kWater:
      return 0xFF2050A0u + ((x / 8 + y / 8) % 3) * 0x00081018u;
    case kMetal:
      if (x < 8 || y < 8 || x >= 120 || y >= 120) return 0xFF404850u;
      return 0xFF8890A0u;
    case 4: {  // the sky's first layer
      const auto v = static_cast<std::uint32_t>(110.0f + 60.0f * std::sin(static_cast<float>(x) * 0.098f) *
                                                              std::cos(static_cast<float>(y) * 0.147f));
      return 0xFF000000u | v | v << 8 | (v / 2 + 60) << 16;
    }
    case 5: {
      const auto v = static_cast<std::uint32_t>(30.0f + 25.0f * std::sin(static_cast<float>(x + 2 * y) * 0.049f));
      return 0xFF000000u | v | v << 8 | v << 16;
    }
    default:
      return 0xFF808080u;
  }
}

// Floors and ceilings (polygons lying in one z) are tiled, the rest brick; special textures
// (a liquid surface, the sky) stay.
void texture_polygons(MapFileSet& map) {
  for (MapPolygon& polygon : map.zmap.polygons) {
    if (polygon.texture >= 1000) continue;
    const bool flat = polygon.vertices[0][2] == polygon.vertices[1][2] && polygon.vertices[1][2] == polygon.vertices[2][2];
    polygon.texture = flat ? kTile : kBrick;
  }
}

// Map 1: two rooms joined by a doorway with a door, a step, a ramp and a pool of water; the
// player starts in the first room.
MapFileSet first_map() {
  LevelBuilder level = test::sample_level();
  level.liquid({160, 400, 240}, {224, 464, 256}, 1);
  MapFileSet map = test::map_file_set(level);
  texture_polygons(map);
  test::add_flat_lit_meshes(map, 0x00D0C8C0u);
  test::fill_light_grid(map, 0x00FFF0E0u);
  map.ice_lines = "tekstury = 1\n" + std::string(kMusicTracks);
  return map;
}

// Map 2: a room under an open sky beside a room of water, the player at its far wall.
MapFileSet second_map() {
  LevelBuilder level;
  const std::vector<LevelBuilder::Doorway> door_a{{.at_max_x = true, .y0 = 192, .y1 = 320, .z_top = 96}};
  const std::vector<LevelBuilder::Doorway> door_b{{.at_max_x = false, .y0 = 192, .y1 = 320, .z_top = 96}};
  level.room({0, 0, 0}, {512, 512, 256}, door_a, kBrick);
  level.add_light({-96, 0, 64}, 1 << 1, 20);
  level.step({96, 320, 192}, {192, 416, 256});
  level.room({512, 0, 0}, {1024, 512, 256}, door_b, kBrick);
  level.liquid({512, 0, 200}, {1024, 512, 256}, 1);
  level.place(0, {64, 256, 200}, 0);
  MapFileSet map = test::map_file_set(level);
  texture_polygons(map);
  map.zmap.polygons[map.zvox.objects[0].first_polygon + 1].texture = 1012;  // open sky
  test::add_flat_lit_meshes(map, 0x00C0C8D0u);
  test::fill_light_grid(map, 0x00F0F0FFu);
  map.ice_lines = "tekstury = 1\nmodel_nieba = 3\nkolory_nieba = 200 150 100 255 230 200\n" + std::string(kMusicTracks);
  return map;
}

// TEXT.STD: the English edition's marker lines where the menu looks for them.
std::string string_table_text() {
  std::string text;
  for (int i = 0; i < 80; ++i) {
    std::string line;
    switch (i) {
      case 10: line = "has killed"; break;
      case 17: line = "yes"; break;
      case 18: line = "no"; break;
      case 23: line = "always run:"; break;
      case 70: line = "create game"; break;
      default: line = "demo text " + std::to_string(i); break;
    }
    text += line + "\n";
  }
  return text;
}

// An 8 x 8 font: every printable character a framed cell with a pattern of its own code.
Bytes font_glyphs() {
  Bytes glyphs(8 * 96, 0);  // glyph 0 stays empty
  for (std::uint32_t code = 33; code < 127; ++code) {
    const std::uint32_t glyph = code - 31;
    for (std::uint32_t row = 0; row < 8; ++row) {
      std::uint8_t bits = 0;
      if (row == 1 || row == 6) bits = 0x7C;
      else if (row > 1 && row < 6) bits = static_cast<std::uint8_t>(0x44 | (((code * (row + 3)) >> (row % 3)) & 0x38));
      glyphs[8 * glyph + row] = bits;
    }
  }
  return glyphs;
}

Bytes font_table() {
  Bytes table(256, 0);
  for (std::uint32_t code = 33; code < 127; ++code) table[code] = static_cast<std::uint8_t>(code - 31);
  table[32] = 0;
  return table;
}

Bytes solid_picture(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
  return test::rgba_bmp_file(width, height, [colour](std::uint32_t x, std::uint32_t y) {
    return ((x / 16 + y / 16) % 2) != 0 ? colour : colour + 0x00101010u;
  });
}

// An 8-bit mono sound at 22050 Hz: `seconds` of a tone gliding from `from_hz` to `to_hz`,
// fading out.
Bytes demo_sound(float seconds, float from_hz, float to_hz) {
  test::WavFileSpec spec{.sample_rate = 22050, .bits = 8};
  const auto count = static_cast<std::uint32_t>(seconds * 22050.0f);
  float phase = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count);
    phase += (from_hz + (to_hz - from_hz) * t) / 22050.0f;
    const float wave = std::sin(6.2831853f * phase) > 0 ? 1.0f : -1.0f;
    spec.data.push_back(static_cast<std::uint8_t>(128.0f + 60.0f * (1.0f - t) * wave));
  }
  return test::write_wav_file(spec);
}

// GLOS.STD: the menu's click, the door and the player's jump.
constexpr char kSoundTable[] =
    "odglos 0 CLICK.WAV\nodglos 1 DOOR.WAV\nodglos 2 JUMP.WAV\n"
    "menu_standard = 0\ndrzwi_standard = 1\nboh_podskok = 2\n";

// A small model: a few triangles over two frames.
Bytes demo_model() { return test::write_model_file(test::make_model(12, 2)); }

}  // namespace

bool write_demo_game(const std::string& directory) {
  GameDirectoryBuilder game("");
  std::string ice_std = "etap 0\n";
  const auto add = [&](const std::string& name, Bytes contents) { game.archived(HalEntry{name, std::move(contents), {}, {}}); };
  add("PAGE0.BMP", test::texture_page_file([](std::uint32_t q, std::uint32_t x, std::uint32_t y) { return texel(q, x, y); }));
  add("PAGE1.BMP",
      test::texture_page_file([](std::uint32_t q, std::uint32_t x, std::uint32_t y) { return texel(4 + q, x, y); }));
  game.archived("TXTAB.STD", test::material_block_text(1, {"PAGE0.BMP", "PAGE1.BMP"}, {{"set_niebo_data", 4}}));
  game.archived("IC.STD", std::string("poziom = 1 0\nset_kolor_swiatla 1 = 255 220 180\nset_kolor_swiatla 2 = 120 160 255\n"));
  game.archived("TEXT.STD", string_table_text());
  game.archived("ZINF.STD", test::sample_entities_text());
  add("ZFONT.DAT", font_glyphs());
  add("ZFONT.TAB", font_table());
  add("BGR.BMP", solid_picture(64, 64, kBackgroundColour));
  add("MENU_W.BMP", solid_picture(320, 200, 0xFF304050u));
  game.archived("GLOS.STD", std::string(kSoundTable));
  add("CLICK.WAV", demo_sound(0.04f, 1200, 900));
  add("DOOR.WAV", demo_sound(0.6f, 70, 50));
  add("JUMP.WAV", demo_sound(0.15f, 300, 600));
  add("HERO.ANI", demo_model());
  add("ENEMY.ANI", demo_model());
  test::add_map_files(game, ice_std, 1, first_map());
  test::add_map_files(game, ice_std, 2, second_map());
  game.archived("ICE.STD", ice_std);
  game.write_archive();

  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (!error) {
    std::filesystem::copy(game.path(), directory,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
  }
  if (error) {
    std::fprintf(stderr, "Failed to write the demo game directory %s: %s\n", directory.c_str(), error.message().c_str());
    return false;
  }
  return true;
}

}  // namespace vb::demo
