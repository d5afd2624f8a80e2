#pragma once

// Header only: the records belong to the scene library, so only programs that link it use this.
// Per-frame records of scene preparation over a generated level (support/generated_level.h).

#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "data/map_lit_mesh.h"
#include "game_files/level_builder.h"
#include "game_files/map_files_writer.h"
#include "scene/decal.h"
#include "scene/particle_sprite.h"
#include "scene/surface_mark.h"
#include "support/generated_level.h"

namespace vb::test {

// Marks on the rooms' walls at their low y side (those walls have no doorway), facing +y into
// the room, alternately small (type 0, size 3) and large (type 2, size 10).
inline std::vector<Decal> generated_wall_marks(std::uint32_t rooms_x, std::uint32_t rooms_y, std::size_t count,
                                               std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::uint32_t> room_x(0, rooms_x - 1), room_y(0, rooms_y - 1);
  std::uniform_real_distribution<float> along(16, kGeneratedRoomSize - 16), height(16, kGeneratedRoomHeight - 16);
  std::uniform_real_distribution<float> off(0, 3);
  std::vector<Decal> decals;
  for (std::size_t i = 0; i < count; ++i) {
    Decal decal;
    const bool large = i % 2 == 1;
    decal.position = {static_cast<float>(room_x(random) * kGeneratedRoomSize) + along(random),
                      static_cast<float>(room_y(random) * kGeneratedRoomSize) + off(random), height(random)};
    decal.size = large ? 10.0f : 3.0f;
    decal.yaw = std::numbers::pi_v<float>;
    decal.pitch = std::numbers::pi_v<float> / 2;
    decal.decal_type = large ? 2 : 0;
    decals.push_back(decal);
  }
  return decals;
}

// Blood on the rooms' floors (facing up, type 1, size 6), some of it over the steps' edges.
inline std::vector<Decal> generated_blood_marks(std::uint32_t rooms_x, std::uint32_t rooms_y, std::size_t count,
                                                std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::uint32_t> room_x(0, rooms_x - 1), room_y(0, rooms_y - 1);
  std::uniform_real_distribution<float> inside(8, kGeneratedRoomSize - 8), yaw(0, 6.28f);
  std::vector<Decal> decals;
  for (std::size_t i = 0; i < count; ++i) {
    Decal decal;
    decal.position = {static_cast<float>(room_x(random) * kGeneratedRoomSize) + inside(random),
                      static_cast<float>(room_y(random) * kGeneratedRoomSize) + inside(random),
                      static_cast<float>(kGeneratedRoomHeight) - 1};
    decal.size = 6;
    decal.yaw = yaw(random);
    decal.pitch = std::numbers::pi_v<float>;
    decal.decal_type = 1;
    decals.push_back(decal);
  }
  return decals;
}

// Marks on the level's glass panes (texture 1002), broken near their middle, of spread ages.
inline std::vector<SurfaceMark> generated_pane_marks(const LevelBuilder& level, std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> jitter(-20, 20), age(0, 0.99f);
  std::vector<SurfaceMark> marks;
  const std::vector<MapObject>& boxes = level.objects();
  for (std::uint32_t b = 0; b < boxes.size() && marks.size() < count; ++b) {
    for (std::int32_t k = 0; k < boxes[b].polygon_count && marks.size() < count; ++k) {
      const std::uint32_t p = boxes[b].first_polygon + static_cast<std::uint32_t>(k);
      const MapPolygon& polygon = level.polygons()[p];
      if (polygon.texture != kSwitchableTexture) continue;
      Vec3 middle{};
      for (const auto& corner : polygon.vertices) {
        for (int axis = 0; axis < 3; ++axis) middle[axis] += static_cast<float>(boxes[b].box.centre[axis] + corner[axis]) / 4;
      }
      middle[1] += jitter(random);
      middle[2] += jitter(random);
      marks.push_back(SurfaceMark{middle, b, p, age(random)});
    }
  }
  return marks;
}

// Rain or snow paths starting above the rooms around `centre`, spread over ± `reach` in x and y.
inline std::vector<SurfacePoint> generated_precipitation(const Vec3& centre, float reach, std::size_t count,
                                                         std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> spread(-reach, reach), length(64, 600);
  std::uniform_int_distribution<std::uint32_t> phase(0, 100000);
  std::vector<SurfacePoint> sources;
  for (std::size_t i = 0; i < count; ++i) {
    const float x = centre[0] + spread(random), y = centre[1] + spread(random);
    const float l = length(random);
    sources.push_back(make_surface_point({x, y, -400}, l, phase(random)));
  }
  return sources;
}

// Particles floating in the rooms around `centre`.
inline std::vector<ParticleSprite> generated_particles(const Vec3& centre, std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> spread(-300, 300), size(0.5f, 4), brightness(0, 0.35f);
  std::vector<ParticleSprite> particles;
  for (std::size_t i = 0; i < count; ++i) {
    particles.push_back(ParticleSprite{{centre[0] + spread(random), centre[1] + spread(random), centre[2] + spread(random) / 4},
                                       size(random), brightness(random)});
  }
  return particles;
}

}  // namespace vb::test
