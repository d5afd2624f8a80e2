/*
 * Draws the visible map objects of one pass. walk_visible_clusters reports each object together
 * with the head of its cluster. The head decides whether the objects that follow it use caustics
 * textures, and only rooms and kind 0 objects are drawn. Each drawn object is culled by its box
 * and gathers the dynamic lights that reach that box. It then draws its static range, plain or
 * with caustics, the current frames of its two animations, and its special polygons. Marked
 * objects have their light scale multiplied by a pulse that changes over time.
 */
#include "common/f32_math.h"
#include "raster/polygon_batch.h"
#include "raster/polygon_clip.h"
#include "raster/triangle_setup.h"
#include "software/detail/pass_context.h"

namespace vb::detail {
namespace {

constexpr float kCausticsScale = 2.5f;

void draw_range(PassContext& context, const DrawRange& range, const LightTransform& transform) {
  // Fewer than three indices cannot form a triangle.
  if (range.index_count < 3) return;
  const SoftwareMapData& map = context.inputs.map_data;
  const PolygonBatch batch =
      pass_batch(context, std::span<const SceneVertex>(map.map_vertices).subspan(range.first_vertex, range.vertex_count),
                 std::span<const std::uint16_t>(map.map_indices).subspan(range.first_index, range.index_count),
                 transform, context.scratch.object_lights);
  draw_polygon_batch_tex128_opaque(context.target, batch, context.scratch.batch);
}

// The static range of a map object in water lit by caustics: the same stages as a batch, with
// every texture taken from the caustics copies (the plain texture where the map has no copy).
void draw_caustics_range(PassContext& context, const DrawRange& range, const LightTransform& object_transform) {
  if (range.index_count < 3) return;
  const SoftwareMapData& map = context.inputs.map_data;
  LightTransform transform = object_transform;
  // Multiplies both the add and the scale terms of the three channels by kCausticsScale, so a
  // scale of 0.8 becomes 2.0.
  for (int i = 0; i < 3; ++i) {
    transform.add[i] *= kCausticsScale;
    transform.scale[i] *= kCausticsScale;
  }
  const auto vertices = std::span<const SceneVertex>(map.map_vertices).subspan(range.first_vertex, range.vertex_count);
  const auto indices = std::span<const std::uint16_t>(map.map_indices).subspan(range.first_index, range.index_count);
  BatchScratch& batch = context.scratch.batch;
  grow_scratch(batch.points, vertices.size());
  grow_scratch(batch.colours, vertices.size());
  transform_positions_to_view(vertices, batch.points, context.pass.view.screen_matrix);
  light_vertices(vertices, batch.colours, transform, context.scratch.object_lights);
  // Fog is applied only when the context has a fog point, and it acts on the colours after
  // lighting.
  if (context.fog_point) apply_vertex_distance_fog(vertices, batch.colours, *context.fog_point);
  for_each_clipped_triangle(
      context, vertices, indices, [&](std::uint16_t i) { return batch.colours[i]; },
      [&](float layer, const std::array<RasterVertex, kClipCapacity>& polygon, std::uint64_t count) {
        // The negated test also rejects NaN. Negative layers, NaN layers and layers at or past the
        // texture count skip the polygon.
        if (!(layer >= 0.0f && layer < static_cast<float>(map.map_textures.size()))) return;
        const auto texture_number = static_cast<std::uint32_t>(layer);
        // Uses the caustics copy when the map has one for this texture, and the plain texture
        // otherwise.
        const MipTexture128* texture = map.caustics.find(texture_number);
        if (texture == nullptr) texture = &map.map_textures[texture_number];
        // Fans the clipped polygon out from vertex 0. A count of 5 gives the triangles (0,1,2),
        // (0,2,3) and (0,3,4).
        for (std::uint64_t k = 2; k < count; ++k) {
          draw_triangle_tex128_opaque(context.target, polygon[0], polygon[k - 1], polygon[k], *texture);
        }
      });
}

void draw_map_object(PassContext& context, std::uint32_t m, bool caustics, float pulse) {
  const SoftwareMapData& map = context.inputs.map_data;
  const MapObject& object = map.map_objects[m];
  const MapObjectDraw& draw = map.object_draws[m];
  Vec3 min, max;
  map_object_box(object, min, max);
  // An object whose box lies outside the pass's planes is skipped before any lights are gathered
  // or statistics counted.
  if (box_outside_planes(context.pass.box_planes, min, max)) return;
  LightTransform transform = context.pass.light.world;
  // mark_mask may be shorter than the object list, and objects past its end count as unmarked. A
  // marked object's scale is multiplied by a pulse between 1 and 3.
  if (m < map.mark_mask.size() && map.mark_mask[m] == 1) {
    for (float& s : transform.scale) s *= pulse;
  }
  // A zero offset keeps the light positions in world coordinates.
  gather_object_lights(context, min, max, Vec3{0, 0, 0});

  FrameStatistics& statistics = context.statistics;
  if (caustics) {
    draw_caustics_range(context, draw.static_range, transform);
  } else {
    draw_range(context, draw.static_range, transform);
  }
  ++statistics.total_visible_clusters;
  statistics.visible_map_triangles += draw.static_range.index_count / 3;

  const float time = context.inputs.frame.time;
  // Takes one four-frame range chosen by the time and one ping-pong range chosen by
  // context.ping_pong_frame. These ranges are always drawn plain, never with caustics textures.
  for (const DrawRange* range : {&draw.four_frame[four_frame_animation_frame(time)], &draw.ping_pong[context.ping_pong_frame]}) {
    if (range->index_count == 0) continue;
    draw_range(context, *range, transform);
    statistics.visible_map_triangles += range->index_count / 3;
  }
  draw_object_special_polygons(context, m, transform);
}

}  // namespace

void gather_object_lights(PassContext& context, const Vec3& min, const Vec3& max, const Vec3& offset) {
  std::vector<PointLight>& lights = context.scratch.object_lights;
  // Clearing comes first, so an early return leaves no lights from the previous object.
  lights.clear();
  if (context.pass.lights.empty() || !context.inputs.settings.r_dynamic_lights_enabled) return;
  const std::array<float, 3>& scale = context.pass.light.world.scale;
  for (const PreparedLight& light : context.pass.lights) {
    const float r = light.reach;
    const Vec3& p = light.position;
    // A light is kept when the cube of half-size reach around it overlaps the box. A light at x =
    // 10 with reach 2 passes the x tests only for boxes with min x ≤ 12 and max x ≥ 8.
    if (p[0] + r < min[0] || p[1] + r < min[1] || p[2] + r < min[2]) continue;
    if (p[0] - r > max[0] || p[1] - r > max[1] || p[2] - r > max[2]) continue;
    PointLight taken = light;
    // Shifts the position by the offset and scales each colour channel by the world light scale.
    taken.position = vector_math::sub(light.position, offset);
    for (int i = 0; i < 3; ++i) taken.colour[i] = light.colour[i] * scale[i];
    lights.push_back(taken);
  }
}

void draw_level_geometry(PassContext& context) {
  const SoftwareMapData& map = context.inputs.map_data;
  // sin lies in [-1, 1], so the pulse lies in [1, 3].
  const float pulse = f32_sin(6.0f * context.inputs.frame.time) + 2.0f;
  const bool caustics_enabled = context.inputs.settings.r_caustics_enabled;
  bool caustics = false;
  walk_visible_clusters(
      context,
      [&](std::uint32_t m, std::uint32_t head) {
        // The flag changes only when the walk reaches a cluster head. Each following object keeps
        // that head's choice until the next head.
        if (m == head) caustics = caustics_enabled && map.map_objects[head].area_kind == kCausticsAreaKind;
        const std::uint8_t kind = map.map_objects[m].kind;
        if (kind == kMapObjectKindRoom || kind == 0) draw_map_object(context, m, caustics, pulse);
      },
      [&](std::uint32_t) { ++context.statistics.room_visible_clusters; });
}

}  // namespace vb::detail
