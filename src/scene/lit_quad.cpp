/*
 * Builds the four vertices of a map polygon drawn without a mesh. Each corner's world position is
 * lit by light_at_point with radius 1 and the identity matrix, then turned into colour bytes by
 * static_light_bytes. Its texture coordinates come from projecting the corner's offset from corner
 * 0 onto the polygon's texture axes.
 */
#include "scene/lit_quad.h"

#include "level/bbox_tree_builders.h"
#include "scene/object_mesh.h"
#include "scene/polygon_texture_fields.h"

namespace vb {

std::array<SceneVertex, 4> lit_quad_corners(const StaticLightSources& sources, const MapObject& object,
                                            const MapPolygon& polygon) {
  const bool rotate = object.kind == 0 || object.kind == kMapObjectKindRoom;
  const TextureAxes axes = object_texture_axes(polygon, rotate);
  const PolygonTextureFields fields = polygon_texture_fields(polygon);
  const auto offset_u = static_cast<float>(fields.offset_u);
  const auto offset_v = static_cast<float>(fields.offset_v);
  std::array<SceneVertex, 4> corners{};
  for (std::size_t c = 0; c < 4; ++c) {
    const Vec3 position = polygon_world_vertex(object, polygon, c);
    const PointLighting lighting = light_at_point(sources.lights, sources.objects, sources.grids, 1.0f,
                                                  *sources.object_tree, position, kIdentityLightMatrix);
    const std::array<std::uint8_t, 3> light = static_light_bytes(lighting);
    Vec3 d{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
      // The offset is taken from the polygon's integer vertices relative to corner 0, widened to
      // int32 before subtracting, so corner 0 always gets d = 0.
      d[axis] = static_cast<float>(std::int32_t{polygon.vertices[c][axis]} - polygon.vertices[0][axis]);
    }
    SceneVertex& vertex = corners[c];
    vertex.x = position[0];
    vertex.y = position[1];
    vertex.z = position[2];
    vertex.light_red = light[0];
    vertex.light_green = light[1];
    vertex.light_blue = light[2];
    vertex.light_alpha = 255;
    // Dividing by 128 turns texels into repeats: a dot product of 64 with an offset of 64 gives u
    // = 1.
    vertex.u = (vector_math::dot(axes.u, d) + offset_u) / 128.0f;
    vertex.v = (vector_math::dot(axes.v, d) + offset_v) / 128.0f;
    vertex.layer = static_cast<float>(polygon.texture);
  }
  return corners;
}

}  // namespace vb
