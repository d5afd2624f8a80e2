#include "demo_game.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "demo_effects.h"
#include "demo_pictures.h"
#include "demo_tables.h"
#include "support/avi_clip.h"
#include "support/entities_writer.h"
#include "support/game_directory_builder.h"
#include "support/level_builder.h"
#include "support/model_writer.h"
#include "support/software_game.h"
#include "world/movers/level_triggers.h"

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
// player starts in the first room, and the far end of the second leads to map 2.
MapFileSet first_map() {
  LevelBuilder level = test::sample_level();
  level.liquid({160, 400, 240}, {224, 464, 256}, 1);
  level.trigger_box(kExitToSecondMapMin, kExitToSecondMapMax, kExitTrigger, 2);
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

Bytes solid_picture(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
  return test::rgba_bmp_file(width, height, [colour](std::uint32_t x, std::uint32_t y) {
    return ((x / 16 + y / 16) % 2) != 0 ? colour : colour + 0x00101010u;
  });
}

// A box-shaped figure 28 units wide and 56 high around its centre, each face with corners of
// its own, swaying over two frames; its skin is banded in `dark` and `light` (blue, green, red
// palette bytes), with the four texture levels the format holds (the software renderer skins
// with level 1).
Bytes demo_model(std::array<std::uint8_t, 3> dark, std::array<std::uint8_t, 3> light) {
  constexpr float kHalfWidth = 14;
  constexpr float kHalfHeight = 28;
  // The corners of the six faces, each as the signs of x, y and z.
  constexpr std::array<std::array<std::array<int, 3>, 4>, 6> kFaces = {{
      {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
      {{{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}}},
      {{{-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}}},
      {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
      {{{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}},
      {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
  }};
  constexpr std::array<ModelTexCoord, 4> kCornerCoords = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  ModelFile model;
  model.corner_count = 24;
  model.frame_count = 2;
  for (std::uint32_t face = 0; face < 6; ++face) {
    const std::uint32_t first = 4 * face;
    // Corner references hold the corner number shifted left by one.
    model.triangles.push_back({{2 * first, 2 * (first + 1), 2 * (first + 2)}});
    model.triangles.push_back({{2 * first, 2 * (first + 2), 2 * (first + 3)}});
    for (const ModelTexCoord& coord : kCornerCoords) model.tex_coords.push_back(coord);
  }
  model.triangle_count = static_cast<std::uint32_t>(model.triangles.size());
  for (std::uint32_t frame = 0; frame < model.frame_count; ++frame) {
    const float sway = frame == 0 ? 0.0f : 4.0f;  // the top leans over in the second frame
    for (const auto& face : kFaces) {
      for (const auto& corner : face) {
        const float x = kHalfWidth * static_cast<float>(corner[0]) + (corner[2] < 0 ? sway : 0.0f);
        model.frame_vertices.push_back({{x, kHalfWidth * static_cast<float>(corner[1]),
                                         kHalfHeight * static_cast<float>(corner[2])},
                                        0});
      }
    }
    for (std::uint32_t t = 0; t < model.triangle_count; ++t) model.frame_triangle_words.push_back(0);
  }
  ModelTexture skin;
  for (std::uint32_t l = 0; l < 4; ++l) {
    ModelTextureLevel& level = skin.levels[l];
    level.width = level.height = 128u >> l;
    level.pixels.resize(std::size_t{level.width} * level.height);
    for (std::uint32_t y = 0; y < level.height; ++y) {
      for (std::uint32_t x = 0; x < level.width; ++x) {
        level.pixels[y * level.width + x] = static_cast<std::uint8_t>(((y << l) / 16 % 2) * 128 + (x << l) / 2);
      }
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
      const std::array<std::uint8_t, 3>& band = i < 128 ? dark : light;
      for (std::uint32_t c = 0; c < 3; ++c) {
        const std::uint32_t shade = band[c] * (192 + (i % 128) / 2) / 255;
        level.palette[3 * i + c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(shade, 255));
      }
    }
  }
  model.textures.push_back(std::move(skin));
  return test::write_model_file(model);
}

// Seven segments in a 16 x 32 digit cell: top, upper left, upper right, middle, lower left,
// lower right, bottom.
bool digit_pixel(std::uint32_t digit, std::uint32_t x, std::uint32_t y) {
  constexpr std::uint8_t kSegments[10] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25, 0x7F, 0x6F};
  const std::uint8_t lit = kSegments[digit % 10];
  const bool left = x >= 3 && x < 6, right = x >= 10 && x < 13, across = x >= 3 && x < 13;
  const bool upper = y >= 4 && y < 16, lower = y >= 16 && y < 28;
  return ((lit & 0x01) && across && y >= 4 && y < 7) || ((lit & 0x02) && left && upper) ||
         ((lit & 0x04) && right && upper) || ((lit & 0x08) && across && y >= 15 && y < 18) ||
         ((lit & 0x10) && left && lower) || ((lit & 0x20) && right && lower) || ((lit & 0x40) && across && y >= 25 && y < 28);
}

// PANEL.BMP: 8 x 8 icons of 32 x 32 pixels. Black is transparent on the status bar (the game
// takes each pixel's opacity from its brightness).
Bytes panel_picture() {
  return test::rgba_bmp_file(256, 256, [](std::uint32_t x, std::uint32_t y) -> std::uint32_t {
    if (y < 32) return digit_pixel(x / 16, x % 16, y) ? 0xFFF0F0F0u : 0xFF000000u;
    const std::uint32_t icon = (y / 32) * 8 + x / 32, u = x % 32, v = y % 32;
    const bool edge = u < 3 || v < 3 || u >= 29 || v >= 29;
    if (icon == 8) {
      const bool cross = (u >= 12 && u < 20 && v >= 5 && v < 27) || (v >= 12 && v < 20 && u >= 5 && u < 27);
      return cross ? kHealthIconCentre : edge ? 0xFFE0E0E0u : 0xFF000000u;
    }
    if (icon == 9) return edge ? 0xFFC0D8FFu : (u >= 6 && u < 26 && v >= 6 && v < 26) ? kArmourIconCentre : 0xFF000000u;
    const std::uint32_t hue = icon * 0x00254913u;
    return edge ? 0xFFE0E0E0u : 0xFF404040u | (hue & 0x00BFBFBFu);
  });
}

// The cut-scene into `path`: FFmpeg's test pattern with a quiet tone.
bool write_cutscene(const std::string& path) {
  const test::ClipSpec clip{.seconds = 1,
                            .size = "320x200",
                            .video_source = "testsrc",
                            .audio = {test::ClipAudio{.channels = "0.1*sin(2*PI*440*t)"}}};
  return test::write_avi_clip(path, clip);
}

}  // namespace

bool write_demo_game(const std::string& directory, const DemoOptions& options) {
  GameDirectoryBuilder game("");
  std::string cutscene;
  if (options.cutscene) {
    if (write_cutscene(game.path() + "/" + kCutsceneName)) {
      cutscene = kCutsceneName;
    } else {
      std::fputs("The ffmpeg command line could not make the cut-scene: the demo has none.\n", stderr);
    }
  }
  add_demo_tables(game, cutscene);
  add_demo_pictures(game);
  std::string ice_std = "etap 0\n";
  const auto add = [&](const std::string& name, Bytes contents) { game.archived(HalEntry{name, std::move(contents), {}, {}}); };
  add("PAGE0.BMP", test::texture_page_file([](std::uint32_t q, std::uint32_t x, std::uint32_t y) { return texel(q, x, y); }));
  add("PAGE1.BMP",
      test::texture_page_file([](std::uint32_t q, std::uint32_t x, std::uint32_t y) { return texel(4 + q, x, y); }));
  add(kTexturePages[kEffectsPage], effects_page_file());
  add(kTexturePages[kGlowPage], glow_page_file());
  add(kTexturePages[kMarksPage], marks_page_file());
  game.archived("ZINF.STD", test::sample_entities_text());
  add("BGR.BMP", solid_picture(64, 64, kBackgroundColour));
  add("PANEL.BMP", panel_picture());
  add(kHeroModel, demo_model({40, 140, 220}, {60, 200, 250}));
  add(kEnemyModel, demo_model({50, 150, 40}, {90, 220, 120}));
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
