/*
 * Builds the files of a test game directory. It makes 32-bit BMP images and four-quarter texture
 * pages from pixel functions, and material block text. It also builds map file sets taken from a
 * LevelBuilder. A map set can be given flat lit meshes per polygon and a uniform light grid per
 * object. add_map_files then archives its files under two-digit names and appends the matching
 * lines to the ice_std text.
 */
#include "game_files/software_game.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>

#include "game_files/bmp_writer.h"
#include "game_files/lit_mesh_builder.h"
#include "game_files/map_files_writer.h"

namespace vb::test {
namespace {

std::string two_digits(std::size_t n) {
  char text[8];
  // Taking n % 100 keeps two digits: 7 gives "07" and 123 gives "23".
  std::snprintf(text, sizeof text, "%02zu", n % 100);
  return text;
}

}  // namespace

Bytes rgba_bmp_file(std::uint32_t width, std::uint32_t height, const PixelFunction& pixel) {
  BmpFileSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bit_count = 32;
  spec.pixel_data.reserve(std::size_t{width} * height * 4);
  // Stored bottom row first, each pixel blue, green, red, alpha.
  for (std::uint32_t row = height; row-- > 0;) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, row);
      spec.pixel_data.push_back(static_cast<std::uint8_t>(p));
      spec.pixel_data.push_back(static_cast<std::uint8_t>(p >> 8));
      spec.pixel_data.push_back(static_cast<std::uint8_t>(p >> 16));
      spec.pixel_data.push_back(static_cast<std::uint8_t>(p >> 24));
    }
  }
  return write_bmp_file(spec);
}

Bytes texture_page_file(
    const std::function<std::uint32_t(std::uint32_t quarter, std::uint32_t x, std::uint32_t y)>& quarter_pixel) {
  return rgba_bmp_file(256, 256, [&](std::uint32_t x, std::uint32_t y) {
    // Quarters are numbered 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right. Pixel (200,
    // 50) is quarter 1 at (72, 50).
    const std::uint32_t quarter = 2 * (y / 128) + x / 128;
    return quarter_pixel(quarter, x % 128, y % 128);
  });
}

std::string material_block_text(std::uint32_t block, const std::vector<std::string>& page_files,
                                 const std::vector<MaterialKindLine>& kinds,
                                 const std::vector<std::array<std::string, 4>>& materials) {
  std::string text = "blok " + std::to_string(block) + "\n";
  // Under each page's mipmapa line come its non-empty materials, then the kinds whose texture / 4
  // is this page. Kind texture 6 appears under page 1 as "keyword 2".
  for (std::size_t p = 0; p < page_files.size(); ++p) {
    text += "mipmapa " + page_files[p] + "\n";
    if (p < materials.size()) {
      for (std::size_t q = 0; q < 4; ++q) {
        if (!materials[p][q].empty()) text += "material " + std::to_string(q) + " " + materials[p][q] + "\n";
      }
    }
    for (const MaterialKindLine& kind : kinds) {
      if (kind.texture / 4 == p) text += kind.keyword + " " + std::to_string(kind.texture % 4) + "\n";
    }
  }
  return text;
}

MapFileSet map_file_set(const LevelBuilder& level) {
  MapFileSet map;
  map.zmap = level.zmap();
  map.zvox = level.zvox();
  map.zpoz = level.zpoz();
  map.lam = level.lam();
  map.lem = level.lem();
  return map;
}

void add_flat_lit_meshes(MapFileSet& map, std::uint32_t light, float texel_span) {
  // The same light for every corner of every polygon.
  add_flat_lit_meshes(map, [light](std::uint32_t, std::size_t) { return light; }, texel_span);
}

void add_flat_lit_meshes(MapFileSet& map, const CornerLight& light, float texel_span) {
  for (std::uint32_t p = 0; p < map.zmap.polygons.size(); ++p) {
    const MapPolygon& polygon = map.zmap.polygons[p];
    // The two axes along which the polygon extends most.
    std::array<int, 3> extent{};
    for (int axis = 0; axis < 3; ++axis) {
      int low = polygon.vertices[0][axis], high = low;
      for (const auto& corner : polygon.vertices) {
        low = std::min<int>(low, corner[axis]);
        high = std::max<int>(high, corner[axis]);
      }
      extent[axis] = high - low;
    }
    int flat = 0;
    // The flat axis is the one with the smallest extent, with ties going to the lower axis. The
    // other two axes carry u and v.
    for (int axis = 1; axis < 3; ++axis) {
      if (extent[axis] < extent[flat]) flat = axis;
    }
    const int a = (flat + 1) % 3;
    const int b = (flat + 2) % 3;
    std::vector<LitMeshVertex> vertices;
    for (std::size_t c = 0; c < polygon.vertices.size(); ++c) {
      const auto& corner = polygon.vertices[c];
      // u and v are the corner's offset from corner 0 along those axes divided by texel_span, so
      // 32 units at span 16 gives 2.
      vertices.push_back(LitMeshVertex{
          {static_cast<float>(corner[0]), static_cast<float>(corner[1]), static_cast<float>(corner[2])},
          static_cast<float>(corner[a] - polygon.vertices[0][a]) / texel_span,
          static_cast<float>(corner[b] - polygon.vertices[0][b]) / texel_span,
          light(p, c)});
    }
    // The mesh index is the polygon index, with a single fan over corners 0 to 3.
    add_lit_mesh(map.lam, p, vertices, {lit_fan({0, 1, 2, 3})});
  }
}

void fill_light_grid(MapFileSet& map, std::uint32_t colour) {
  // One record per map object, each filled with 64 cells of four bytes.
  map.lem.records.resize(map.zvox.objects.size());
  for (auto& record : map.lem.records) {
    for (std::size_t cell = 0; cell < 64; ++cell) {
      // Each cell holds the colour little-endian, low byte first.
      for (std::size_t byte = 0; byte < 4; ++byte) record[4 * cell + byte] = static_cast<std::uint8_t>(colour >> (8 * byte));
    }
  }
}

void add_map_files(GameDirectoryBuilder& game, std::string& ice_std, std::size_t n, const MapFileSet& map) {
  const std::string nn = two_digits(n);
  // The stage lines name the wall and position files; the .LEM file is archived only when
  // write_light_grid is set.
  ice_std += "etap " + std::to_string(n) + "\n";
  ice_std += "sciany = ZMAP" + nn + ".ANT ZVOX" + nn + ".ANT\n";
  ice_std += "pozycje = ZPOZ" + nn + ".ANT\n";
  ice_std += map.ice_lines;
  game.archived(HalEntry{"ZMAP" + nn + ".ANT", write_zmap_ant(map.zmap), {}, {}});
  game.archived(HalEntry{"ZVOX" + nn + ".ANT", write_zvox_ant(map.zvox), {}, {}});
  game.archived(HalEntry{"ZPOZ" + nn + ".ANT", write_zpoz_ant(map.zpoz), {}, {}});
  game.archived(HalEntry{"ZMAP" + nn + ".LAM", write_zmap_lam(map.lam), {}, {}});
  if (map.write_light_grid) game.archived(HalEntry{"ZMAP" + nn + ".LEM", write_zmap_lem(map.lem), {}, {}});
}

}  // namespace vb::test
