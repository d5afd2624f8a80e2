#pragma once

#include <cstdint>

#include "common/little_endian.h"
#include "game_files/level_builder.h"
#include "game_files/software_game.h"
#include "render_support.h"
#include "room_scene.h"
#include "support/software_fixture.h"

// A closed room x 0..512, y 0..512, z 0..256 whose wall at x 512 is a mirror: grey walls,
// floor and ceiling, a blue wall at x 0 facing the mirror, and a pale mirror texture.
namespace vb::test {

inline constexpr std::uint16_t kMirrorRoomGrey = 0;
inline constexpr std::uint16_t kMirrorRoomBlue = 1;
inline constexpr std::uint16_t kMirrorRoomPane = 2;
inline constexpr std::uint16_t kMirrorRoomMirror = 3;
inline constexpr std::uint32_t kMirrorRoomTexels[4] = {0xFF707070u, 0xFF2040C0u, 0xFF60C060u, 0xFFC8C8C8u};

// The texture page, the texture set (mirror and pane textures), the light colour and the map.
inline void add_mirror_room_game(SoftwareGame& game, const MapFileSet& map) {
  game.add_file("MROOM.BMP", texture_page_file([](std::uint32_t q, std::uint32_t, std::uint32_t) {
    return kMirrorRoomTexels[q];
  }));
  game.add_file("TXTAB.STD", material_block_text(kRoomBlock, {"MROOM.BMP"},
                                                      {{"set_lustro_data", kMirrorRoomMirror},
                                                       {"set_szyba_data", kMirrorRoomPane}}));
  game.add_file("IC.STD", std::string("set_kolor_swiatla 1 = 255 255 255\n"));
  game.ice_std += "etap 0\n";
  game.add_map(1, map);
}

// The wall at x 512 gets `mirror_wall`: the mirror kind, or a texture in its place.
inline constexpr std::uint16_t kMirrorKindPolygon = 1036;
// A pane (a billboard polygon) may stand at x 400 across the middle, facing the camera
// (towards -x) or away from it.
enum class MirrorRoomPane { none, facing_camera, facing_away };
inline void add_mirror_room(SoftwareGame& game, std::uint16_t mirror_wall = kMirrorKindPolygon,
                            MirrorRoomPane pane = MirrorRoomPane::none) {
  LevelBuilder level;
  const std::uint32_t room = level.room({0, 0, 0}, {512, 512, 256}, {}, kMirrorRoomGrey);
  if (pane != MirrorRoomPane::none) {
    level.begin_object({398, 200, 80}, {402, 312, 176});
    level.add_rectangle({400, 200, 80}, {400, 312, 176},
                        pane == MirrorRoomPane::facing_camera ? Facing::minus_x : Facing::plus_x, 1002);
  }
  MapFileSet map = map_file_set(level);
  const MapObject& object = map.zvox.objects[room];
  for (std::int32_t i = 0; i < object.polygon_count; ++i) {
    MapPolygon& polygon = map.zmap.polygons[object.first_polygon + static_cast<std::uint32_t>(i)];
    bool all_min = true, all_max = true;
    for (const auto& corner : polygon.vertices) {
      all_min = all_min && corner[0] == -256;
      all_max = all_max && corner[0] == 256;
    }
    if (all_min) polygon.texture = kMirrorRoomBlue;
    if (all_max) polygon.texture = mirror_wall;
  }
  add_flat_lit_meshes(map, 0x00FFFFFFu);
  map.ice_lines = "tekstury = 1\n";
  add_mirror_room_game(game, map);
}

// The mirror room with a pane, a local fog volume in front of the mirror and the map's fog
// colour: every later phase of a pass has something to draw.
inline void add_effects_room(SoftwareGame& game) {
  LevelBuilder level;
  const std::uint32_t room = level.room({0, 0, 0}, {512, 512, 256}, {}, kMirrorRoomGrey);
  level.begin_object({398, 200, 80}, {402, 312, 176});
  level.add_rectangle({400, 200, 80}, {400, 312, 176}, Facing::minus_x, 1002);
  MapFileSet map = map_file_set(level);
  const MapObject& object = map.zvox.objects[room];
  for (std::int32_t i = 0; i < object.polygon_count; ++i) {
    MapPolygon& polygon = map.zmap.polygons[object.first_polygon + static_cast<std::uint32_t>(i)];
    if (polygon.vertices[0][0] == 256 && polygon.vertices[2][0] == 256) polygon.texture = kMirrorKindPolygon;
  }
  RecordBytes<40> fog{};
  const std::int32_t fog_box[6] = {330, 256, 128, 60, 100, 60};  // centre, half extents
  for (int i = 0; i < 6; ++i) store_u32le(fog.data() + 4 * i, static_cast<std::uint32_t>(fog_box[i]));
  map.zvox.fog_records.push_back(fog);
  add_flat_lit_meshes(map, 0x00C0C0C0u);
  map.ice_lines = "tekstury = 1\nzamglenie_powietrze = 40 80 160\n";
  add_mirror_room_game(game, map);
}

// In the middle of the room at half height, looking along +x at the mirror.
inline FrameDescription mirror_room_frame(float x = 256) {
  FrameDescription frame;
  frame.map_number = 1;
  frame.time = 0.5f;
  frame.camera_position = {x, 256, 128};
  frame.camera_yaw = -1.5707964f;
  frame.field_of_view = 1.2f;
  return frame;
}

}  // namespace vb::test
