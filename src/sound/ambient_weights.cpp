/*
 * Turns the map boxes that mark ambient areas into a left and a right volume for each of the 8
 * areas. The tree walk keeps the boxes that meet the cube around the listener. For each such box,
 * it adds each ear's weighted overlap to that area's sum. ambient_weights then scales and caps the
 * sums.
 */
#include "sound/ambient_weights.h"

#include <algorithm>

#include "common/box3.h"
#include "common/little_endian.h"
#include "level/bbox_tree_builders.h"
#include "level/map_box_tree_walk.h"

namespace vb {
namespace {

// The map box record keeps the ambient area field in the i32 at byte 52.
constexpr std::size_t kAmbientAreaOffset = 52;
constexpr float kQueryHalfSize = 384.0f;
constexpr float kSizeNormaliser = 2985984.0f;  // 144³
constexpr float kFinalScale = 3.5321271e-08f;   // 1 / (768² × 48)

float box_volume(const MapIntBox& box) {
  float volume = 1.0f;
  // Doubled in 64 bits, so a large half extent can't overflow before the float conversion.
  for (int a = 0; a < 3; ++a) volume *= static_cast<float>(2 * std::int64_t{box.half_extent[a]});
  return volume;
}

}  // namespace

std::optional<std::uint32_t> map_box_ambient_area(const MapObject& object) {
  const std::int32_t field = load_i32le(object.raw.data() + kAmbientAreaOffset);
  // Fields -256..-249 map to areas 0..7; for example, -253 gives area 3.
  if (field < -256 || field > -249) return std::nullopt;
  return static_cast<std::uint32_t>(field + 256);
}

void accumulate_ambient_sound_weights(const MapBoxTree& tree, std::uint32_t node, std::span<const MapObject> objects,
                                      const SoundListener& listener, AmbientSums& sums) {
  const Vec3& l = listener.position;
  const Box3 query{l[0] - kQueryHalfSize, l[1] - kQueryHalfSize, l[2] - kQueryHalfSize,
                   l[0] + kQueryHalfSize, l[1] + kQueryHalfSize, l[2] + kQueryHalfSize};
  const Vec3 query_min{query.min_x, query.min_y, query.min_z};
  const Vec3 query_max{query.max_x, query.max_y, query.max_z};
  walk_map_box_tree(
      tree, node, objects, [&](const Box3& box) { return !boxes_separated(box, query); },
      [&](const MapObject& object) {
        const std::optional<std::uint32_t> area = map_box_ambient_area(object);
        if (!area) return;
        const Box3 bounds = map_object_bounds(object);
        const Vec3 box_min{bounds.min_x, bounds.min_y, bounds.min_z};
        const Vec3 box_max{bounds.max_x, bounds.max_y, bounds.max_z};
        Vec3 lo{};
        Vec3 hi{};
        Vec3 extent{};
        for (int a = 0; a < 3; ++a) {
          lo[a] = std::max(box_min[a], query_min[a]);
          hi[a] = std::min(box_max[a], query_max[a]);
          extent[a] = hi[a] - lo[a];
          // A box without a positive overlap on every axis (NaN included) adds nothing.
          if (!(extent[a] > 0)) return;
        }
        // Example: a 72-unit cube has volume 373248 and so a factor of 8. Boxes of 144³ or more
        // keep a factor of 1.
        const float size_factor = std::max(1.0f, kSizeNormaliser / box_volume(object.box));
        const Vec3* ears[2] = {&listener.left_ear, &listener.right_ear};
        for (int e = 0; e < 2; ++e) {
          const Vec3& d = *ears[e];
          Vec3 len{};
          for (int a = 0; a < 3; ++a) {
            // The clipped box's length on the ear's side of the listener. It runs from the
            // listener up to hi when the ear's component is non-negative, and otherwise from lo up
            // to the listener.
            len[a] = d[a] >= 0 ? std::max(0.0f, hi[a] - std::max(lo[a], l[a]))
                               : std::max(0.0f, std::min(hi[a], l[a]) - lo[a]);
          }
          // Each term is the clipped face area across an axis, times that side's length, weighted
          // by the square of the ear's component.
          sums[2 * *area + e] += size_factor * (extent[1] * extent[2] * (d[0] * d[0]) * len[0] +
                                                extent[0] * extent[2] * (d[1] * d[1]) * len[1] +
                                                extent[0] * extent[1] * (d[2] * d[2]) * len[2]);
        }
      });
}

std::array<VolumePair, kAmbientAreaCount> ambient_weights(const AmbientSums& sums) {
  std::array<float, 2 * kAmbientAreaCount> w{};
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = std::min(1.0f, sums[i] * kFinalScale);
  for (std::size_t side = 0; side < 2; ++side) {
    float total = 0;
    for (std::size_t k = 0; k < kAmbientAreaCount; ++k) total += w[2 * k + side];
    // Only a side whose areas sum past 1 is rescaled. Example: 0.8 and 0.6 become about 0.571 and
    // 0.429.
    if (total > 1.0f) {
      for (std::size_t k = 0; k < kAmbientAreaCount; ++k) w[2 * k + side] /= total;
    }
  }
  std::array<VolumePair, kAmbientAreaCount> out{};
  for (std::size_t k = 0; k < kAmbientAreaCount; ++k) out[k] = {w[2 * k], w[2 * k + 1]};
  return out;
}

}  // namespace vb
