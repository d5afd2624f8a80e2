#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "data/map_geometry.h"
#include "data/map_lit_mesh.h"
#include "data/map_placements.h"
#include "game_files/game_directory_builder.h"
#include "game_files/level_builder.h"

// Synthetic games for the software renderer: texture pages and pictures as BMP files, the
// materials table, and maps whose records and files a test may change before they are written.
namespace vb::test {

// A 32-bit BMP of width x height pixels; pixel(x, y) gives 0xAARRGGBB for column x and row y
// counted from the top.
using PixelFunction = std::function<std::uint32_t(std::uint32_t x, std::uint32_t y)>;
Bytes rgba_bmp_file(std::uint32_t width, std::uint32_t height, const PixelFunction& pixel);

// A texture page whose four 128 x 128 quarters are filled with the colours of textures 4p to
// 4p + 3 given by quarter_pixel(texture in 0..3, x, y).
Bytes texture_page_file(const std::function<std::uint32_t(std::uint32_t quarter, std::uint32_t x, std::uint32_t y)>&
                            quarter_pixel);

// A material kind's line of TXTAB.STD ("set_niebo_data" and the like) and the texture number it
// names.
struct MaterialKindLine {
  std::string keyword;
  std::uint32_t texture = 0;
};

// A TXTAB.STD block: "blok N", one mipmapa line per page file (with the page's four material
// texts when given), and each kind's line after the mipmapa line of its texture's page.
std::string material_block_text(std::uint32_t block, const std::vector<std::string>& page_files,
                                 const std::vector<MaterialKindLine>& kinds,
                                 const std::vector<std::array<std::string, 4>>& materials = {});

// One map's files as records, made from a level and changed at will before they are written.
struct MapFileSet {
  ZmapAnt zmap;
  ZvoxAnt zvox;
  ZpozAnt zpoz;
  ZmapLam lam;
  ZmapLem lem;
  std::string ice_lines;  // further lines of the map's ICE.STD record
  bool write_light_grid = true;  // false: the map has no ZMAPnn.LEM
};
MapFileSet map_file_set(const LevelBuilder& level);

// Every polygon gets a mesh of its own four corners lit with `light` (0x00RRGGBB); u and v are
// the corners' offsets from the first along the polygon's two longest axes, over `texel_span`
// world units per texture repeat.
void add_flat_lit_meshes(MapFileSet& map, std::uint32_t light, float texel_span = 128);
// The same with each corner lit as `light(polygon, corner)` says.
using CornerLight = std::function<std::uint32_t(std::uint32_t polygon, std::size_t corner)>;
void add_flat_lit_meshes(MapFileSet& map, const CornerLight& light, float texel_span = 128);

// Every light-grid cell of every map object holds `colour` (0x00RRGGBB).
void fill_light_grid(MapFileSet& map, std::uint32_t colour);

// Map n's ICE.STD record (etap, sciany, pozycje, then its own lines) and its five files.
void add_map_files(GameDirectoryBuilder& game, std::string& ice_std, std::size_t n, const MapFileSet& map);

}  // namespace vb::test
