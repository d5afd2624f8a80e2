#pragma once

// The scene that the back-end benchmarks draw: a generated level of rooms (about 20,000
// triangles, every ceiling open sky) with two texture pages, and a walk through it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/game_data_loader.h"
#include "scene/frame_description.h"
#include "support/game_directory_builder.h"
#include "support/game_filesystem_setup.h"
#include "support/generated_level.h"
#include "support/software_game.h"

namespace vb {

constexpr std::uint32_t kRoomsX = 19;
constexpr std::uint32_t kRoomsY = 19;

// The level, its textures and a loader over them, made once for the whole program.
struct BenchGame {
  test::GameDirectoryBuilder directory;
  std::shared_ptr<ConsoleLog> log = std::make_shared<ConsoleLog>();
  std::shared_ptr<GameDataLoader> loader;
  std::size_t triangles = 0;

  BenchGame() {
    test::LevelBuilder level = test::generated_level(kRoomsX, kRoomsY);
    test::MapFileSet map = test::map_file_set(level);
    // Each room heads the cluster of the objects placed in it; its ceiling is open sky.
    std::vector<MapObject>& objects = map.zvox.objects;
    std::size_t head = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const bool room = objects[i].polygon_count >= 6 && objects[i].box.half_extent[0] == test::kGeneratedRoomSize / 2;
      if (room) {
        head = i;
        objects[i].group_count = 0;
        map.zmap.polygons[objects[i].first_polygon + 1].texture = 1012;
      } else {
        objects[i].group_count = -1;
        ++objects[head].group_count;
      }
    }
    for (std::size_t p = 0; p < map.zmap.polygons.size(); ++p) {
      std::uint16_t& texture = map.zmap.polygons[p].texture;
      if (texture < 1000) texture = static_cast<std::uint16_t>(p % 4);
      if (texture < 1000) triangles += 2;
    }
    test::add_flat_lit_meshes(map, 0x00B0A898u, 64);
    map.ice_lines = "tekstury = 1\nmodel_nieba = 3\n";
    std::string ice = "etap 0\n";
    test::add_map_files(directory, ice, 1, map);
    directory.archived("ICE.STD", ice);
    directory.archived(test::HalEntry{"P0.BMP", test::texture_page_file([](std::uint32_t q, std::uint32_t x, std::uint32_t y) {
                                        const std::uint32_t v = ((x / 16 + y / 16 + q) % 2) != 0 ? 0xC0u : 0x60u;
                                        return 0xFF000000u | v << (8 * (q % 3)) | (x + y) << 8 >> 1;
                                      }),
                                      {}, {}});
    directory.archived(test::HalEntry{"P1.BMP", test::texture_page_file([](std::uint32_t, std::uint32_t x, std::uint32_t y) {
                                        return 0xFF6080A0u + (((x ^ y) & 16) != 0 ? 0x00202020u : 0u);
                                      }),
                                      {}, {}});
    directory.archived("TXTAB.STD", test::material_block_text(1, {"P0.BMP", "P1.BMP"}, {{"set_niebo_data", 4}}));
    directory.write_archive();
    loader = create_game_data_loader(std::make_shared<GameFilesystem>(test::open_quiet_filesystem(directory)), log);
  }
};

inline BenchGame& bench_game() {
  static BenchGame game;
  return game;
}

// A walk through the level: the eye moves along the middle row of rooms, looking along it and
// a little upwards into the sky.
inline FrameDescription bench_frame(int step) {
  FrameDescription frame;
  frame.map_number = 1;
  frame.time = 0.02f * static_cast<float>(step);
  const float along = 40.0f + 7.0f * static_cast<float>(step % 200);
  frame.camera_position = {along, static_cast<float>(kRoomsY / 2 * test::kGeneratedRoomSize + 128), 90};
  frame.camera_yaw = -1.5707964f + 0.3f * std::sin(0.05f * static_cast<float>(step));
  frame.camera_pitch = -0.25f;
  frame.field_of_view = 1.6f;
  frame.dynamic_lights = {DynamicLight{{along + 200, frame.camera_position[1], 80}, 800, 1}};
  return frame;
}

}  // namespace vb
