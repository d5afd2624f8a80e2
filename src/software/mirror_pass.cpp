/*
 * Collects the mirror polygons of the visible clusters into the thread's lists and fits one plane
 * to them. When the eye is far enough in front of that plane and mirrors are on, it draws the
 * world reflected through the plane with a view built by reflect_view, then zeroes the depth
 * buffer. The mirror surface is then drawn over the result, lit and fogged like the main view and
 * clipped by the main pass's planes. It is blended with a premultiplied copy of the mirror
 * texture, or drawn opaque with mirrors off.
 */
#include "software/mirror_pass.h"

#include <algorithm>

#include "level/bbox_tree_build.h"
#include "raster/polygon_clip.h"
#include "raster/triangle_setup.h"
#include "scene/map_rooms.h"
#include "scene/object_mesh.h"
#include "scene/vertex_budget.h"
#include "software/mip_textures.h"
#include "software/world_subrect.h"

namespace vb {
namespace {

using Matrix3 = std::array<Vec3, 3>;  // rows

Vec3 multiply(const Matrix3& m, const Vec3& v) {
  return Vec3{vector_math::dot(m[0], v), vector_math::dot(m[1], v), vector_math::dot(m[2], v)};
}

// The matrix times the reflection (linear part L, translation t).
ViewMatrix reflect_matrix(const ViewMatrix& matrix, const Matrix3& l, const Vec3& t) {
  ViewMatrix result;
  const auto& c = matrix.columns;
  // Result column j is the matrix applied to column j of L, and column 3 adds the matrix applied
  // to t, so a point p maps to matrix times (L p + t): reflected first, then viewed.
  for (int row = 0; row < 4; ++row) {
    for (int j = 0; j < 3; ++j) {
      result.columns[j][row] = c[0][row] * l[0][j] + c[1][row] * l[1][j] + c[2][row] * l[2][j];
    }
    result.columns[3][row] = c[0][row] * t[0] + c[1][row] * t[1] + c[2][row] * t[2] + c[3][row];
  }
  return result;
}

// Calls visit(object, mesh) for the mirror polygons of the mirror objects in the clusters that
// `shown` accepts (given the cluster's head), cluster by cluster, until visit returns false.
template <class Shown, class Visit>
void for_each_mirror_mesh(const SoftwareMapData& map, Shown&& shown, Visit&& visit) {
  if (!map.map_polygons || !map.lit_meshes) return;
  const std::span<const MapPolygon> polygons = map.map_polygons->polygons;
  const ObjectMeshTable meshes = object_mesh_table(*map.lit_meshes);
  const std::size_t count = std::min(map.map_objects.size(), map.object_draws.size());
  for_each_map_room(std::span(map.map_objects).first(count), [&](std::uint32_t head, std::uint32_t end) {
    if (!shown(head)) return true;
    for (std::uint32_t m = head; m < end; ++m) {
      if (!map.object_draws[m].has_mirror) continue;
      const MapObject& object = map.map_objects[m];
      for (std::int32_t k = 0; k < object.polygon_count; ++k) {
        const std::uint32_t p = object.first_polygon + static_cast<std::uint32_t>(k);
        // Polygon indices past the table and polygons of any other texture are skipped, as are
        // polygons without a mesh or with no vertices.
        if (p >= polygons.size() || polygons[p].texture != kMirrorKind) continue;
        const std::optional<ObjectMesh> mesh = find_object_mesh(meshes, p);
        if (!mesh || mesh->vertex_count() == 0) continue;
        if (!visit(object, *mesh)) return false;
      }
    }
    return true;
  });
}

std::size_t mesh_index_count(const ObjectMesh& mesh) {
  std::size_t count = 0;
  for (std::uint32_t f = 0; f < mesh.fan_count(); ++f) {
    const std::uint32_t corners = mesh.fan_corner_count(f);
    // A fan of n corners gives n - 2 triangles of three indices each; e.g. 5 corners give 9
    // indices, and fans under three corners give none.
    if (corners > 2) count += 3 * std::size_t{corners - 2};
  }
  return count;
}

// Room for all of the map's mirror geometry (within the vertex limit), so that the lists grow
// once per map rather than whenever another mirror comes into view.
void reserve_all_mirrors(MeshLists& lists, const SoftwareMapData& map) {
  std::size_t vertices = 0;
  std::size_t indices = 0;
  // Every cluster counts here, visible or not, so the reservation covers whichever mirrors later
  // come into view.
  for_each_mirror_mesh(
      map, [](std::size_t) { return true; },
      [&](const MapObject&, const ObjectMesh& mesh) {
        vertices += mesh.vertex_count();
        indices += mesh_index_count(mesh);
        return true;
      });
  lists.vertices.reserve(std::min(vertices, kSceneVertexLimit));
  lists.indices.reserve(indices);
}

// The mirror polygons of the visible clusters' mirror objects; the indices are absolute, so the
// collection stops before a mesh that would pass the 16-bit limit.
void collect_mirror_geometry(MeshLists& lists, const WorldFrameInputs& inputs, const ClusterVisibility& visibility) {
  lists.clear();
  const SoftwareMapData& map = inputs.map_data;
  const auto layer = static_cast<float>(texture_set_numbers(inputs.material_record).mirror);
  const auto visible = [&](std::size_t head) {
    return head < visibility.cluster_visible.size() && visibility.cluster_visible[head] == 1;
  };
  for_each_mirror_mesh(map, visible, [&](const MapObject& object, const ObjectMesh& mesh) {
    // A mesh that would pass the vertex budget ends the whole collection, not just that mesh, so
    // the meshes of later clusters are dropped too.
    if (!vertex_budget_allows(lists.vertices, mesh.vertex_count())) return false;
    if (lists.vertices.size() + mesh.vertex_count() > lists.vertices.capacity() ||
        lists.indices.size() + mesh_index_count(mesh) > lists.indices.capacity()) {
      reserve_all_mirrors(lists, map);
    }
    // The base vertex is the current vertex count, which makes the mesh's indices absolute within
    // the lists.
    append_object_mesh(mesh, object, static_cast<std::uint32_t>(lists.vertices.size()), lists.vertices, lists.indices,
                       layer);
    return true;
  });
}

void draw_mirror_surface(RenderThreadScratch& scratch, const WorldFrameInputs& inputs, const ColourView& view,
                         const WorldViewPass& main_pass, const Box3& box) {
  const SoftwareMapData& map = inputs.map_data;
  const Settings& settings = inputs.settings;
  const MeshLists& lists = scratch.lists.mirror_lists;
  if (map.mirror_texture_index >= map.map_textures.size()) return;

  std::vector<PointLight>& lights = scratch.object_lights;
  lights.clear();
  const LightTransform& world = main_pass.light.world;
  if (!main_pass.lights.empty() && settings.r_dynamic_lights_enabled) {
    for (const PreparedLight& light : main_pass.lights) {
      const float r = light.reach;
      const Vec3& p = light.position;
      // A light is kept only when the box around its reach overlaps the mirror geometry's box on
      // all three axes; e.g. a light at x = 10 with reach 3 is dropped for a box starting at x =
      // 14.
      if (p[0] + r < box.min_x || p[1] + r < box.min_y || p[2] + r < box.min_z) continue;
      if (p[0] - r > box.max_x || p[1] - r > box.max_y || p[2] - r > box.max_z) continue;
      PointLight taken = light;
      for (int i = 0; i < 3; ++i) taken.colour[i] = light.colour[i] * world.scale[i];
      lights.push_back(taken);
    }
  }

  BatchScratch& batch = scratch.batch;
  grow_batch_scratch(batch.points, lists.vertices.size());
  grow_batch_scratch(batch.colours, lists.vertices.size());
  transform_positions_to_view(lists.vertices, batch.points, main_pass.view.screen_matrix);
  light_vertices(lists.vertices, batch.colours, world, lights);
  if (settings.r_fog_enabled && map.fog_enabled) {
    apply_vertex_distance_fog(lists.vertices, batch.colours, main_pass.eye);
  }

  std::array<float, 4> fog_colour{};
  // The fog colour goes through the same world light transform, its add term in units of 255; its
  // alpha is taken as is.
  for (int i = 0; i < 3; ++i) fog_colour[i] = map.fog_colour[i] * world.scale[i] + world.add[i] * 255.0f;
  fog_colour[3] = map.fog_colour[3];
  const RasterTarget target = raster_target(view, scratch.depth_buffer, fog_colour);

  const MipTexture128& source = map.map_textures[map.mirror_texture_index];
  const MipTexture128* texture = &source;
  // With mirrors on, the premultiplied copy in the thread's scratch is allocated once per scratch
  // and refilled on every call at the current alpha.
  if (settings.r_mirrors_enabled) {
    if (!scratch.lists.mirror_texture) scratch.lists.mirror_texture = std::make_unique<MipTexture128>();
    premultiply_mirror_texture(source, mirror_alpha_byte(settings.r_mirror_alpha), *scratch.lists.mirror_texture);
    texture = scratch.lists.mirror_texture.get();
  }

  const std::span<const SceneVertex> vertices = lists.vertices;
  const std::span<const std::uint16_t> indices = lists.indices;
  for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      const std::uint16_t index = indices[i + static_cast<std::size_t>(k)];
      // A triangle with any index past the vertex list is skipped whole.
      if (index >= vertices.size()) {
        inside = false;
        break;
      }
      const ViewPoint& p = batch.points[index];
      const VertexColour& c = batch.colours[index];
      batch.clip.first[static_cast<std::size_t>(k)] =
          RasterVertex{p.x, p.y, p.z, vertices[index].u, vertices[index].v, c.c0, c.c1, c.c2, c.w};
    }
    if (!inside) continue;
    const std::uint64_t count = clip_polygon_5_planes(main_pass.clip_planes, batch.clip);
    const auto& polygon = batch.clip.second;
    // The clipped polygon is drawn as a fan around its first vertex; e.g. 5 clipped vertices give
    // triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    for (std::uint64_t k = 2; k < count; ++k) {
      if (settings.r_mirrors_enabled) {
        draw_triangle_tex128_blend_depth_overwrite(target, polygon[0], polygon[k - 1], polygon[k], *texture);
      } else {
        draw_triangle_tex128_opaque_depth_overwrite(target, polygon[0], polygon[k - 1], polygon[k], *texture);
      }
    }
  }
}

}  // namespace

