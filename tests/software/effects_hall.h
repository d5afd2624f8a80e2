#pragma once

#include <cstdint>
#include <string>

#include "mirror_room.h"

// A hall x 0..1024, y 0..512, z 0..256 with something for every part of a pass's effects: snow
// or rain falling from under the ceiling onto a water floor (water circles under rain), a pane
// with a break in it, a mirror wall at x 1024, a local fog volume, the map's fog colour, and
// billboards for sprites and rain; the frames add particles, decals, sprites and lights.
namespace vb::test {

inline constexpr std::uint16_t kHallWater = 1;  // the floor's texture; its material leaves water circles
inline constexpr std::uint32_t kHallPrecipitationSnow = 1;
inline constexpr std::uint32_t kHallPrecipitationRain = 2;

inline void add_effects_hall(SoftwareGame& game, std::uint32_t precipitation) {
  LevelBuilder level;
  const std::uint32_t hall = level.room({0, 0, 0}, {1024, 512, 256}, {}, kMirrorRoomGrey);
  level.begin_object({598, 200, 80}, {602, 312, 176});
  level.add_rectangle({600, 200, 80}, {600, 312, 176}, Facing::minus_x, 1002);  // box 1, polygon 6
  MapFileSet map = map_file_set(level);
  const MapObject& object = map.zvox.objects[hall];
  std::uint32_t floor = 0;
  for (std::int32_t i = 0; i < object.polygon_count; ++i) {
    const std::uint32_t p = object.first_polygon + static_cast<std::uint32_t>(i);
    MapPolygon& polygon = map.zmap.polygons[p];
    bool at_max_x = true, at_max_z = true;
    for (const auto& corner : polygon.vertices) {
      at_max_x = at_max_x && corner[0] == 512;
      at_max_z = at_max_z && corner[2] == 128;
    }
    if (at_max_x) polygon.texture = kMirrorKindPolygon;
    if (at_max_z) {
      polygon.texture = kHallWater;
      floor = p;
    }
  }
  // Drops fall along (0.235, 0.235, 0.943): 254.5 units from z 16 reach the floor at z 256.
  for (float x = 20; x < 950; x += 37) {
    for (float y = 20; y < 440; y += 41) {
      SurfacePoint point;
      point.start = {x, y, 16};
      point.length = 254.5f;
      point.phase = static_cast<std::uint32_t>(x * 7 + y * 13) % 240;
      point.polygon = floor;
      map.lam.surface_points.push_back(point);
    }
  }
  RecordBytes<40> fog{};
  const std::int32_t fog_box[6] = {760, 256, 128, 90, 140, 70};  // centre, half extents
  for (int i = 0; i < 6; ++i) store_u32le(fog.data() + 4 * i, static_cast<std::uint32_t>(fog_box[i]));
  map.zvox.fog_records.push_back(fog);
  add_flat_lit_meshes(map, 0x00C0C0C0u, 96);
  map.ice_lines = "tekstury = 1\nmgla_liniowa_dozwolona = 1\nzamglenie_powietrze = 40 80 160\nopad = " +
                  std::to_string(precipitation) + "\n";

  // The first page holds the room's textures; the others patterned ones, up to the effects'
  // fixed layers (124 snow, 151 water circles, 153 on for decals).
  game.add_file("MROOM.BMP", texture_page_file([](std::uint32_t q, std::uint32_t, std::uint32_t) {
    return kMirrorRoomTexels[q];
  }));
  game.add_file("FX.BMP", texture_page_file([](std::uint32_t q, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t v = ((x / 8 + y / 8 + q) % 2) != 0 ? 0xE0u : 0x50u;
    return (((x + y) % 64) < 40 ? 0xC0000000u : 0x40000000u) | v << (8 * (q % 3)) | 0x00202020u;
  }));
  std::vector<std::string> pages(40, "FX.BMP");
  pages[0] = "MROOM.BMP";
  game.add_file("TXTAB.STD", material_block_text(kRoomBlock, pages,
                                                 {{"set_lustro_data", kMirrorRoomMirror},
                                                  {"set_szyba_data", kMirrorRoomPane}},
                                                 {{"", "water", "", ""}}));
  game.add_file("TXMAT.STD", std::string("material 0 water\nslad_wodny 1\n"));
  // Sprite billboards 0 to 3 on page 1, the rain streak's (213) beside them.
  game.add_file("BLIKI.STD", std::string("blik 0 6 6 0 0 32 32 0 1\nblik 1 4 8 32 0 64 64 0 1\n"
                                         "blik 2 10 5 64 0 128 32 0 1\nblik 3 3 3 0 64 16 80 0 1\n"
                                         "blik 213 1 2 16 16 24 48 0 1\n"));
  game.add_file("IC.STD", std::string("set_kolor_swiatla 1 = 255 255 255\nset_kolor_swiatla 2 = 255 160 60\n"));
  game.ice_std += "etap 0\n";
  game.add_map(1, map);
}

// Step k of a walk along the hall towards the mirror, turning a little; `particles` particles
// ahead of the eye.
inline FrameDescription effects_hall_frame(int step, std::uint32_t particles = 600) {
  FrameDescription frame;
  frame.map_number = 1;
  frame.time = 0.5f + 0.13f * static_cast<float>(step);
  frame.camera_position = {90.0f + 40.0f * static_cast<float>(step), 250, 120};
  frame.camera_yaw = -1.5707964f + 0.15f * static_cast<float>(step % 3 - 1);
  frame.camera_pitch = -0.1f;
  frame.field_of_view = 1.4f;
  std::uint32_t seed = 99u + static_cast<std::uint32_t>(step);
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  const Vec3& eye = frame.camera_position;
  for (std::uint32_t i = 0; i < particles; ++i) {
    frame.particles.push_back(
        ParticleSprite{{eye[0] + 30 + 700 * next(), 30 + 450 * next(), 20 + 220 * next()}, 2 + 5 * next(), 0.2f + 0.8f * next()});
  }
  for (int i = 0; i < 40; ++i) {
    Decal decal;
    decal.position = {eye[0] + 40 + 600 * next(), 20 + 470 * next(), 256};
    decal.size = 5 + 12 * next();
    decal.yaw = 6.0f * next();
    decal.pitch = 3.1415927f;
    decal.decal_type = static_cast<std::uint8_t>(i % 3);
    frame.decals.push_back(decal);
  }
  for (int i = 0; i < 30; ++i) {
    SpriteInstance sprite;
    sprite.kind = i % 4 == 3 ? SpriteKind::Upright : SpriteKind::Facing;
    sprite.sprite = static_cast<std::uint8_t>(i % 4);
    sprite.position = {eye[0] + 50 + 600 * next(), 40 + 430 * next(), 40 + 180 * next()};
    sprite.scale = 1 + 2 * next();
    sprite.alpha = 0.3f + 0.7f * next();
    frame.sprites.push_back(sprite);
  }
  frame.surface_marks = {SurfaceMark{{600, 256, 128}, 1, 6, 0.3f}};
  frame.dynamic_lights = {DynamicLight{{eye[0] + 200, 300, 100}, 900, 1}, DynamicLight{{700, 150, 200}, 1500, 2}};
  return frame;
}

}  // namespace vb::test
