#include "raster/polygon_batch.h"
#include "software/detail/pass_context.h"
#include "software/frame_effects.h"

namespace vb::detail {
namespace {

// Draws the pass's own sorted triangles and the frame's, which are sorted already, in one order:
// the farther first, the pass's own first of two at the same distance.
void draw_merged(PassContext& context, const PolygonBatch& own_batch, const PreparedVertices& own,
                 const PreparedVertices& frame, const FrameEffects& effects) {
  const std::vector<TriangleSortKey>& own_keys = context.scratch.lists.sort_keys;
  const std::vector<TriangleSortKey>& frame_keys = effects.translucent_order;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < own_keys.size() || j < frame_keys.size()) {
    const bool from_frame = j < frame_keys.size() && (i == own_keys.size() || triangle_key_before(frame_keys[j], own_keys[i]));
    const TriangleSortKey& key = from_frame ? frame_keys[j++] : own_keys[i++];
    // Most of the frame's triangles lie beside this rectangle: their corners' outcodes say so.
    if (from_frame && classify_outcodes(frame.outcodes[key.i0], frame.outcodes[key.i1], frame.outcodes[key.i2]) ==
                          TriangleClip::outside) {
      continue;
    }
    std::array<std::uint16_t, 3> order{key.i0, key.i1, key.i2};
    if (context.pass.mirrored) std::swap(order[0], order[2]);
    draw_prepared_triangle_tex128_blend(context.target, own_batch.planes, own_batch.textures, from_frame ? frame : own,
                                        order, context.scratch.batch.clip);
  }
}

}  // namespace

void draw_semitransparent_triangles(PassContext& context) {
  PassLists& lists = context.scratch.lists;
  MeshLists& translucent = lists.translucent_lists;
  const bool sorted = sort_translucent_triangles(context.pass.eye, translucent.vertices, translucent.indices,
                                                 lists.sort_keys);
  for (SceneVertex& v : translucent.vertices) std::swap(v.light_red, v.light_blue);
  // The producers' light bytes scaled by the world scale only, no dynamic light.
  const PolygonBatch batch = pass_batch(context, translucent.vertices, translucent.indices,
                                        LightTransform{{0, 0, 0}, context.pass.light.world.scale}, {});
  std::size_t triangles = translucent.indices.size();
  if (context.frame_effects == nullptr) {
    draw_polygon_batch_tex128_blend(context.target, batch, context.scratch.batch);
  } else {
    const FrameEffects& effects = *context.frame_effects;
    const MeshLists& shared = effects.translucent_lists;
    triangles += shared.indices.size();
    const PreparedVertices own = prepare_batch_vertices(batch, context.scratch.batch);
    const PreparedVertices frame = project_frame_vertices(context, shared.vertices, effects.translucent_colours);
    if (sorted) {
      draw_merged(context, batch, own, frame, effects);
    } else {
      // A list that cannot be sorted is drawn as it stands, the frame's triangles after it.
      draw_prepared_batch_tex128_blend(context.target, batch, own, context.scratch.batch.clip);
      PolygonBatch frame_batch = batch;
      frame_batch.vertices = shared.vertices;
      frame_batch.indices = shared.indices;
      draw_prepared_batch_tex128_blend(context.target, frame_batch, frame, context.scratch.batch.clip);
    }
  }
  context.statistics.visible_semitransparent_triangles += static_cast<std::uint32_t>(triangles / 3);
}

}  // namespace vb::detail
