#pragma once

#include <optional>

#include "raster/polygon_batch.h"
#include "raster/polygon_clip.h"
#include "raster/raster_target.h"
#include "raster/sky_fill.h"
#include "scene/map_rooms.h"
#include "software/world_view_pass.h"

namespace vb {
struct FrameEffects;
}

namespace vb::detail {

// What the set-up of a pass makes and every phase uses.
struct PassContext {
  RenderThreadScratch& scratch;
  const WorldFrameInputs& inputs;
  const WorldViewPass& pass;
  FrameStatistics& statistics;
  RasterTarget target;
  std::optional<Vec3> fog_point;  // the eye, when the map's fog is drawn
  std::uint32_t ping_pong_frame = 0;
  SkyCellMask sky_cells;
  // The frame's effect triangles that the semitransparent batch merges with the pass's own, when
  // the effects phase chose them over building its own.
  const FrameEffects* frame_effects = nullptr;
};

// The 8-frame ping-pong counter: 0, 1, ..., 7, 7, 6, ..., 0, every 2 seconds.
std::uint32_t ping_pong_frame(float time);
// The 4-frame animation's frame: 16 frames per second.
std::uint32_t four_frame_animation_frame(float time);

// Phases of the pass.
void draw_sky_phases(PassContext& context);
void draw_level_geometry(PassContext& context);
// Within the level geometry's walk: map object m's detail meshes, drawn with its colour
// transform and lights, and its billboards and animated objects, collected.
void draw_object_special_polygons(PassContext& context, std::uint32_t m, const LightTransform& transform);
// After the walk: the moved map objects and the grid boxes of the visible clusters.
void draw_moved_objects_and_grid_boxes(PassContext& context);
void draw_effects(PassContext& context);
void draw_local_fog_volumes(PassContext& context);
void draw_semitransparent_triangles(PassContext& context);

// The frame's shared vertices with their shared colours, projected into this pass (into the
// scratch's frame points).
PreparedVertices project_frame_vertices(PassContext& context, std::span<const SceneVertex> vertices,
                                        std::span<const VertexColour> colours);

// The scratch's object lights: the pass's lights whose cube around them touches the box
// (touching counts), coloured by the world scale, their positions moved by -offset (into the
// frame of a moved map object).
void gather_object_lights(PassContext& context, const Vec3& min, const Vec3& max, const Vec3& offset);

// Clips every index triple of vertices whose view positions are in the scratch's batch points
// (the triple reversed in a mirrored pass; a triple naming a vertex past the list skipped), each
// vertex with the colour colour_of(index) gives, and hands what is left to
// draw(layer of the first emitted vertex, clipped polygon, vertex count) when it has 3 or more.
template <class ColourOf, class Draw>
void for_each_clipped_triangle(PassContext& context, std::span<const SceneVertex> vertices,
                               std::span<const std::uint16_t> indices, ColourOf&& colour_of, Draw&& draw) {
  BatchScratch& batch = context.scratch.batch;
  for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
    std::uint16_t order[3] = {indices[i], indices[i + 1], indices[i + 2]};
    if (context.pass.mirrored) std::swap(order[0], order[2]);
    if (order[0] >= vertices.size() || order[1] >= vertices.size() || order[2] >= vertices.size()) continue;
    for (int k = 0; k < 3; ++k) {
      const ViewPoint& p = batch.points[order[k]];
      const SceneVertex& v = vertices[order[k]];
      const VertexColour c = colour_of(order[k]);
      batch.clip.first[k] = RasterVertex{p.x, p.y, p.z, v.u, v.v, c.c0, c.c1, c.c2, c.w};
    }
    const std::uint64_t count = clip_polygon_5_planes(context.pass.clip_planes, batch.clip);
    if (count >= 3) draw(vertices[order[0]].layer, batch.clip.second, count);
  }
}

// A batch of the pass: its winding, fog point, matrix, planes and the map's textures, with
// these vertices, indices, light transform and lights.
inline PolygonBatch pass_batch(const PassContext& context, std::span<const SceneVertex> vertices,
                               std::span<const std::uint16_t> indices, const LightTransform& transform,
                               std::span<const PointLight> lights) {
  PolygonBatch batch;
  batch.mirrored = context.pass.mirrored;
  batch.camera = context.fog_point;
  batch.matrix = context.pass.view.screen_matrix;
  batch.planes = context.pass.clip_planes;
  batch.textures = context.inputs.map_data.map_textures;
  batch.vertices = vertices;
  batch.indices = indices;
  batch.light_transform = transform;
  batch.lights = lights;
  return batch;
}

// A map object's box in world coordinates.
inline void map_object_box(const MapObject& object, Vec3& min, Vec3& max) {
  for (int axis = 0; axis < 3; ++axis) {
    min[axis] = static_cast<float>(object.box.centre[axis] - object.box.half_extent[axis]);
    max[axis] = static_cast<float>(object.box.centre[axis] + object.box.half_extent[axis]);
  }
}

// Calls visit(m, head) for every map object of the clusters visible in the pass, head first,
// cluster by cluster, and after(head) when a cluster is done.
template <class Visit, class After>
void walk_visible_clusters(const PassContext& context, Visit&& visit, After&& after) {
  const SoftwareMapData& map = context.inputs.map_data;
  const std::vector<std::uint8_t>& visible = context.pass.visibility.cluster_visible;
  const std::size_t count = std::min(map.map_objects.size(), map.object_draws.size());
  for_each_map_room(std::span(map.map_objects).first(count), [&](std::uint32_t head, std::uint32_t end) {
    if (head >= visible.size() || visible[head] != 1) return;
    for (std::uint32_t m = head; m < end; ++m) visit(m, head);
    after(head);
  });
}

}  // namespace vb::detail
