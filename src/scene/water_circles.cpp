/*
 * Appends the rain circles around the viewer. Each landing point in the first 192 units of its
 * 2048-unit clock cycle becomes a growing square decal, projected onto nearby polygons with the
 * flagged textures and lit by one level from its age and distance. Afterwards all appended
 * vertices are pulled slightly toward the viewer.
 */
#include "scene/water_circles.h"

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "level/bbox_tree_walk.h"
#include "scene/decal_projection.h"
#include "scene/detail/map_box_centre.h"
#include "scene/detail/scene_vertex_fill.h"
#include "scene/word_bits.h"

namespace vb {
namespace {

constexpr float kRainClockSpeed = 384;
constexpr float kClockPeriod = 2048;
constexpr float kCircleLife = 192;
constexpr float kViewRange = 1024;
constexpr float kViewRangeSquared = 1048576;
constexpr float kFullLevelRangeSquared = 524288;
constexpr float kSearchRadius = 1.7320508f;
constexpr float kPeakLevel = 72;
constexpr float kRiseShare = 0.2f;
constexpr float kViewerPull = 0.00048828125f;  // 1 / 2048

constexpr Vec3 kAxisA{1, 0, 0};
constexpr Vec3 kAxisB{0, 1, 0};
constexpr Vec3 kUp{0, 0, -1};

// k is 1 out to 524288 squared units, then falls linearly to 0 at the view range; f peaks at t =
// 0.2. Distance squared 786432 at t = 0.2 gives k 0.5 and level 0.25 · 72 = 18.
std::uint8_t circle_level(float distance_squared, float t) {
  const float k = distance_squared <= kFullLevelRangeSquared
                      ? 1.0f
                      : (kViewRangeSquared - distance_squared) * (1.0f / kFullLevelRangeSquared);
  const float f = t <= kRiseShare ? t / kRiseShare : (1.0f - t) / 0.8f;
  const float level = k * (k * f) * kPeakLevel;
  return static_cast<std::uint8_t>(saturating_f32_to_i32(level > 0.0f ? level : 0.0f) & 0xFF);
}

}  // namespace

void build_water_circle_geometry(const RainImpactTree& rain_tree, std::span<const MapObject> boxes,
                                 std::span<const MapPolygon> polygons, const ObjectMeshTable& meshes, float time,
                                 const PolygonTree& triangle_tree, std::span<const std::uint32_t> slad_wodny_bits,
                                 const Vec3& viewer, SceneVertexList& vertices, SceneIndexList& indices) {
  if (rain_tree.nodes.empty()) return;
  const std::size_t first_vertex = vertices.size();
  const float clock = time * kRainClockSpeed;
  DecalClipScratch scratch;
  bool room_left = true;
  // The query box is a cube around the viewer; the squared-distance test below trims its corners
  // to the 1024 sphere.
  walk_box_tree(rain_tree, 0, box_around(viewer, kViewRange), [&](const RainImpactPoint& impact) {
    const Vec3 offset = vector_math::sub(impact.point, viewer);
    const float distance_squared = vector_math::dot(offset, offset);
    if (distance_squared >= kViewRangeSquared) return false;
    const float g = f32_fmod(clock + impact.phase_offset, kClockPeriod);
    if (!(g <= kCircleLife)) return false;  // also a clock that is not a number
    const float t = g / kCircleLife;
    // Grows from 3.5 at t = 0 to 28 at t = 1; t = 0.5 gives 15.75.
    const float half_size = (t * 0.875f + 0.125f) * 28.0f;
    const DecalFrame frame = make_decal_frame(impact.point, half_size, kAxisA, kAxisB, kUp, false);

    const std::size_t circle_first = vertices.size();
    walk_box_tree(triangle_tree, 0, box_around(impact.point, kSearchRadius * half_size), [&](std::uint32_t id) {
      // The tree id packs the polygon in its low 16 bits and the map box in the high 16.
      const std::uint32_t p = id & 0xFFFFu;
      const std::uint32_t box_index = id >> 16;
      if (box_index >= boxes.size() || p >= polygons.size()) return false;
      if (!word_bit_set(slad_wodny_bits, polygons[p].texture)) return false;
      room_left = project_decal_on_polygon(polygons, meshes, p, impact.point, kUp, detail::map_box_centre(boxes[box_index]),
                                           kWaterCircleLayer, frame, scratch, vertices, indices);
      // Returns true only after a projection has reported no room left; the outer callback passes
      // the same flag on.
      return !room_left;
    });

    if (vertices.size() > circle_first) {
      const std::uint8_t level = circle_level(distance_squared, t);
      for (std::size_t i = circle_first; i < vertices.size(); ++i) {
        SceneVertex& vertex = vertices[i];
        vertex.light_red = vertex.light_green = vertex.light_blue = vertex.light_alpha = level;
      }
    }
    return !room_left;
  });
  // Done once for everything appended since first_vertex, after all levels are set.
  detail::pull_toward_viewer(vertices, first_vertex, viewer, kViewerPull);
}

}  // namespace vb
