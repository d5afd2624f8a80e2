/*
 * Draws the frame's model instances for one pass. Culling, lighting and triangle settings are
 * built once. Each instance is then prepared, projected into scratch buffers cut to its vertex
 * count, lit, fogged when the pass has a fog point, and rasterised. The loop stops as soon as the
 * frame is given up, which leaves any later instances undrawn.
 */
#include "software/detail/model_phase.h"

#include "software/model_instances.h"
#include "software/model_lighting.h"
#include "software/model_triangles.h"

namespace vb::detail {

void draw_model_instances(PassContext& context) {
  const FrameDescription& frame = context.inputs.frame;
  if (frame.models.empty()) return;
  const WorldViewPass& pass = context.pass;
  const ModelCulling culling{pass.visibility, pass.box_planes, pass.main_pass};
  // With dynamic lights turned off, an empty span is passed, so models are lit by the map data and
  // the light colours only.
  const ModelLightSources lights{
      context.inputs.map_data,
      context.inputs.settings.r_dynamic_lights_enabled ? std::span<const DynamicLight>(frame.dynamic_lights)
                                                       : std::span<const DynamicLight>(),
      context.inputs.game_params.light_colours};
  const ModelTrianglePass triangles{context.target,  pass.clip_planes, pass.mirrored,
                                    frame.view_mode, frame.time,       context.inputs.caustics_frames,
                                    pass.light.models.scale};
  BatchScratch& scratch = context.scratch.batch;
  for (const ModelInstance& instance : frame.models) {
    // A crowd in view makes this the longest phase of a frame.
    if (frame_given_up(context.inputs)) return;
    const std::optional<PreparedModel> prepared = prepare_model_instance(culling, context.inputs.model_map, instance);
    if (!prepared) continue;
    const std::size_t n = prepared->model->vertex_count;
    // Both scratch buffers must hold at least n entries for the first(n) spans below; entries past
    // n, left by an earlier larger model, are not read.
    grow_batch_scratch(scratch.points, n);
    grow_batch_scratch(scratch.colours, n);
    const std::span<ViewPoint> positions = std::span<ViewPoint>(scratch.points).first(n);
    const std::span<VertexColour> colours = std::span<VertexColour>(scratch.colours).first(n);
    compute_view_positions(pass.view.screen_matrix, *prepared, positions);
    light_model_vertices(lights, model_light_transform(pass.light, instance), *prepared, colours);
    // Fog works on the colours that lighting just wrote, so it must come after
    // light_model_vertices.
    if (context.fog_point) fog_model_vertices(*context.fog_point, *prepared, colours);
    // The clip scratch is shared by every instance and is reused for each triangle.
    draw_model_triangles(triangles, *prepared, positions, colours, scratch.clip, context.statistics);
  }
}

}  // namespace vb::detail