std::uint32_t mirror_alpha_byte(float mirror_alpha) {
  // Examples: 0.5 gives 127 (255 x 0.5 = 127.5, truncated), 1.0 is capped at 0.95 and gives 242,
  // and 0.05 gives 12.
  const float a = mirror_alpha <= 0.95f ? mirror_alpha : 0.95f;  // NaN fails the test: 0.95
  return a > 0.05f ? static_cast<std::uint32_t>(255.0f * a) : 12u;
}

void premultiply_mirror_texture(const MipTexture128& source, std::uint32_t alpha, MipTexture128& mirror) {
  constexpr std::size_t kBaseTexels = 128 * 128;
  for (std::size_t i = 0; i < kBaseTexels; ++i) {
    const std::uint32_t texel = source.texels[i];
    // Each product c x alpha x 0x8081 stays below 2^32, so the 32-bit arithmetic does not wrap;
    // e.g. c = 255 with alpha 242 gives 242.
    std::uint32_t result = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      // floor(x / 255), exact for every product of two bytes
      result |= ((((texel >> shift) & 0xFFu) * alpha * 0x8081u) >> 23) << shift;
    }
    mirror.texels[i] = result;
  }
  // Only the base level is written above, so the smaller levels are rebuilt from it.
  rebuild_texture_mips(mirror);
}

