/*
 * Draws a pass's decals and builds its sprite and translucent effect geometry. A main, unmirrored
 * pass at the frame's eye reuses the frame-wide decals, which were lit once, and only reprojects
 * them. Any other pass builds its own decals and lights them with at most one dynamic light.
 * Sprites are rebuilt in every pass into the translucent lists. The frame's translucent effects
 * are then either handed on through context.frame_effects, when they fit after the sprites, or
 * appended for this pass's eye.
 */
#include "raster/polygon_batch.h"
#include "scene/sprite_list.h"
#include "software/decal_light.h"
#include "software/detail/pass_context.h"
#include "software/frame_effects.h"

namespace vb::detail {
namespace {

// The frame's effects when this pass may draw from them: they are built for its eye, and only
// the main pass looks from the frame's camera.
const FrameEffects* frame_effects_for(const PassContext& context) {
  const FrameEffects* effects = context.inputs.effects;
  if (effects == nullptr || !effects->ready || !context.pass.main_pass || context.pass.mirrored) return nullptr;
  // The eyes must compare equal. A pass at any other eye returns null and builds its own geometry.
  return effects->eye == context.pass.eye ? effects : nullptr;
}

// The decals built and lit by this pass.
void draw_own_decals(PassContext& context) {
  MeshLists& decals = context.scratch.lists.detail_lists;
  build_decal_lists(decals, context.inputs, context.pass.eye);
  std::optional<PreparedLight> light;
  if (context.inputs.settings.r_dynamic_lights_enabled) {
    light = choose_decal_light(context.pass.lights, context.pass.eye, context.pass.light.world);
  }
  std::span<const PointLight> lights;
  // A one-element span over the chosen light, left empty when dynamic lights are off or no light
  // qualifies.
  if (light) lights = std::span<const PointLight>(&*light, 1);
  const PolygonBatch batch = pass_batch(context, decals.vertices, decals.indices, context.pass.light.world, lights);
  draw_polygon_batch_tex128_blend(context.target, batch, context.scratch.batch);
}

// The frame's decals, lit once for the frame, projected into this pass.
void draw_frame_decals(PassContext& context, const FrameEffects& effects) {
  const MeshLists& decals = effects.decal_lists;
  // Passes no dynamic lights, because the colours of these vertices come from
  // effects.decal_colours.
  const PolygonBatch batch = pass_batch(context, decals.vertices, decals.indices, context.pass.light.world, {});
  const PreparedVertices prepared = project_frame_vertices(context, decals.vertices, effects.decal_colours);
  draw_prepared_batch_tex128_blend(context.target, batch, prepared, context.scratch.batch.clip);
}

}  // namespace

PreparedVertices project_frame_vertices(PassContext& context, std::span<const SceneVertex> vertices,
                                        std::span<const VertexColour> colours) {
  std::vector<ViewPoint>& points = context.scratch.frame_points;
  std::vector<std::uint16_t>& outcodes = context.scratch.frame_outcodes;
  // Sizes the per-pass scratch for the vertex count, so the transform can write one point and one
  // outcode for each vertex.
  grow_batch_scratch(points, vertices.size());
  grow_batch_scratch(outcodes, vertices.size());
  transform_positions_with_outcodes(vertices, points, outcodes, context.pass.view.screen_matrix,
                                    context.pass.clip_planes);
  return PreparedVertices{vertices, points, colours, outcodes};
}

void draw_effects(PassContext& context) {
  const Settings& settings = context.inputs.settings;
  const FrameDescription& frame = context.inputs.frame;
  const Vec3& eye = context.pass.eye;
  const FrameEffects* effects = frame_effects_for(context);
  if (settings.r_decals_enabled) {
    if (effects != nullptr) {
      draw_frame_decals(context, *effects);
    } else {
      draw_own_decals(context);
    }
    // Adds the frame's decal count whichever of the two paths drew them.
    context.statistics.decals += static_cast<std::uint32_t>(frame.decals.size());
  }

  // Sprites are culled against this pass's planes and visible clusters, so every pass makes its own.
  MeshLists& lists = context.scratch.lists.translucent_lists;
  // Marks where this pass's sprites begin, so that normalisation touches only the vertices
  // appended after it. The lists may already hold vertices.
  const std::size_t first_vertex = lists.vertices.size();
  std::array<SpriteViewPlane, 5> planes;
  // Copies the first five box planes into the plane type that the sprite builder takes.
  for (std::size_t i = 0; i < 5; ++i) {
    const ClipPlane& p = context.pass.box_planes[i];
    planes[i] = SpriteViewPlane{p.a, p.b, p.c, p.d};
  }
  context.statistics.visible_billboards +=
      build_sprite_list(frame.sprites, context.inputs.billboards, eye, planes, frame.field_of_view,
                        context.pass.visibility.visible_bounds, lists.vertices, lists.indices);
  normalise_texture_coords(lists.vertices, first_vertex);

  // The frame's effects are shared only when they exist for this pass and fit after the sprites.
  // Otherwise the translucent effects are built here for this eye.
  if (effects != nullptr && frame_effects_fit_after(lists, *effects)) {
    context.frame_effects = effects;
  } else {
    append_translucent_effects(lists, context.inputs, eye);
  }
}

}  // namespace vb::detail
