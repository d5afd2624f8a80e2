/*
 * Builds one frame's decal pieces. For each decal it derives an orthonormal basis from yaw and
 * pitch, makes the square's frame and hands candidate polygons to the projection code until it
 * reports the vertex limit. Candidates come either from one moving box's polygon range or from a
 * polygon tree search around the decal. All vertices appended by the call are then nudged toward
 * the viewer.
 */
#include "scene/decal_geometry.h"

#include "common/f32_math.h"
#include "level/bbox_tree_walk.h"
#include "level/level_polygons.h"
#include "scene/decal_projection.h"
#include "scene/detail/map_box_centre.h"
#include "scene/detail/scene_vertex_fill.h"
#include "scene/special_polygons.h"
#include "scene/word_bits.h"

namespace vb {
namespace {

constexpr float kSearchRadius = 1.7320508f;  // √3: the square's corners lie within it
constexpr float kViewerPull = 0.00048828125f;  // 1 / 2048

}  // namespace

void build_decal_geometry(std::span<const Decal> decals, std::span<const MapObjectOffset> object_offsets,
                          std::span<const MapObject> boxes, std::span<const MapPolygon> polygons,
                          std::span<const std::uint32_t> hidden, const ObjectMeshTable& meshes,
                          const PolygonTree& triangle_tree, const Vec3& viewer, SceneVertexList& vertices,
                          SceneIndexList& indices) {
  if (decals.empty()) return;
  // Recorded so the final pull touches only the vertices this call appends.
  const std::size_t first_vertex = vertices.size();
  DecalClipScratch scratch;
  bool room_left = true;
  for (const Decal& decal : decals) {
    if (!room_left) break;
    const float c1 = f32_cos(decal.pitch), s1 = f32_sin(decal.pitch);
    const float c2 = f32_cos(decal.yaw), s2 = f32_sin(decal.yaw);
    const Vec3 a{c2, s2, 0.0f};
    const Vec3 b{-s2 * c1, c2 * c1, s1};
    // c is the square's normal; it is also the direction each candidate polygon must face.
    const Vec3 c{s2 * s1, -c2 * s1, c1};
    const float s = decal.size;
    const DecalFrame frame = make_decal_frame(decal.position, s, a, b, c, decal.side != 0);
    const float layer = static_cast<float>(decal.decal_type) + kDecalLayerBase;

    if (decal.moving_box < object_offsets.size()) {
      const MapObjectOffset& offset = object_offsets[decal.moving_box];
      if (offset.map_box >= boxes.size()) continue;
      const MapObject& box = boxes[offset.map_box];
      // Polygon corners of a moving box are relative to its map centre shifted by this frame's
      // displacement.
      const Vec3 origin = vector_math::add(detail::map_box_centre(box), offset.displacement);
      const ObjectPolygons range = object_polygons(box, polygons.size());
      for (std::uint32_t p = range.first; p < range.end && room_left; ++p) {
        room_left = project_decal_on_polygon(polygons, meshes, p, decal.position, c, origin, layer, frame, scratch,
                                             vertices, indices);
      }
      continue;
    }

    const Vec3& centre = decal.position;
    walk_box_tree(triangle_tree, 0, box_around(centre, kSearchRadius * s), [&](std::uint32_t id) {
      // The tree yields ids packing a polygon index in the low 16 bits and the box index above
      // them.
      const std::uint32_t p = id & 0xFFFFu;
      const std::uint32_t box_index = id >> 16;
      if (box_index >= boxes.size() || p >= polygons.size()) return false;
      if (word_bit_set(hidden, p)) return false;
      const std::uint16_t kind = polygons[p].texture;
      if (kind == kPaneKind || kind == kArmouredPaneKind) return false;
      room_left = project_decal_on_polygon(polygons, meshes, p, centre, c, detail::map_box_centre(boxes[box_index]), layer,
                                           frame, scratch, vertices, indices);
      // True only after the vertex limit was hit; the outer loop also stops on room_left.
      return !room_left;
    });
  }
  detail::pull_toward_viewer(vertices, first_vertex, viewer, kViewerPull);
}

}  // namespace vb
