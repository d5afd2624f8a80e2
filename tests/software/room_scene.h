#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "game_files/level_builder.h"
#include "game_files/software_game.h"
#include "scene/frame_description.h"
#include "support/software_fixture.h"

// The synthetic room of the renderer tests: a room with tiled floor, brick walls and two crates
// under an open sky, and through a doorway a water room lit by caustics.
namespace vb::test {

inline constexpr std::uint32_t kRoomBlock = 1;
inline constexpr std::uint16_t kBrickTexture = 0;
inline constexpr std::uint16_t kTileTexture = 1;
inline constexpr std::uint16_t kWaterTexture = 2;
inline constexpr std::uint16_t kCrateTexture = 3;
inline constexpr std::uint32_t kSkyTexture = 4;  // and 5, the second layer
inline constexpr std::uint16_t kSkyPolygon = 1012;

inline std::uint32_t room_texel(std::uint32_t texture, std::uint32_t x, std::uint32_t y) {
  switch (texture) {
    case kBrickTexture: {
      const std::uint32_t row = y / 16;
      const std::uint32_t shifted = x + (row % 2) * 16;
      if (y % 16 == 0 || shifted % 32 == 0) return 0xFFC8C0B0u;
      return 0xFF9A4030u + ((row * 7 + shifted / 32 * 13) % 5) * 0x00060606u;
    }
    case kTileTexture:
      if (x % 32 == 0 || y % 32 == 0) return 0xFF303030u;
      return ((x / 32 + y / 32) % 2) != 0 ? 0xFFB0A080u : 0xFF6080A0u;
    case kWaterTexture:
      return 0xFF2050A0u + ((x / 8 + y / 8) % 3) * 0x00081018u;
    case kCrateTexture:
      if (x < 8 || y < 8 || x >= 120 || y >= 120 || x == y || x == 127 - y) return 0xFF503010u;
      return 0xFFA07038u;
    case 4: {
      const auto v = static_cast<std::uint32_t>(110 + 60 * std::sin(x * 0.098f) * std::cos(y * 0.147f));
      return 0xFF000000u | v | v << 8 | (v / 2 + 60) << 16;
    }
    case 5: {
      const auto v = static_cast<std::uint32_t>(30 + 25 * std::sin((x + 2 * y) * 0.049f));
      return 0xFF000000u | v | v << 8 | v << 16;
    }
    default:
      return 0xFF808080u;
  }
}

// The map: room A (x 0..512, y 0..512, z 0..256, its ceiling open sky, a doorway at x 512) with
// two crates; room B (x 512..1024), water lit by caustics, its ceiling closed.
inline MapFileSet room_scene_map() {
  LevelBuilder level;
  const std::vector<LevelBuilder::Doorway> door_a{{.at_max_x = true, .y0 = 192, .y1 = 320, .z_top = 96}};
  const std::vector<LevelBuilder::Doorway> door_b{{.at_max_x = false, .y0 = 192, .y1 = 320, .z_top = 96}};
  level.room({0, 0, 0}, {512, 512, 256}, door_a, kBrickTexture);
  level.add_light({-96, 0, 64}, 1 << 3, 20);
  level.step({96, 320, 192}, {192, 416, 256});
  level.step({256, 64, 160}, {352, 160, 256});
  level.room({512, 0, 0}, {1024, 512, 256}, door_b, kBrickTexture);
  MapFileSet map = map_file_set(level);
  std::vector<MapObject>& objects = map.zvox.objects;
  objects[0].group_count = 2;
  objects[1].group_count = -1;
  objects[2].group_count = -1;
  objects[3].group_count = 0;
  objects[3].kind = 0;
  objects[3].area_kind = 1;
  // Floors and ceilings are each room's first and second polygons.
  map.zmap.polygons[objects[0].first_polygon].texture = kTileTexture;
  map.zmap.polygons[objects[0].first_polygon + 1].texture = kSkyPolygon;
  map.zmap.polygons[objects[3].first_polygon].texture = kWaterTexture;
  for (std::uint32_t m = 1; m <= 2; ++m) {
    for (std::int32_t i = 0; i < objects[m].polygon_count; ++i) {
      MapPolygon& polygon = map.zmap.polygons[objects[m].first_polygon + static_cast<std::uint32_t>(i)];
      polygon.texture = kCrateTexture;
      // Faces across x take their texture along y (texture yaw 768).
      if (polygon.vertices[0][0] == polygon.vertices[2][0]) polygon.bytes_26[1] = 3;
    }
  }
  add_flat_lit_meshes(map, 0x00D0C8C0u);
  // The crates have no meshes: their corners are lit from the light grid.
  for (std::uint32_t m = 1; m <= 2; ++m) {
    for (std::int32_t i = 0; i < objects[m].polygon_count; ++i) {
      map.lam.meshes[objects[m].first_polygon + static_cast<std::uint32_t>(i)] = LitMeshEntry{};
    }
  }
  fill_light_grid(map, 0x00FFF0E0u);
  map.ice_lines = "tekstury = 1\nmodel_nieba = 3\nkolory_nieba = 200 150 100 255 230 200\n";
  return map;
}

// The game of the room scene: two texture pages and the map as map 1, changed first by `change`.
inline void add_changed_room_scene(SoftwareGame& game, const std::function<void(MapFileSet&)>& change) {
  game.add_file("PAGE0.BMP", texture_page_file([](std::uint32_t q, std::uint32_t x, std::uint32_t y) {
    return room_texel(q, x, y);
  }));
  game.add_file("PAGE1.BMP", texture_page_file([](std::uint32_t q, std::uint32_t x, std::uint32_t y) {
    return room_texel(4 + q, x, y);
  }));
  game.add_file("IC.STD", std::string("set_kolor_swiatla 1 = 255 220 180\nset_kolor_swiatla 2 = 120 160 255\n"));
  game.add_file("TXTAB.STD", material_block_text(kRoomBlock, {"PAGE0.BMP", "PAGE1.BMP"},
                                                      {{"set_niebo_data", kSkyTexture}}));
  game.ice_std += "etap 0\n";
  MapFileSet map = room_scene_map();
  change(map);
  game.add_map(1, map);
}

inline void add_room_scene(SoftwareGame& game) {
  add_changed_room_scene(game, [](MapFileSet&) {});
}

// The camera of the room scene: at room A's far wall looking through the doorway between the
// crates, a little upward.
inline FrameDescription room_scene_frame(float time = 0.75f) {
  FrameDescription frame;
  frame.time = time;
  frame.map_number = 1;
  frame.camera_position = {24, 250, 150};
  frame.camera_yaw = -1.62f;
  frame.camera_pitch = -0.22f;
  frame.field_of_view = 1.5f;
  return frame;
}

}  // namespace vb::test

