/*
 * Draws the sky for one pass in two steps. First, each map object in a visible cluster whose
 * sky-kind or hidden polygons survive clipping marks the screen cells they cover in the pass's sky
 * cell mask. If no polygon got that far, nothing else is drawn. Then the sky texture, in one or
 * two layers, fills the marked cells using the view's pixel rays and a scaled time. Last, the sky
 * decoration mesh is drawn over it at a fixed distance, with no depth test.
 */
#include "common/f32_convert.h"
#include "raster/polygon_clip.h"
#include "raster/triangle_setup.h"
#include "software/detail/pass_context.h"

namespace vb::detail {
namespace {

constexpr float kSkyDecorationDistance = 7782.4f;
constexpr float kSkyDecorationLight = 0.7f;

// There is one bit per polygon, 32 to a word; a polygon past the list counts as not hidden.
// Example: polygon 37 is bit 5 of word 1.
bool hidden(std::span<const std::uint32_t> words, std::uint32_t polygon) {
  const std::size_t word = polygon / 32;
  return word < words.size() && ((words[word] >> (polygon % 32)) & 1u) != 0;
}

// The matrix of the map object's corners: the view matrix after a move to the box's centre.
ViewMatrix centred_matrix(const ViewMatrix& matrix, const MapObject& object) {
  ViewMatrix result = matrix;
  const auto cx = static_cast<float>(object.box.centre[0]);
  const auto cy = static_cast<float>(object.box.centre[1]);
  const auto cz = static_cast<float>(object.box.centre[2]);
  // Column 3 becomes M·(cx, cy, cz, 1), so the polygon corners are placed relative to the box
  // centre.
  for (int row = 0; row < 4; ++row) {
    result.columns[3][row] = matrix.columns[0][row] * cx + matrix.columns[1][row] * cy +
                             matrix.columns[2][row] * cz + matrix.columns[3][row];
  }
  return result;
}

// Marks the sky cells that the sky polygons of a map object open; true when one got that far.
bool mark_object_sky(PassContext& context, std::uint32_t m) {
  const SoftwareMapData& map = context.inputs.map_data;
  const MapObject& object = map.map_objects[m];
  const MapObjectDraw& draw = map.object_draws[m];
  // Only objects flagged with sky or detail meshes are examined.
  if (!draw.has_sky && !draw.has_detail_meshes) return false;
  Vec3 min, max;
  map_object_box(object, min, max);
  if (box_outside_planes(context.pass.box_planes, min, max)) return false;
  if (object.polygon_count <= 0) return false;
  const ViewMatrix matrix = centred_matrix(context.pass.view.screen_matrix, object);
  const std::span<const MapPolygon> polygons = map.map_polygons->polygons;
  bool seen = false;
  for (std::int32_t i = 0; i < object.polygon_count; ++i) {
    const std::uint32_t p = object.first_polygon + static_cast<std::uint32_t>(i);
    const MapPolygon& polygon = polygons[p];
    const std::uint16_t kind = polygon.texture;
    // Panes never mark the sky. Other polygons do when they are of a sky kind or hidden this
    // frame.
    if (is_polygon_kind_of(kind, kPaneKinds)) continue;
    const bool sky_kind = is_polygon_kind_of(kind, kSkyKinds);
    if (!sky_kind && !hidden(context.inputs.frame.hidden_objects, p)) continue;
    PointClipScratch& clip = context.scratch.point_clip;
    for (int c = 0; c < 4; ++c) {
      clip.first[c] = transform_point_to_view(matrix, polygon.vertices[c][0], polygon.vertices[c][1],
                                              polygon.vertices[c][2]);
    }
    // The four corners are clipped by the five planes; fewer than three points left means no area
    // to mark.
    const std::uint64_t count = clip_point_polygon_5_planes(context.pass.clip_planes, clip);
    if (count < 3) continue;
    SkyScreenPoint points[kClipCapacity];
    for (std::uint64_t k = 0; k < count; ++k) {
      const ViewPoint& q = clip.second[k];
      // Projection divides by view depth z.
      points[k] = SkyScreenPoint{q.x / q.z, q.y / q.z};
    }
    // The polygon is fanned from point 0. A mirrored pass swaps the last two points so the winding
    // stays the same.
    for (std::uint64_t k = 2; k < count; ++k) {
      if (context.pass.mirrored) {
        mark_sky_cells(context.sky_cells, points[0], points[k], points[k - 1]);
      } else {
        mark_sky_cells(context.sky_cells, points[0], points[k - 1], points[k]);
      }
    }
    seen = true;
  }
  return seen;
}

void draw_sky_decoration(PassContext& context) {
  const SoftwareMapData& map = context.inputs.map_data;
  const SceneVertexList& vertices = map.sky_decoration_vertices;
  const SceneIndexList& indices = map.sky_decoration_indices;
  if (indices.size() < 3) return;
  BatchScratch& batch = context.scratch.batch;
  // The 3x3 part of the direction matrix is scaled by kSkyDecorationDistance, which puts each
  // decoration vertex at that distance along its direction; column 3 is left unscaled.
  grow_scratch(batch.points, vertices.size());
  ViewMatrix matrix = context.pass.view.direction_matrix;
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) matrix.columns[column][row] *= kSkyDecorationDistance;
  }
  transform_positions_to_view(vertices, batch.points, matrix);
  const std::array<float, 3>& scale = context.pass.light.world.scale;
  // Every vertex gets the same colour: 0.7 times the world scale in each channel, with w set to 0.
  const VertexColour colour{kSkyDecorationLight * scale[0], kSkyDecorationLight * scale[1],
                            kSkyDecorationLight * scale[2], 0.0f};
  for_each_clipped_triangle(
      context, vertices, indices, [&](std::uint16_t) { return colour; },
      [&](float layer, const std::array<RasterVertex, kClipCapacity>& polygon, std::uint64_t count) {
        // The layer picks the texture. The negated test also rejects NaN, as well as negative
        // layers and layers not below texture_count.
        if (!(layer >= 0.0f && layer < static_cast<float>(map.texture_count))) return;
        const MipTexture128& texture = map.map_textures[static_cast<std::size_t>(layer)];
        for (std::uint64_t k = 2; k < count; ++k) {
          draw_triangle_tex128_blend_nodepth(context.target, polygon[0], polygon[k - 1], polygon[k], texture);
        }
      });
}

}  // namespace

