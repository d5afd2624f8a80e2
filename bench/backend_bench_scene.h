#pragma once

// The scenes that the back-end benchmarks draw: a generated level of rooms (about 20,000
// triangles, every ceiling open sky) with its texture pages and a walk through it, and the same
// walk with models and lights in fog, with particles, snow, fog volumes and decals, or past
// mirrors.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/little_endian.h"
#include "data/game_data_loader.h"
#include "game_files/game_directory_builder.h"
#include "game_files/model_writer.h"
#include "game_files/software_game.h"
#include "scene/frame_description.h"
#include "support/game_filesystem_setup.h"
#include "support/generated_level.h"

namespace vb {

constexpr std::uint32_t kRoomsX = 19;
constexpr std::uint32_t kRoomsY = 19;

constexpr std::uint32_t kSceneModels = 50;
constexpr std::uint32_t kSceneLights = 32;
constexpr std::uint32_t kModelGrid = 9;  // 12 x 9 x 9 = 972 triangles per model
constexpr std::uint32_t kFoggedMap = 2;

enum class Scene { rooms, models, effects, mirror };
inline const char* scene_name(Scene scene) {
  switch (scene) {
    case Scene::rooms:
      return "rooms";
    case Scene::models:
      return "models";
    case Scene::effects:
      return "effects";
    default:
      return "mirror";
  }
}

constexpr float kWalkY = kRoomsY / 2 * test::kGeneratedRoomSize + 128;
// Textures up to the decals' (153 + type) exist with this many pages.
constexpr std::size_t kEffectPages = 35;

// The effects scene's map: snow over the rooms along the walk, three fog volumes side by side
// along it (the eye inside the middle one) and the map's fog colour.
inline void add_effect_data(test::MapFileSet& map) {
  for (float x = 16; x < kRoomsX * test::kGeneratedRoomSize; x += 24) {
    for (float y = kWalkY - 240; y < kWalkY + 240; y += 24) {
      SurfacePoint point;
      point.start = {x, y, 4};
      point.length = 120;
      point.phase = static_cast<std::uint32_t>(x * 7 + y * 13) % 120;
      map.lam.surface_points.push_back(point);
    }
  }
  const std::int32_t half_x = kRoomsX * test::kGeneratedRoomSize / 2;
  for (const std::int32_t y : {static_cast<std::int32_t>(kWalkY) - 128, static_cast<std::int32_t>(kWalkY),
                               static_cast<std::int32_t>(kWalkY) + 128}) {
    RecordBytes<40> record{};
    const std::int32_t values[6] = {half_x, y, 64, half_x, 64, 64};
    for (int i = 0; i < 6; ++i) store_u32le(record.data() + 4 * i, static_cast<std::uint32_t>(values[i]));
    map.zvox.fog_records.push_back(record);
  }
  map.ice_lines += "opad = 1\nzamglenie_powietrze = 60 70 90\n";
}

// The mirror scene's map: the wall at the low-y side of every room along the walk.
inline void add_mirrors(test::MapFileSet& map) {
  for (const MapObject& object : map.zvox.objects) {
    if (object.polygon_count < 6 || object.box.half_extent[0] != test::kGeneratedRoomSize / 2) continue;
    if (object.box.centre[1] != static_cast<std::int32_t>(kWalkY)) continue;
    for (std::int32_t i = 0; i < object.polygon_count; ++i) {
      MapPolygon& polygon = map.zmap.polygons[object.first_polygon + static_cast<std::uint32_t>(i)];
      bool low_y = true;
      for (const auto& corner : polygon.vertices) low_y = low_y && corner[1] == -test::kGeneratedRoomSize / 2;
      if (low_y) polygon.texture = 1036;
    }
  }
}

// The level, its textures and a loader over them, made once per scene for the whole program.
struct BenchGame {
  test::GameDirectoryBuilder directory;
  std::shared_ptr<ConsoleLog> log = std::make_shared<ConsoleLog>();
  std::shared_ptr<GameDataLoader> loader;
  std::size_t triangles = 0;
  std::size_t model_triangles = 0;

