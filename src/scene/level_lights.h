#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/vec3.h"
#include "data/game_params.h"
#include "data/map_geometry.h"
#include "data/map_lit_mesh.h"
#include "level/bbox_tree.h"

namespace vb {

// A static light of the map in world units; power = 160 - its level value.
struct LevelLight {
  Vec3 position{};
  float power = 0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const LevelLight&, const LevelLight&) = default;
};

// The light of one colour channel at a point: a direction that the model lighting turns
// towards the surface normal, and a constant term.
struct ChannelLighting {
  Vec3 direction{};
  float constant = 0;

  friend bool operator==(const ChannelLighting&, const ChannelLighting&) = default;
};

struct PointLighting {
  ChannelLighting red;
  ChannelLighting green;
  ChannelLighting blue;

  friend bool operator==(const PointLighting&, const PointLighting&) = default;
};
static_assert(sizeof(PointLighting) == 12 * sizeof(float));

// Four rows of four; a unit direction n becomes nx·row0 + ny·row1 + nz·row2 + row3.
using LightMatrix = std::array<float, 16>;
inline constexpr LightMatrix kIdentityLightMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A map box's 4 × 4 × 4 ambient colours (ZMAPnn.LEM record): cell (x, y, z) is the u32
// 0x00RRGGBB at index x + 4y + 16z; 0 means none.
using AmbientColourGrid = RecordBytes<256>;

// The map's static lights in box order: those of level value 159 or less, coloured from the
// light colour table (red from the entry's third byte, blue from its first). Light ranges that
// leave the light list contribute only the lights inside it.
std::vector<LevelLight> extract_level_lights(const ZvoxAnt& zvox, const GameParams& params);

// Lights the point p from the static lights, within `radius` for the direction terms, and from
// the ambient colour grid and ambient level of the map box holding it, through `matrix`; the
// result is scaled down so that no channel exceeds 2. Pure: drawing threads call it at once.
// A box without a grid record, and grid cells along an axis on which the box has no extent
// (cell 0), are handled without reading past anything.
PointLighting light_at_point(std::span<const LevelLight> lights, std::span<const MapObject> boxes,
                             std::span<const AmbientColourGrid> grids, float radius, const MapBoxTree& tree,
                             const Vec3& point, const LightMatrix& matrix);

// The last map box, in the walk of the map box tree from `node`, whose box holds p (faces
// included; a NaN coordinate is in nothing). Leaves that reach past the item list, items that
// name no box and children that do not follow their parent are passed over.
void find_map_box_at_point(const MapBoxTree& tree, std::uint32_t node, const Vec3& point,
                           std::span<const MapObject> boxes, bool& found, std::uint16_t& box);

// The vertex colour bytes of an unlit map polygon's corner from its lighting (radius 1, the
// identity matrix): truncate(clamp(255 × constant, 0, 255)) per channel.
std::array<std::uint8_t, 3> static_light_bytes(const PointLighting& lighting);

}  // namespace vb
