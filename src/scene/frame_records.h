#pragma once

#include <array>
#include <cstdint>

#include "common/vec3.h"

namespace vb {

// The small records of a frame's lists besides models and sprites.

// Where a moving map object stands this frame: every vertex of its polygons moves by this.
struct MapObjectOffset {
  std::uint32_t map_box = 0;  // map object index
  Vec3 displacement{};        // current centre minus the stored integer centre

  friend bool operator==(const MapObjectOffset&, const MapObjectOffset&) = default;
};

enum class DecalType : std::uint8_t { SmallMark = 0, Blood = 1, LargeMark = 2 };

// A square mark projected onto the map.
struct Decal {
  Vec3 position{};  // already moved with its moving box this frame
  float size = 0;   // half the side
  float yaw = 0;
  float pitch = 0;
  // Index into the frame's object offsets; one at or beyond their count means the static map.
  std::uint32_t moving_box = 0;
  DecalType decal_type = DecalType::SmallMark;
  std::uint8_t side = 0;  // 1 mirrors the image

  friend bool operator==(const Decal&, const Decal&) = default;
};

// A polygon breaking up.
struct SurfaceMark {
  Vec3 position{};  // the break point
  std::uint32_t map_box = 0;
  std::uint32_t polygon = 0;
  float age = 0;  // 0 <= age < 1 of its life

  friend bool operator==(const SurfaceMark&, const SurfaceMark&) = default;
};

// A flat square particle.
struct ParticleSprite {
  Vec3 position{};
  float half_size = 0;
  float brightness = 0;  // grey level 0..0.35

  friend bool operator==(const ParticleSprite&, const ParticleSprite&) = default;
};

// A point light; its colour is an index into the game's light colour table (low 5 bits used).
struct DynamicLight {
  Vec3 position{};
  float power = 0;
  std::uint32_t colour = 0;

  friend bool operator==(const DynamicLight&, const DynamicLight&) = default;
};

// R, G, B of a debug shape.
using DebugColour = std::array<std::uint8_t, 3>;

struct DebugPoint {
  Vec3 position{};

  friend bool operator==(const DebugPoint&, const DebugPoint&) = default;
};

struct DebugTriangle {
  std::array<Vec3, 3> corners{};
  DebugColour colour{};

  friend bool operator==(const DebugTriangle&, const DebugTriangle&) = default;
};

struct DebugLine {
  Vec3 from{};
  Vec3 to{};
  DebugColour colour{};

  friend bool operator==(const DebugLine&, const DebugLine&) = default;
};

}  // namespace vb
