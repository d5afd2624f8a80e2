/*
 * Handles map objects that the frame moves by an offset, the grid boxes, and the special polygons
 * of single map objects. Detail meshes and moved static ranges are drawn at once as opaque
 * batches. Panes, animated polygons and grid boxes are appended to the pass's translucent lists.
 * For these, finish_translucent_run normalises the texture coordinates of just the appended run,
 * adds any displacement and turns the triangles to face the eye, ready for the semitransparent
 * phase. Every box is tested against visible leaves and then the pass's box planes before lights
 * are gathered or anything is appended.
 */
#include "raster/polygon_batch.h"
#include "scene/map_tube.h"
#include "scene/object_mesh.h"
#include "scene/special_polygons.h"
#include "software/detail/pass_context.h"
#include "software/triangle_facing.h"

namespace vb::detail {
namespace {

// A map without polygon data yields an empty span, so the append helpers get no polygons to read.
std::span<const MapPolygon> map_polygons(const SoftwareMapData& map) {
  if (!map.map_polygons) return {};
  return map.map_polygons->polygons;
}

// A map without lit meshes likewise yields an empty table.
ObjectMeshTable mesh_table(const SoftwareMapData& map) {
  if (!map.lit_meshes) return {};
  return object_mesh_table(*map.lit_meshes);
}

// The eight corners of a box, corner k taking the maximum on x for bit 0, y for bit 1, z for bit 2.
void box_corners(const Vec3& min, const Vec3& max, Vec3 (&corners)[8]) {
  // Example: k = 5 sets bits 0 and 2, giving (max x, min y, max z).
  for (int k = 0; k < 8; ++k) {
    corners[k] = Vec3{(k & 1) != 0 ? max[0] : min[0], (k & 2) != 0 ? max[1] : min[1], (k & 4) != 0 ? max[2] : min[2]};
  }
}

// Visible leaves first: the cheaper, sharper test for boxes that move or are few.
bool box_in_view(PassContext& context, const Vec3& min, const Vec3& max) {
  Vec3 corners[8];
  box_corners(min, max, corners);
  // The leaf test uses all eight corners; only a box touching a visible leaf goes on to the plane
  // test.
  if (!box_touches_visible_leaf(context.pass.visibility, corners)) return false;
  return !box_outside_planes(context.pass.box_planes, min, max);
}

// What an append just added, turned into the pass's form: texels of a 128 x 128 texture and
// triangles facing the eye.
void finish_translucent_run(PassContext& context, std::size_t first_vertex, std::size_t first_index,
                            const Vec3& displacement = Vec3{0, 0, 0}) {
  MeshLists& lists = context.scratch.lists.translucent_lists;
  // Only vertices from first_vertex on are touched, so runs appended earlier in the pass keep
  // their finished values.
  normalise_texture_coords(lists.vertices, first_vertex);
  // The displacement is added after normalisation; with the default zero displacement, positions
  // stay unchanged.
  for (std::size_t i = first_vertex; i < lists.vertices.size(); ++i) {
    lists.vertices[i].x += displacement[0];
    lists.vertices[i].y += displacement[1];
    lists.vertices[i].z += displacement[2];
  }
  // Orientation starts at first_index, so it covers only this run's triangles.
  orient_triangles_to_eye(lists.vertices, lists.indices, first_index, context.pass.eye);
}

void collect_panes(PassContext& context, const MapObject& object, const Vec3& displacement = Vec3{0, 0, 0}) {
  const SoftwareMapData& map = context.inputs.map_data;
  MeshLists& lists = context.scratch.lists.translucent_lists;
  // The list sizes taken before the append mark where this object's run begins.
  const std::size_t first_vertex = lists.vertices.size();
  const std::size_t first_index = lists.indices.size();
  append_pane_polygons(object, map_polygons(map), context.inputs.frame.hidden_objects, mesh_table(map),
                       context.inputs.material_record, lists.vertices, lists.indices);
  finish_translucent_run(context, first_vertex, first_index, displacement);
}

// A map object's static range through a world matrix moved by the displacement.
void draw_moved_range(PassContext& context, const DrawRange& range, const Vec3& displacement) {
  // Fewer than three indices cannot form a triangle, so nothing is drawn.
  if (range.index_count < 3) return;
  const SoftwareMapData& map = context.inputs.map_data;
  PolygonBatch batch =
      pass_batch(context, std::span<const SceneVertex>(map.map_vertices).subspan(range.first_vertex, range.vertex_count),
                 std::span<const std::uint16_t>(map.map_indices).subspan(range.first_index, range.index_count),
                 context.pass.light.world, context.scratch.object_lights);
  // The fog point moves by -displacement, so fog distance is measured in the object's unmoved
  // frame, the same frame the gathered lights were moved into.
  if (context.fog_point) batch.camera = vector_math::sub(*context.fog_point, displacement);
  auto& c = batch.matrix.columns;
  // This folds the displacement into the translation column: column 3 becomes M·(dx, dy, dz, 1),
  // so unmoved map vertices land where the moved object is. Example: for a pure translation t, the
  // column becomes t + d.
  for (int row = 0; row < 4; ++row) {
    c[3][row] = c[0][row] * displacement[0] + c[1][row] * displacement[1] + c[2][row] * displacement[2] + c[3][row];
  }
  draw_polygon_batch_tex128_opaque(context.target, batch, context.scratch.batch);
}

}  // namespace

void draw_object_special_polygons(PassContext& context, std::uint32_t m, const LightTransform& transform) {
  const SoftwareMapData& map = context.inputs.map_data;
  const MapObject& object = map.map_objects[m];
  const MapObjectDraw& draw = map.object_draws[m];
  if (draw.has_detail_meshes) {
    MeshLists& detail = context.scratch.lists.detail_lists;
    // The detail lists are cleared for each object, because their batch is drawn right here and
    // must hold only this object's triangles.
    detail.clear();
    append_kruchosc_polygons(object, map_polygons(map), context.inputs.frame.hidden_objects, mesh_table(map),
                             context.inputs.material_record, map.detail_textures.words, detail.vertices,
                             detail.indices);
    if (!detail.vertices.empty()) {
      normalise_texture_coords(detail.vertices, 0);
      // The red and blue light bytes are swapped, the same swap draw_semitransparent_triangles
      // applies to the translucent list before drawing.
      for (SceneVertex& v : detail.vertices) std::swap(v.light_red, v.light_blue);
    }
    const PolygonBatch batch =
        pass_batch(context, detail.vertices, detail.indices, transform, context.scratch.object_lights);
    draw_polygon_batch_tex128_opaque(context.target, batch, context.scratch.batch);
    // Triangles are counted as indices divided by three; this is zero when the append produced
    // nothing.
    context.statistics.visible_breakable_triangles += static_cast<std::uint32_t>(detail.indices.size() / 3);
  }
  if (draw.has_billboards) collect_panes(context, object);
  if (draw.has_animated_objects) {
    MeshLists& lists = context.scratch.lists.translucent_lists;
    const std::size_t first_vertex = lists.vertices.size();
    const std::size_t first_index = lists.indices.size();
    append_animated_polygons(object, map_polygons(map), mesh_table(map), context.inputs.material_record,
                             context.inputs.frame.time, lists.vertices, lists.indices);
    finish_translucent_run(context, first_vertex, first_index);
  }
}

void draw_moved_objects_and_grid_boxes(PassContext& context) {
  const SoftwareMapData& map = context.inputs.map_data;
  // Each offset names a map object by index; an index past either table is skipped.
  for (const MapObjectOffset& offset : context.inputs.frame.object_offsets) {
    if (offset.map_box >= map.map_objects.size() || offset.map_box >= map.object_draws.size()) continue;
    const MapObject& object = map.map_objects[offset.map_box];
    const Vec3& d = offset.displacement;
    Vec3 min, max;
    // The box is moved before culling, so an object shifted into view is drawn and one shifted out
    // of view is skipped.
    map_object_box(object, min, max);
    min = vector_math::add(min, d);
    max = vector_math::add(max, d);
    if (!box_in_view(context, min, max)) continue;
    // Lights must be gathered before draw_moved_range, whose batch reads them from the scratch;
    // their positions are moved back by d into the object's own frame.
    gather_object_lights(context, min, max, d);
    const MapObjectDraw& draw = map.object_draws[offset.map_box];
    draw_moved_range(context, draw.static_range, d);
    ++context.statistics.total_visible_clusters;
    context.statistics.visible_map_triangles += draw.static_range.index_count / 3;
    if (draw.has_billboards) collect_panes(context, object, d);
  }

  // Without polygon data there are no grid records to walk.
  if (!map.map_polygons) return;
  for (const RecordBytes<kMapTubeSize>& record : map.map_polygons->grid_records) {
    const MapTube tube = decode_map_tube(record);
    // Only records with a positive state are drawn.
    if (tube.state <= 0) continue;
    Vec3 min, max;
    for (int axis = 0; axis < 3; ++axis) {
      // An integer centre and half size become a float box. Example: centre 100 with half size 20
      // gives 80 to 120.
      min[axis] = static_cast<float>(tube.centre[axis]) - static_cast<float>(tube.half_size[axis]);
      max[axis] = static_cast<float>(tube.centre[axis]) + static_cast<float>(tube.half_size[axis]);
    }
    if (!box_in_view(context, min, max)) continue;
    MeshLists& lists = context.scratch.lists.translucent_lists;
    const std::size_t first_vertex = lists.vertices.size();
    const std::size_t first_index = lists.indices.size();
    // Grid boxes go to the translucent list unmoved, with no displacement.
    append_map_tube(tube, lists.vertices, lists.indices);
    finish_translucent_run(context, first_vertex, first_index);
  }
}

}  // namespace vb::detail