  explicit BenchGame(Scene scene) {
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
    if (scene == Scene::mirror) add_mirrors(map);
    test::add_flat_lit_meshes(map, 0x00B0A898u, 64);
    map.ice_lines = "tekstury = 1\nmodel_nieba = 3\n";
    if (scene == Scene::effects) add_effect_data(map);
    std::string ice = "etap 0\n";
    test::add_map_files(directory, ice, 1, map);
    if (scene == Scene::rooms) {
      // The same level with fog, for the models.
      map.ice_lines += "mgla_liniowa_dozwolona = 1\nzamglenie_powietrze = 90 100 110\n";
      ice += "etap 0\n";
      test::add_map_files(directory, ice, kFoggedMap, map);
      const ModelFile box = test::make_box_model(12, kModelGrid, 2);
      model_triangles = box.triangles.size();
      directory.archived(test::HalEntry{"BOX.MDL", test::write_model_file(box), {}, {}});
    }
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
    if (scene == Scene::rooms) {
      directory.archived("TXTAB.STD", test::material_block_text(1, {"P0.BMP", "P1.BMP"}, {{"set_niebo_data", 4}}));
    } else {
      std::vector<std::string> pages(kEffectPages, "P1.BMP");
      pages[0] = "P0.BMP";
      directory.archived("TXTAB.STD", test::material_block_text(1, pages,
                                                               {{"set_niebo_data", 4},
                                                                {"set_szyba_data", 2},
                                                                {"set_lustro_data", 3}}));
    }
    directory.write_archive();
    loader = create_game_data_loader(std::make_shared<GameFilesystem>(test::open_quiet_filesystem(directory)), log);
  }
};

inline BenchGame& bench_game(Scene scene = Scene::rooms) {
  if (scene == Scene::models) scene = Scene::rooms;  // its second map
  static std::map<Scene, std::unique_ptr<BenchGame>> games;
  std::unique_ptr<BenchGame>& game = games[scene];
  if (!game) game = std::make_unique<BenchGame>(scene);
  return *game;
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

// The walk through the fogged map with a crowd of turning, animated models ahead of the eye
// (five abreast, ten deep) and lights along both sides of the way.
inline FrameDescription bench_models_frame(int step) {
  FrameDescription frame = bench_frame(step);
  frame.map_number = kFoggedMap;
  const ShortFileName box = copy_upper_file_name("BOX.MDL");
  frame.level_models = {LevelModelEntry{box, 0}};
  const Vec3 eye = frame.camera_position;
  for (std::uint32_t k = 0; k < kSceneModels; ++k) {
    ModelInstance model;
    model.model_file = box;
    model.position = {eye[0] + 70.0f + 36.0f * static_cast<float>(k / 5), eye[1] - 72.0f + 36.0f * static_cast<float>(k % 5),
                      100};
    model.yaw = 0.3f * static_cast<float>(k) + 0.05f * static_cast<float>(step);
    model.pitch = 0.2f * static_cast<float>(k % 3);
    model.frames = {0, 1, 0.5f + 0.5f * std::sin(0.1f * static_cast<float>(step + static_cast<int>(k)))};
    frame.models.push_back(model);
  }
  frame.dynamic_lights.clear();
  for (std::uint32_t j = 0; j < kSceneLights; ++j) {
    const float side = (j % 2) != 0 ? 100.0f : -100.0f;
    frame.dynamic_lights.push_back(
        DynamicLight{{eye[0] + 20.0f * static_cast<float>(j), eye[1] + side, 60}, 600, 1 + j % 2});
  }
  return frame;
}

// The walk with the scene's own additions: 5,000 particles ahead of the eye and 300 decals on
// the floors, or a view turned towards the mirrors.
inline FrameDescription scene_frame(Scene scene, int step) {
  if (scene == Scene::models) return bench_models_frame(step);
  FrameDescription frame = bench_frame(step);
  if (scene == Scene::mirror) {
    frame.camera_yaw = -1.5707964f - 0.55f + 0.2f * std::sin(0.05f * static_cast<float>(step));
    frame.camera_position[1] += 40;
  } else if (scene == Scene::effects) {
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    const Vec3& eye = frame.camera_position;
    for (int i = 0; i < 5000; ++i) {
      frame.particles.push_back(ParticleSprite{{eye[0] + 20 + 500 * next(), eye[1] - 200 + 400 * next(), 20 + 100 * next()},
                                               2 + 4 * next(), 0.3f + 0.7f * next()});
    }
    for (int i = 0; i < 300; ++i) {
      Decal decal;
      decal.position = {eye[0] + 600 * next() - 100, eye[1] - 120 + 240 * next(), 127};
      decal.size = 6 + 10 * next();
      decal.pitch = 1.5707964f;
      decal.decal_type = static_cast<std::uint8_t>(i % 3);
      frame.decals.push_back(decal);
    }
  }
  return frame;
}

}  // namespace vb
