#include "raster/polygon_batch.h"
#include "scene/decal_geometry.h"
#include "scene/object_mesh.h"
#include "scene/particle_quads.h"
#include "scene/rain_snow.h"
#include "scene/sprite_list.h"
#include "scene/surface_debris.h"
#include "scene/water_circles.h"
#include "software/decal_light.h"
#include "software/detail/pass_context.h"
#include "software/triangle_facing.h"

namespace vb {

std::optional<PreparedLight> choose_decal_light(std::span<const PreparedLight> lights, const Vec3& eye,
                                                const ColourTransform& world) {
  float best = 0;
  const PreparedLight* chosen = nullptr;
  for (const PreparedLight& light : lights) {
    const Vec3 d = vector_math::sub(light.position, eye);
    const float distance = vector_math::dot(d, d);
    const float value = light.reach / (distance > 1.0f ? distance : 1.0f);
    if (value > best) {
      best = value;
      chosen = &light;
    }
  }
  if (chosen == nullptr) return std::nullopt;
  PreparedLight light = *chosen;
  for (int i = 0; i < 3; ++i) light.colour[i] *= world.scale[i];
  return light;
}

namespace detail {
namespace {

enum class Orient : bool { no, yes };

// Runs one producer over the translucent lists and brings what it appended into the pass's form.
template <class Append>
void collect(PassContext& context, Orient orient, Append&& append) {
  MeshLists& lists = context.scratch.lists.translucent_lists;
  const std::size_t first_vertex = lists.vertices.size();
  const std::size_t first_index = lists.indices.size();
  append(lists.vertices, lists.indices);
  normalise_texture_coords(lists.vertices, first_vertex);
  if (orient == Orient::yes) orient_triangles_to_eye(lists.vertices, lists.indices, first_index, context.pass.eye);
}

void draw_decals(PassContext& context) {
  const SoftwareMapData& map = context.inputs.map_data;
  const FrameDescription& frame = context.inputs.frame;
  MeshLists& decals = context.scratch.lists.detail_lists;
  decals.clear();
  if (map.map_polygons && map.polygon_meshes && map.triangle_tree) {
    build_decal_geometry(frame.decals, frame.object_offsets, map.map_objects, map.map_polygons->polygons,
                         frame.hidden_objects, object_mesh_table(*map.polygon_meshes), *map.triangle_tree,
                         context.pass.eye, decals.vertices, decals.indices);
  }
  normalise_texture_coords(decals.vertices, 0);
  for (SceneVertex& v : decals.vertices) std::swap(v.light_red, v.light_blue);

  std::optional<PreparedLight> light;
  if (context.inputs.settings.r_dynamic_lights_enabled) {
    light = choose_decal_light(context.pass.lights, context.pass.eye, context.pass.colours.world);
  }
  std::span<const PointLight> lights;
  if (light) lights = std::span<const PointLight>(&*light, 1);
  const PolygonBatch batch = pass_batch(context, decals.vertices, decals.indices, context.pass.colours.world, lights);
  draw_polygon_batch_tex128_blend(context.target, batch, context.scratch.batch);
  context.statistics.decals += static_cast<std::uint32_t>(frame.decals.size());
}

}  // namespace

void draw_effects(PassContext& context) {
  const Settings& settings = context.inputs.settings;
  const SoftwareMapData& map = context.inputs.map_data;
  const FrameDescription& frame = context.inputs.frame;
  const Vec3& eye = context.pass.eye;
  if (settings.r_decals_enabled) draw_decals(context);

  collect(context, Orient::no, [&](SceneVertexList& vertices, SceneIndexList& indices) {
    std::array<SpriteViewPlane, 5> planes;
    for (std::size_t i = 0; i < 5; ++i) {
      const ClipPlane& p = context.pass.box_planes[i];
      planes[i] = SpriteViewPlane{p.a, p.b, p.c, p.d};
    }
    context.statistics.visible_billboards +=
        build_sprite_list(frame.sprites, context.inputs.billboards, eye, planes, frame.field_of_view,
                          context.pass.visibility.visible_bounds, vertices, indices);
  });

  if (map.map_polygons && map.polygon_meshes && map.object_tree) {
    collect(context, Orient::yes, [&](SceneVertexList& vertices, SceneIndexList& indices) {
      build_surface_debris(map.map_objects, map.map_polygons->polygons, *map.object_tree,
                           object_mesh_table(*map.polygon_meshes), context.inputs.material_record,
                           frame.surface_marks, vertices, indices);
    });
  }

  if (settings.r_rain_snow_enabled && !map.rain_snow_tree.items.empty()) {
    collect(context, Orient::no, [&](SceneVertexList& vertices, SceneIndexList& indices) {
      if (map.precipitation == 1) {
        emit_snow_quads(map.rain_snow_tree, 0, precipitation_query_box(eye), snow_parameters(eye, frame.time),
                        vertices, indices);
      } else if (map.precipitation == 2) {
        emit_rain_streaks(map.rain_snow_tree, context.inputs.billboards, eye, vertices, indices, frame.time);
      }
    });
  }

  if (settings.r_water_circle_decals_enabled && map.map_polygons && map.polygon_meshes && map.triangle_tree) {
    collect(context, Orient::no, [&](SceneVertexList& vertices, SceneIndexList& indices) {
      build_water_circle_geometry(map.water_circle_tree, map.map_objects, map.map_polygons->polygons,
                                  object_mesh_table(*map.polygon_meshes), frame.time, *map.triangle_tree,
                                  map.water_circle_bits.words, eye, vertices, indices);
    });
  }

  collect(context, Orient::yes, [&](SceneVertexList& vertices, SceneIndexList& indices) {
    append_sprite_quads(frame.particles, vertices, indices);
  });
}

}  // namespace detail
}  // namespace vb
