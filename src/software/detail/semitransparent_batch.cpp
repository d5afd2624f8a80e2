#include "raster/polygon_batch.h"
#include "software/detail/pass_context.h"

namespace vb::detail {

void draw_semitransparent_triangles(PassContext& context) {
  PassLists& lists = context.scratch.lists;
  MeshLists& translucent = lists.translucent_lists;
  sort_translucent_triangles(context.pass.eye, translucent.vertices, translucent.indices, lists.sort_keys);
  for (SceneVertex& v : translucent.vertices) std::swap(v.light_red, v.light_blue);
  // The producers' light bytes scaled by the world scale only, no dynamic light.
  const PolygonBatch batch = pass_batch(context, translucent.vertices, translucent.indices,
                                        ColourTransform{{0, 0, 0}, context.pass.colours.world.scale}, {});
  draw_polygon_batch_tex128_blend(context.target, batch, context.scratch.batch);
  context.statistics.visible_semitransparent_triangles += static_cast<std::uint32_t>(translucent.indices.size() / 3);
}

}  // namespace vb::detail