namespace vb::test {

// A closed room whose every surface has one colour under one light: any way of splitting the
// screen among threads must give the same picture of it.
inline void add_flat_room_scene(SoftwareGame& game) {
  LevelBuilder level;
  level.room({0, 0, 0}, {512, 384, 256});
  level.step({200, 150, 192}, {300, 250, 256});
  MapFileSet map = map_file_set(level);
  add_flat_lit_meshes(map, 0x00A0A0A0u);
  map.ice_lines = "tekstury = 1\n";
  game.add_file("FLAT.BMP", texture_page_file([](std::uint32_t, std::uint32_t, std::uint32_t) { return 0xFF4080C0u; }));
  game.add_file("TXTAB.STD", material_block_text(kRoomBlock, {"FLAT.BMP"}, {}));
  game.add_file("IC.STD", std::string("set_kolor_swiatla 1 = 255 255 255\n"));
  game.ice_std += "etap 0\n";
  game.add_map(1, map);
}

inline FrameDescription flat_room_frame() {
  FrameDescription frame;
  frame.map_number = 1;
  frame.time = 0.5f;
  frame.camera_position = {60, 40, 150};
  frame.camera_yaw = -0.9f;
  frame.camera_pitch = 0.1f;
  return frame;
}

}  // namespace vb::test
