/*
 * Computes map lighting. extract_level_lights turns each map box's lights into coloured point
 * lights placed in the world. For one point, light_at_point sums the lights close enough to
 * matter, the ambient colour grid of the box holding the point and that box's ambient byte into
 * directional and constant terms per channel. find_map_box_at_point walks the map box tree to find
 * that box, and static_light_bytes turns the constant terms into bytes.
 */
#include "scene/level_lights.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "common/little_endian.h"
#include "level/bbox_tree_builders.h"

namespace vb {
namespace {

// Integer sums wrap as 32-bit words do, as the map loaders add them.
std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

Vec3 transform_direction(const LightMatrix& m, const Vec3& n) {
  Vec3 out{};
  // The m[12..14] entries are added as well as the 3x3 part.
  for (int j = 0; j < 3; ++j) out[j] = n[0] * m[j] + n[1] * m[4 + j] + n[2] * m[8 + j] + m[12 + j];
  return out;
}

void add_channel(ChannelLighting& channel, const Vec3& direction, float direction_scale, float constant) {
  for (int j = 0; j < 3; ++j) channel.direction[j] += direction[j] * direction_scale;
  channel.constant += constant;
}

bool point_in_box(const Vec3& p, const Box3& b) {
  return b.min_x <= p[0] && p[0] <= b.max_x && b.min_y <= p[1] && p[1] <= b.max_y && b.min_z <= p[2] && p[2] <= b.max_z;
}

// The grid cell along one axis: 0..3, and 0 on an axis without extent.
std::uint32_t grid_cell(float p, float lo, float hi) {
  // A point 60% of the way across gives 2.4 and cell 2; the far face gives 4, which is held at 3.
  const float extent = hi - lo;
  if (!(extent != 0)) return 0;
  const float cell = std::max(std::min(4 * (p - lo) / extent, 3.0f), 0.0f);
  return static_cast<std::uint32_t>(std::clamp(saturating_f32_to_i32(cell), 0, 3));
}

float channel_peak(const ChannelLighting& c) {
  // The strongest directional component plus the constant; light_at_point caps this at 2.
  return std::max({f32_abs(c.direction[0]), f32_abs(c.direction[1]), f32_abs(c.direction[2])}) + c.constant;
}

}  // namespace

std::vector<LevelLight> extract_level_lights(const ZvoxAnt& zvox, const GameParams& params) {
  std::vector<LevelLight> lights;
  const auto light_count = static_cast<std::int64_t>(zvox.lights.size());
  for (const MapObject& box : zvox.objects) {
    // Each box's light range is clipped to the list, so a negative first index or an end past the
    // list cannot read outside it.
    const std::int64_t first = std::max<std::int64_t>(box.first_light, 0);
    const std::int64_t end = std::min<std::int64_t>(box.light_end, light_count);
    for (std::int64_t i = first; i < end; ++i) {
      const MapLight& light = zvox.lights[static_cast<std::size_t>(i)];
      // Levels above 159 are dropped; the rest give power 160 - level, so level 0 gives 160 and
      // level 159 gives 1.
      if (light.level > 159) continue;
      LevelLight out;
      for (int axis = 0; axis < 3; ++axis) {
        out.position[axis] = static_cast<float>(wrapping_add(box.box.centre[axis], light.offset[axis]));
      }
      out.power = static_cast<float>(160 - light.level);
      const ColourBytes& colour = params.light_colours[light.colour_index()];
      // The colour's bytes are stored blue first.
      out.red = colour[2];
      out.green = colour[1];
      out.blue = colour[0];
      lights.push_back(out);
    }
  }
  return lights;
}

PointLighting light_at_point(std::span<const LevelLight> lights, std::span<const MapObject> boxes,
                             std::span<const AmbientColourGrid> grids, float radius, const MapBoxTree& tree,
                             const Vec3& p, const LightMatrix& matrix) {
  PointLighting result;
  for (const LevelLight& light : lights) {
    const Vec3 d = vector_math::sub(light.position, p);
    // The squared distance is held at 1 or more, so a light at the point itself does not divide by
    // zero.
    const float q = std::max(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0f);
    const float intensity = 0.125f * light.power / q;
    // The intensity is capped at 1/128 and then reduced by 1/65536, which gives a cut-off. A
    // power-160 light is dropped from about 1145 units away. At 20 units it hits the cap, and at
    // 100 units it gives about 0.00198.
    const float w = std::min(intensity, 0.0078125f) - 0.0000152587890625f;
    if (!(w > 0)) continue;
    const float s = f32_sqrt(q);
    const Vec3 n{d[0] / s, d[1] / s, d[2] / s};
    // a rises from 0 at the light to 1 at radius and beyond, so near lights add mostly constant
    // light.
    const float a = std::min(s / radius, 1.0f);
    const Vec3 direction = transform_direction(matrix, n);
    add_channel(result.red, direction, a * w * light.red, w * light.red);
    add_channel(result.green, direction, a * w * light.green, w * light.green);
    add_channel(result.blue, direction, a * w * light.blue, w * light.blue);
  }

  bool found = false;
  std::uint16_t index = 0;
  if (!tree.nodes.empty()) find_map_box_at_point(tree, 0, p, boxes, found, index);
  if (found) {
    const MapObject& box = boxes[index];
    if (index < grids.size()) {
      const Box3 bounds = map_object_bounds(box);
      // Cells form a 4 x 4 x 4 grid of little-endian 32-bit words with x varying fastest: x 3, y
      // 0, z 3 is cell 51, read from bytes 204..207.
      const std::uint32_t cell = grid_cell(p[0], bounds.min_x, bounds.max_x) +
                                 4 * grid_cell(p[1], bounds.min_y, bounds.max_y) +
                                 16 * grid_cell(p[2], bounds.min_z, bounds.max_z);
      const std::uint32_t g = load_u32le(grids[index].data() + 4 * cell);
      if (g != 0) {
        // Ambient colour falls from straight above.
        const Vec3 above = transform_direction(matrix, Vec3{0, 0, -1});
        // Bits 16..23 hold red, 8..15 green and 0..7 blue; a full byte gives about 0.333.
        const float red = 0.0013070588f * static_cast<float>((g >> 16) & 255);
        const float green = 0.0013070588f * static_cast<float>((g >> 8) & 255);
        const float blue = 0.0013070588f * static_cast<float>(g & 255);
        add_channel(result.red, above, 0.75f * red, red);
        add_channel(result.green, above, 0.75f * green, green);
        add_channel(result.blue, above, 0.75f * blue, blue);
      }
    }
    // Byte 45 of the box's raw record adds the same constant to every channel: 255 gives 0.25.
    const std::uint8_t ambient = box.raw[45];
    if (ambient != 0) {
      const float level = static_cast<float>(ambient) * 0.0009803922f;
      result.red.constant += level;
      result.green.constant += level;
      result.blue.constant += level;
    }
  }

  const float peak = std::max({0.0f, channel_peak(result.red), channel_peak(result.green), channel_peak(result.blue)});
  // One factor for all channels keeps their ratios: a peak of 4 halves everything.
  if (peak > 2.0f) {
    const float scale = 2.0f / peak;
    for (ChannelLighting* channel : {&result.red, &result.green, &result.blue}) {
      for (float& v : channel->direction) v *= scale;
      channel->constant *= scale;
    }
  }
  return result;
}

void find_map_box_at_point(const MapBoxTree& tree, std::uint32_t node, const Vec3& point,
                           std::span<const MapObject> boxes, bool& found, std::uint16_t& box) {
  // Right children are followed by this loop, and left children by the recursion below.
  while (node < tree.nodes.size()) {
    const BBoxTreeNode& current = tree.nodes[node];
    if (!point_in_box(point, current.box)) return;
    if (current.leaf != 0) {
      const std::uint64_t first = current.a;
      const std::uint64_t end = first + current.b;
      // A leaf whose item range runs past the item list is ignored.
      if (end > tree.items.size()) return;
      // Each containing item overwrites the one before, so the last match in search order wins.
      // found and box are left untouched when nothing matches, so the caller must set them first.
      for (std::uint64_t i = first; i < end; ++i) {
        const std::uint16_t item = tree.items[i];
        if (item < boxes.size() && point_in_box(point, map_object_bounds(boxes[item]))) {
          found = true;
          box = item;
        }
      }
      return;
    }
    // Children must have larger indices than their parent, which rules out cycles and bounds the
    // walk.
    if (current.a <= node || current.b <= node) return;
    find_map_box_at_point(tree, current.a, point, boxes, found, box);
    node = current.b;
  }
}

// Only the constant terms are kept: a constant of 1 or more gives 255, and 0 or less gives 0.
std::array<std::uint8_t, 3> static_light_bytes(const PointLighting& lighting) {
  const auto byte = [](float constant) {
    return static_cast<std::uint8_t>(saturating_f32_to_i32(std::clamp(255 * constant, 0.0f, 255.0f)));
  };
  return {byte(lighting.red.constant), byte(lighting.green.constant), byte(lighting.blue.constant)};
}

}  // namespace vb