ReflectedView reflect_view(const WorldViewPass& main_pass, const MirrorPlane& plane) {
  const Vec3 n{plane.a, plane.b, plane.c};
  const float d = plane.d;
  Matrix3 l;
  // L is I - 2 n n^T and t = -2 d n, the reflection through the plane; e.g. for the plane z = 0
  // the eye (1, 2, 3) reflects to (1, 2, -3).
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) l[i][j] = i == j ? 1.0f - n[i] * (n[i] + n[i]) : n[i] * -2.0f * n[j];
  }
  const Vec3 t = vector_math::scale(n, -2.0f * d);
  const Vec3& e = main_pass.eye;

  ReflectedView reflected;
  reflected.eye = vector_math::sub(e, vector_math::scale(n, 2.0f * (vector_math::dot(n, e) + d)));
  reflected.view.screen_matrix = reflect_matrix(main_pass.view.screen_matrix, l, t);
  reflected.view.direction_matrix = reflect_matrix(main_pass.view.direction_matrix, l, t);
  const SkyDirectionBasis& rays = main_pass.view.pixel_rays;
  reflected.view.pixel_rays.column_step = multiply(l, rays.column_step);
  reflected.view.pixel_rays.row_step = multiply(l, rays.row_step);
  reflected.view.pixel_rays.origin = multiply(l, rays.origin);

  // Box plane 0 becomes the mirror plane with its sign turned, replacing the main view's near box
  // plane.
  reflected.box_planes[0] = ClipPlane{-n[0], -n[1], -n[2], -d};
  for (int i = 1; i < 5; ++i) {
    const ClipPlane& p = main_pass.box_planes[i];
    const Vec3 m{p.a, p.b, p.c};
    const Vec3 normal = multiply(l, m);
    // A plane m.q + d met at the reflected point q = L p + t becomes (L m).p + m.t + d, because L
    // is symmetric; the main view's planes are thus tested on unreflected world points.
    reflected.box_planes[i] = ClipPlane{normal[0], normal[1], normal[2], vector_math::dot(m, t) + p.d};
  }
  reflected.clip_planes = main_pass.clip_planes;
  // Clip plane 0 becomes the mirror plane written in the main view's pixel-ray basis (column step,
  // row step, origin), with the eye's signed distance as its constant and its sign turned; the
  // other clip planes are kept.
  reflected.clip_planes[0] = ClipPlane{-vector_math::dot(n, rays.column_step), -vector_math::dot(n, rays.row_step),
                                       -vector_math::dot(n, rays.origin), -(vector_math::dot(n, e) + d)};
  return reflected;
}

