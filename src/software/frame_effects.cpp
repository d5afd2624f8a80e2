/*
 * Builds the per-frame decal and translucent effect meshes and their vertex colours.
 * prepare_frame_effects clears FrameEffects and rebuilds it. Decals are lit by at most one chosen
 * dynamic light. Debris, precipitation, water circles and particle sprites are appended through
 * collect, their triangles sorted by descending key from the eye, and lit by the world scale
 * alone. Distance fog is added to both when the map's fog is on. ready is true only when the
 * translucent part finishes. reserve_frame_effects sizes the buffers to the scene vertex limit,
 * and frame_effects_fit_after tells whether the translucent vertices fit after another list.
 */
#include "software/frame_effects.h"

#include <utility>

#include "raster/vertex_stages.h"
#include "scene/decal_geometry.h"
#include "scene/object_mesh.h"
#include "scene/particle_quads.h"
#include "scene/rain_snow.h"
#include "scene/surface_debris.h"
#include "scene/vertex_budget.h"
#include "scene/water_circles.h"
#include "software/decal_light.h"
#include "software/triangle_facing.h"
#include "software/world_subrect.h"

namespace vb {
namespace {

enum class Orient : bool { no, yes };

// Runs one builder over the lists and brings what it appended into the pass's form.
template <class Append>
void collect(MeshLists& lists, const Vec3& eye, Orient orient, Append&& append) {
  // Recording where the lists end keeps the post-processing to what this builder appended.
  const std::size_t first_vertex = lists.vertices.size();
  const std::size_t first_index = lists.indices.size();
  append(lists.vertices, lists.indices);
  normalise_texture_coords(lists.vertices, first_vertex);
  if (orient == Orient::yes) orient_triangles_to_eye(lists.vertices, lists.indices, first_index, eye);
}

// Swaps the red and blue light fields of every vertex in the list.
void swap_red_and_blue(SceneVertexList& vertices) {
  for (SceneVertex& v : vertices) std::swap(v.light_red, v.light_blue);
}

}  // namespace

// Scores each light as reach over squared distance, with the distance floored at 1; the first
// highest score wins. Example: reach 100 at 25 scores 4, and reach 10 at 0.5 scores 10, so the
// second light wins. A score of 0 or less never wins, and then no light is returned.
std::optional<PreparedLight> choose_decal_light(std::span<const PreparedLight> lights, const Vec3& eye,
                                                const LightTransform& world) {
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

void build_decal_lists(MeshLists& decals, const WorldFrameInputs& inputs, const Vec3& eye) {
  const SoftwareMapData& map = inputs.map_data;
  const FrameDescription& frame = inputs.frame;
  decals.clear();
  // Without polygons, lit meshes and the triangle tree the list stays empty, and the steps after
  // run on an empty list.
  if (map.map_polygons && map.lit_meshes && map.triangle_tree) {
    build_decal_geometry(frame.decals, frame.object_offsets, map.map_objects, map.map_polygons->polygons,
                         frame.hidden_objects, object_mesh_table(*map.lit_meshes), *map.triangle_tree, eye,
                         decals.vertices, decals.indices);
  }
  normalise_texture_coords(decals.vertices, 0);
  swap_red_and_blue(decals.vertices);
}

void append_translucent_effects(MeshLists& lists, const WorldFrameInputs& inputs, const Vec3& eye) {
  const Settings& settings = inputs.settings;
  const SoftwareMapData& map = inputs.map_data;
  const FrameDescription& frame = inputs.frame;
  if (map.map_polygons && map.lit_meshes && map.object_tree) {
    collect(lists, eye, Orient::yes, [&](SceneVertexList& vertices, SceneIndexList& indices) {
      build_surface_debris(map.map_objects, map.map_polygons->polygons, *map.object_tree,
                           object_mesh_table(*map.lit_meshes), inputs.material_record, frame.surface_marks,
                           vertices, indices);
    });
  }

  if (settings.r_rain_snow_enabled && !map.rain_snow_tree.items.empty()) {
    collect(lists, eye, Orient::no, [&](SceneVertexList& vertices, SceneIndexList& indices) {
      // Value 1 emits snow and 2 emits rain; any other value appends nothing.
      if (map.record.precipitation == 1) {
        emit_snow_quads(map.rain_snow_tree, 0, precipitation_query_box(eye), snow_parameters(eye, frame.time),
                        vertices, indices);
      } else if (map.record.precipitation == 2) {
        emit_rain_streaks(map.rain_snow_tree, inputs.billboards, eye, vertices, indices, frame.time);
      }
    });
  }

  if (settings.r_water_circle_decals_enabled && map.map_polygons && map.lit_meshes && map.triangle_tree) {
    collect(lists, eye, Orient::no, [&](SceneVertexList& vertices, SceneIndexList& indices) {
      build_water_circle_geometry(map.water_circle_tree, map.map_objects, map.map_polygons->polygons,
                                  object_mesh_table(*map.lit_meshes), frame.time, *map.triangle_tree,
                                  map.water_circle_textures.words, eye, vertices, indices);
    });
  }

  // Particle sprites are appended whatever the settings.
  collect(lists, eye, Orient::yes, [&](SceneVertexList& vertices, SceneIndexList& indices) {
    append_sprite_quads(frame.particles, vertices, indices);
  });
}

void reserve_frame_effects(FrameEffects& effects) {
  reserve_to_vertex_limit(effects.decal_lists);
  effects.decal_colours.reserve(kSceneVertexLimit);
  reserve_to_vertex_limit(effects.translucent_lists);
  effects.translucent_colours.reserve(kSceneVertexLimit);
  effects.translucent_order.reserve(kSceneVertexLimit);
}

void prepare_frame_effects(FrameEffects& effects, const WorldFrameInputs& inputs) {
  const Settings& settings = inputs.settings;
  const SoftwareMapData& map = inputs.map_data;
  const FrameDescription& frame = inputs.frame;
  const Vec3& eye = frame.camera_position;
  // Cleared first, so every early return below leaves ready false.
  effects.ready = false;
  effects.eye = eye;
  const LightTransform world = pixel_order_light_transforms(settings, frame).world;
  // The passes fog their vertices from the eye when the map's fog is drawn.
  const bool fog = settings.r_fog_enabled && map.fog_enabled;

  effects.decal_lists.clear();
  if (settings.r_decals_enabled) {
    build_decal_lists(effects.decal_lists, inputs, eye);
    effects.lights.clear();
    // The prepared lights are rebuilt only when decals are enabled.
    for (const DynamicLight& light : frame.dynamic_lights) effects.lights.push_back(prepare_light(light, inputs.game_params));
    std::optional<PreparedLight> light;
    if (settings.r_dynamic_lights_enabled) light = choose_decal_light(effects.lights, eye, world);
    std::span<const PointLight> lights;
    // At most one light reaches light_vertices; with none chosen the span stays empty.
    if (light) lights = std::span<const PointLight>(&*light, 1);
    const SceneVertexList& vertices = effects.decal_lists.vertices;
    grow_batch_scratch(effects.decal_colours, vertices.size());
    light_vertices(vertices, effects.decal_colours, world, lights);
    if (fog) apply_vertex_distance_fog(vertices, effects.decal_colours, eye);
  }

  MeshLists& translucent = effects.translucent_lists;
  translucent.clear();
  append_translucent_effects(translucent, inputs, eye);
  // Indices that do not form whole triangles stop here with ready false.
  if (translucent.indices.size() % 3 != 0) return;
  if (!triangle_sort_keys(eye, translucent.vertices, translucent.indices, effects.translucent_order)) return;
  sort_triangle_keys_descending(effects.translucent_order.data(),
                                effects.translucent_order.data() + effects.translucent_order.size());
  // The swap comes after the sort keys are taken from the vertices.
  swap_red_and_blue(translucent.vertices);
  grow_batch_scratch(effects.translucent_colours, translucent.vertices.size());
  // The producers' light bytes scaled by the world scale only, no dynamic light.
  light_vertices(translucent.vertices, effects.translucent_colours, LightTransform{{0, 0, 0}, world.scale}, {});
  if (fog) apply_vertex_distance_fog(translucent.vertices, effects.translucent_colours, eye);
  effects.ready = true;
}

bool frame_effects_fit_after(const MeshLists& lists, const FrameEffects& effects) {
  // Requires whole triangles and room for the translucent vertices plus the largest effect append
  // within the scene vertex limit.
  return lists.indices.size() % 3 == 0 &&
         lists.vertices.size() + effects.translucent_lists.vertices.size() + kLargestEffectAppend <=
             kSceneVertexLimit;
}

}  // namespace vb