void draw_sky_phases(PassContext& context) {
  const SoftwareMapData& map = context.inputs.map_data;
  const std::uint32_t sky = map.sky_texture;
  // No sky is drawn when the sky texture index is outside the loaded textures or the map has no
  // objects.
  if (sky >= map.texture_count || map.map_objects.empty()) return;
  bool seen = false;
  walk_visible_clusters(
      context, [&](std::uint32_t m, std::uint32_t) { seen = mark_object_sky(context, m) || seen; },
      [](std::uint32_t) {});
  if (!seen) return;
  const std::array<float, 3>& scale = context.pass.light.world.scale;
  SkyColours colours;
  for (int i = 0; i < 3; ++i) {
    // sky_colours holds two RGB colours, at 0..2 and at 3..5, and each channel is scaled by the
    // world scale.
    colours.first[i] = map.sky_colours[i] * scale[i];
    colours.second[i] = map.sky_colours[3 + i] * scale[i];
  }
  // Time is scaled by 1/128 before the sky drawers use it.
  const float time = context.inputs.frame.time * 0.0078125f;
  // Two layers need the texture after sky to exist too; otherwise the one-layer drawer is used.
  if (map.two_layer_sky && sky + 1 < map.texture_count) {
    draw_sky_two_layers(context.sky_cells, map.map_textures[sky], map.map_textures[sky + 1], colours,
                        context.pass.view.pixel_rays, time);
  } else {
    draw_sky_one_layer(context.sky_cells, map.map_textures[sky], colours, context.pass.view.pixel_rays, time);
  }
  draw_sky_decoration(context);
}

}  // namespace vb::detail