void draw_mirrors(RenderThreadScratch& scratch, const WorldFrameInputs& inputs, const ColourView& view,
                  VisibilityPair& visibility, const WorldViewPass& main_pass, FrameStatistics& statistics) {
  MeshLists& lists = scratch.lists.mirror_lists;
  collect_mirror_geometry(lists, inputs, visibility.main_view);
  if (lists.indices.empty() && lists.vertices.empty()) return;
  normalise_texture_coords(lists.vertices, 0);
  Box3 box;
  for (SceneVertex& v : lists.vertices) {
    // Each vertex's red and blue light bytes are swapped, and the box grows around every vertex.
    std::swap(v.light_red, v.light_blue);
    grow_box(box, box_around(Vec3{v.x, v.y, v.z}, 0));
  }

  const std::optional<MirrorPlane> plane = fit_mirror_plane(lists.vertices, lists.indices);
  const Vec3& e = main_pass.eye;
  // The eye's signed distance from the fitted plane must exceed kMirrorNearDistance; e.g. a
  // distance of exactly 4.5 gives no reflection.
  const bool reflect = plane &&
                       plane->a * e[0] + plane->b * e[1] + plane->c * e[2] + plane->d > kMirrorNearDistance &&
                       inputs.settings.r_mirrors_enabled;
  if (reflect) {
    const ReflectedView reflected = reflect_view(main_pass, *plane);
    find_visible_clusters_from_box(visibility.mirror_view, reflected.eye, clip_matrix(reflected.view.screen_matrix),
                                   box, software_screen_octagon(view.width, view.height));
    const WorldViewPass pass{visibility.mirror_view, main_pass.lights,     reflected.eye,
                             reflected.view,         reflected.box_planes, reflected.clip_planes,
                             main_pass.light,      false,                true};
    draw_world_view_software(scratch, inputs, view, pass, statistics);
    // Zeroing drops the reflection's depths before the mirror surface and the main pass draw.
    std::fill(scratch.depth_buffer.begin(), scratch.depth_buffer.end(), 0.0f);
  }
  if (lists.indices.empty()) return;
  draw_mirror_surface(scratch, inputs, view, main_pass, box);
  statistics.visible_mirror_triangles = static_cast<std::uint32_t>(lists.indices.size() / 3);
}

}  // namespace vb
