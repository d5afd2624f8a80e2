/*
 * Loads maps into the GL world renderer and draws its frames. `gl_world_draw` sets up the main
 * view and finds its visible clusters in record 0. It then gathers the mirror polygons of the
 * visible rooms into the shared mirror mesh. When that mesh fits a plane with the eye in front of
 * it, the reflected world is drawn first as view 1, with record 1. Depth is then cleared, and the
 * mirror surface, the main world passes and the blend overlay follow. The mirror mesh is filled by
 * `collect_mirror_geometry` and then read by `draw_reflection` and `draw_mirror_surface`, in that
 * order.
 */
#include <algorithm>
#include <limits>

#include "opengl/gl_dynamic_light_pass.h"
#include "opengl/gl_state.h"
#include "opengl/gl_world_passes.h"
#include "opengl/gl_world_renderer.h"
#include "scene/box_visibility.h"
#include "scene/mirror_plane.h"
#include "scene/object_mesh.h"
#include "scene/vertex_budget.h"

namespace vb {
namespace {

// The mirror polygons of the rooms the main view sees.
void collect_mirror_geometry(GlWorldRenderer& renderer) {
  GlStreamMesh& mesh = renderer.mirror_mesh;
  // Both lists are cleared every frame, so empty lists mean there is no mirror this frame.
  mesh.vertices.clear();
  mesh.indices.clear();
  const GlMapData& map = *renderer.map_data;
  // Every mirror polygon draws from the one mirror layer of the texture array.
  const auto layer = static_cast<float>(map.texture_numbers.mirror);
  const ObjectMeshTable meshes = object_mesh_table(*map.lit_meshes);
  for_each_map_room(map.map_objects, [&](std::uint32_t head, std::uint32_t end) {
    // Only rooms the main view sees, per record 0, contribute mirror polygons.
    if (!gl_room_visible(map.cluster_visibility[0], head)) return;
    for (std::uint32_t m = head; m < end; ++m) {
      const MapObject& object = map.map_objects[m];
      // The `has_mirror` flag skips objects without mirrors before their polygons are walked.
      if ((object.kind != 0 && object.kind != kMapObjectKindRoom) || !map.submodel_ranges[m].has_mirror) continue;
      for (std::int32_t i = 0; i < object.polygon_count; ++i) {
        const std::uint32_t k = object.first_polygon + static_cast<std::uint32_t>(i);
        if (map.map_polygons->polygons[k].texture != kMirrorKind) continue;
        const std::optional<ObjectMesh> polygon_mesh = find_object_mesh(meshes, k);
        // A polygon without a mesh, or one that would pass the vertex budget, is skipped whole
        // rather than cut short.
        if (!polygon_mesh || !vertex_budget_allows(mesh.vertices, polygon_mesh->vertex_count())) continue;
        // The current vertex count is the base index, so each mesh's indices point at its own
        // vertices.
        append_object_mesh(*polygon_mesh, object, static_cast<std::uint32_t>(mesh.vertices.size()), mesh.vertices,
                           mesh.indices, layer);
      }
    }
  });
  gl_upload_stream_mesh(mesh);
}

// Maps a plane through a reflection: the normal goes through the 3×3 part, and d is shifted by n ·
// t. For a reflection, each reflected point gets the same value of n · p + d that its original
// point had, so the outside of each frustum plane stays outside.
GlPlane reflect_plane(const GlPlane& plane, const GlMatrix& reflection) {
  GlPlane out;
  for (int r = 0; r < 3; ++r) {
    out.normal[r] = 0;
    for (int c = 0; c < 3; ++c) out.normal[r] += reflection[static_cast<std::size_t>(4 * r + c)] * plane.normal[c];
  }
  const Vec3 t{reflection[12], reflection[13], reflection[14]};
  out.d = plane.d + vector_math::dot(plane.normal, t);
  return out;
}

// The mirror's world box and its screen octagon. Together they narrow the reflected view's cluster
// search to what is seen through the mirror.
struct MirrorBounds {
  Box3 box;
  ScreenOctagon screen;
};

MirrorBounds mirror_bounds(const SceneVertexList& vertices, const GlMatrix& view_projection) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  MirrorBounds bounds;
  float x_min = kInfinity, x_max = -kInfinity, y_min = kInfinity, y_max = -kInfinity;
  bool behind = false;
  for (const SceneVertex& v : vertices) {
    bounds.box.min_x = std::min(bounds.box.min_x, v.x);
    bounds.box.min_y = std::min(bounds.box.min_y, v.y);
    bounds.box.min_z = std::min(bounds.box.min_z, v.z);
    bounds.box.max_x = std::max(bounds.box.max_x, v.x);
    bounds.box.max_y = std::max(bounds.box.max_y, v.y);
    bounds.box.max_z = std::max(bounds.box.max_z, v.z);
    const std::array<float, 4> clip = gl_transform_point(Vec3{v.x, v.y, v.z}, view_projection);
    // A vertex with w ≤ 0, or w = NaN, lies at or behind the eye plane and cannot be projected.
    if (!(clip[3] > 0)) {
      behind = true;
      continue;
    }
    x_min = std::min(x_min, clip[0] / clip[3]);
    x_max = std::max(x_max, clip[0] / clip[3]);
    y_min = std::min(y_min, clip[1] / clip[3]);
    y_max = std::max(y_max, clip[1] / clip[3]);
  }
  // A mirror reaching behind the eye may cover any part of the screen.
  if (behind) {
    bounds.screen = opengl_screen_octagon();
    return bounds;
  }
  // The octagon of the projected rectangle: its x and y bounds plus the bounds of x + y and x − y,
  // which here are just taken from the rectangle's corners.
  const ScreenOctagon screen{true, x_min, x_max, y_min, y_max, x_min + y_min, x_max + y_max, x_min - y_max,
                             x_max - y_min};
  bounds.screen = screen;
  // The octagon is clipped to the screen, so a mirror partly off screen opens only its visible
  // part.
  clip_octagon(bounds.screen, opengl_screen_octagon());
  return bounds;
}

void draw_reflection(GlWorldRenderer& renderer, const FrameDescription& frame, const MirrorPlane& plane,
                     const GlMatrix& rotation, float aspect, const GlViewPass& main, FrameStatistics& statistics) {
  apply_gl_state(gl_state_clear);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  const GlMatrix reflection = gl_reflection(plane);
  const Vec3& eye = frame.camera_position;
  std::array<float, 4> view_plane{};
  // The mirror plane in view space: the normal goes through the camera rotation, and w is the
  // plane's value at the eye. The oblique near plane then lies on the mirror, so nothing between
  // the eye and the mirror is drawn in the reflection.
  for (int j = 0; j < 3; ++j) {
    view_plane[static_cast<std::size_t>(j)] =
        plane.a * rotation[static_cast<std::size_t>(j)] + plane.b * rotation[static_cast<std::size_t>(4 + j)] +
        plane.c * rotation[static_cast<std::size_t>(8 + j)];
  }
  view_plane[3] = plane.a * eye[0] + plane.b * eye[1] + plane.c * eye[2] + plane.d;
  GlViewPass pass;
  pass.view_index = 1;
  pass.viewport = main.viewport;
  // The reflected eye is the pass's camera position. The matrices still use the real eye, with the
  // reflection applied first.
  const std::array<float, 4> reflected_eye = gl_transform_point(eye, reflection);
  pass.camera_position = Vec3{reflected_eye[0], reflected_eye[1], reflected_eye[2]};
  pass.matrices = gl_view_matrices(reflection, rotation, eye,
                                   gl_oblique_projection(frame.field_of_view, aspect, view_plane), false);
  // The main view's frustum planes, mirrored, bound the reflected view.
  for (std::size_t i = 0; i < 5; ++i) pass.clip_planes[i] = reflect_plane(main.clip_planes[i], reflection);
  pass.light = main.light;
  pass.mirrored = true;
  // The bounds come from the main view's projection, where the mirror is actually seen.
  const MirrorBounds bounds = mirror_bounds(renderer.mirror_mesh.vertices, main.matrices.view_projection);
  GlMapData& map = *renderer.map_data;
  find_visible_clusters_from_box(map.cluster_visibility[1], pass.camera_position, pass.matrices.view_projection,
                                 bounds.box, bounds.screen);
  gl_draw_world_passes(renderer, frame, pass, statistics);
  // Counted once per reflection, as a third of the mirror mesh's index count.
  statistics.visible_mirror_triangles += static_cast<std::uint32_t>(renderer.mirror_mesh.indices.size() / 3);
}

void draw_mirror_surface(GlWorldRenderer& renderer, const FrameDescription& frame, const Settings& settings,
                         const GlViewPass& main) {
  const GlStreamMesh& mesh = renderer.mirror_mesh;
  if (mesh.vertices.empty() || mesh.indices.empty()) return;
  // The clamp keeps the blend between 5% and 95%. With mirrors off, the surface is drawn opaque
  // and without blending.
  const float alpha = settings.r_mirrors_enabled ? std::clamp(settings.r_mirror_alpha, 0.05f, 0.95f) : 1.0f;
  // `GL_ALWAYS` lets the surface cover whatever the reflection left behind, and it writes the
  // mirror's depth for the world passes that follow.
  GlState state{.depth_test = true, .depth_func = GL_ALWAYS, .depth_write = true, .cull = true, .cull_face = GL_FRONT};
  if (alpha < 1.0f) {
    state.blend = true;
    state.blend_src = GL_SRC_ALPHA;
    state.blend_dst = GL_ONE_MINUS_SRC_ALPHA;
  }
  apply_gl_state(state);
  const GlMapData& map = *renderer.map_data;
  glActiveTexture(GL_TEXTURE0);
  map.texture_array.bind();
  const GlProgram& program = renderer.programs.world_mirror;
  glUseProgram(program.program);
  gl_set_matrix(program, "vu_matrix", main.matrices.view_projection);
  glUniform1i(gl_uniform_location(program, "fu_texture"), 0);
  gl_set_vec3(program, "vu_light_add", main.light.world.add);
  gl_set_vec3(program, "vu_light_scale", main.light.world.scale);
  glUniform1f(gl_uniform_location(program, "fu_mirror_alpha"), alpha);
  glBindVertexArray(mesh.vao);
  mesh.index_buffer.bind();
  gl_draw_stream_mesh(mesh);
  if (!settings.r_dynamic_lights_enabled) return;
  const std::vector<LightScissorRect> rects = gl_light_rects(frame.dynamic_lights, main.matrices, main.viewport);
  std::array<float, 3> scale = main.light.world.scale;
  // The dynamic-light scale is multiplied by alpha so the added light fades in step with the
  // blended surface.
  for (float& s : scale) s *= alpha;
  gl_draw_dynamic_light_pass(*renderer.game_params, mesh, renderer.programs.dynamic_light, map.texture_array,
                             main.matrices.view_projection, frame.dynamic_lights, rects, scale, false);
}

void draw_blend_overlay(GlWorldRenderer& renderer, const FrameDescription& frame) {
  // An overlay with zero alpha is not drawn.
  if (frame.blend_colour[3] == 0) return;
  apply_gl_state(gl_state_overlay_alpha);
  const GlProgram& program = renderer.programs.solid_color;
  glUseProgram(program.program);
  glUniform4f(gl_uniform_location(program, "fu_color"), frame.blend_colour[0] / 255.0f,
              frame.blend_colour[1] / 255.0f, frame.blend_colour[2] / 255.0f, frame.blend_colour[3] / 255.0f);
  glBindVertexArray(renderer.lines_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace

void gl_world_load_map(GlWorldRenderer& renderer, const MapDrawingData* map,
                       std::span<const LevelModelEntry> level_models) {
  // The settings are copied out of the borrow, which ends with this statement, so loading runs
  // without holding it.
  const Settings settings = *renderer.settings->borrow();
  refresh_model_cache(renderer.model_cache, level_models, *renderer.game_data->filesystem, *renderer.console_log,
                      settings, renderer.anisotropy_limit);
  // Map number 0 is stored when no map is given.
  renderer.current_map_number = map != nullptr ? map->map_number : 0;
  if (renderer.map_data) {
    // The old map's GL resources are released before any new upload, even when no new map follows.
    release_gl_map_resources(*renderer.map_data);
    renderer.map_data.reset();
  }
  if (map == nullptr) return;
  const GlMapUploadInputs inputs{*renderer.game_data->filesystem, *renderer.console_log, settings,
                                 renderer.anisotropy_limit};
  renderer.map_data = upload_gl_map_data(inputs, *map);
}

FrameStatistics gl_world_draw(GlWorldRenderer& renderer, const FrameDescription& frame) {
  FrameStatistics statistics;
  const Settings settings = *renderer.settings->borrow();
  glViewport(0, 0, static_cast<GLsizei>(renderer.viewport_size.width),
             static_cast<GLsizei>(renderer.viewport_size.height));
  apply_gl_state(gl_state_clear);
  if (!renderer.map_data) {
    // No map data (map 0, or a failed load): the dark brown clear is the frame.
    glClearColor(32.0f / 255.0f, 16.0f / 255.0f, 8.0f / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return statistics;
  }
  GlViewPass main;
  main.view_index = 0;
  main.viewport = renderer.viewport_size;
  main.camera_position = frame.camera_position;
  main.light = view_light_transforms(settings, frame);
  const float aspect =
      static_cast<float>(renderer.viewport_size.width) / static_cast<float>(std::max(1u, renderer.viewport_size.height));
  const GlMatrix rotation = gl_camera_rotation(frame);
  // Only the main view keeps an inverse projection.
  main.matrices = gl_view_matrices(kGlIdentity, rotation, frame.camera_position,
                                   gl_projection(frame.field_of_view, aspect), true);
  main.clip_planes = gl_frustum_planes(rotation, frame.camera_position, frame.field_of_view, aspect);
  main.draw_view_models = true;
  main.fog_enabled = settings.r_fog_enabled;

  GlMapData& map = *renderer.map_data;
  // This must run before `collect_mirror_geometry`, which reads record 0 to choose rooms.
  find_visible_clusters_from_point(map.cluster_visibility[0], frame.camera_position, main.matrices.view_projection,
                                   opengl_screen_octagon());
  collect_mirror_geometry(renderer);
  const std::optional<MirrorPlane> plane = fit_mirror_plane(renderer.mirror_mesh.vertices, renderer.mirror_mesh.indices);
  if (plane && settings.r_mirrors_enabled) {
    const Vec3& eye = frame.camera_position;
    // The reflection is drawn only when the eye is on the plane's positive side.
    if (plane->a * eye[0] + plane->b * eye[1] + plane->c * eye[2] + plane->d > 0) {
      draw_reflection(renderer, frame, *plane, rotation, aspect, main, statistics);
      // A reflection that gives up ends the frame before the main view is drawn.
      if (statistics.given_up) return statistics;
    }
  }
  // Depth is cleared but colour is kept, so the reflection stays in the colour buffer for the
  // mirror surface to blend over.
  apply_gl_state(gl_state_clear);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  draw_mirror_surface(renderer, frame, settings, main);
  gl_draw_world_passes(renderer, frame, main, statistics);
  draw_blend_overlay(renderer, frame);
  return statistics;
}

}  // namespace vb
