/*
 * Draws one view of the loaded map as a fixed sequence of GL passes, with gl_draw_world_passes
 * running them in order. It first rebuilds and uploads two per-frame stream meshes, one for
 * breakable surfaces and one for decals. It then draws the opaque rooms, water rooms with
 * caustics, decals, dynamic lights and models, and stops there if the model pass set given_up.
 * Otherwise it adds debug geometry, collects fog volumes, copies depth, then draws distance fog,
 * sky, fog volumes, translucent geometry and view models. The passes share state kept in the
 * renderer: the stream meshes, fog_volume_boxes, depth_texture and the lines VAO and buffer, so
 * each producer must run before its consumer.
 */
#include "opengl/gl_world_passes.h"

#include <algorithm>
#include <memory>

#include "common/f32_math.h"
#include "opengl/gl_dynamic_light_pass.h"
#include "opengl/gl_model_passes.h"
#include "opengl/gl_translucent_stream.h"
#include "scene/decal_geometry.h"
#include "scene/object_mesh.h"
#include "scene/room_cluster_debug.h"
#include "scene/special_polygons.h"

namespace vb {
namespace {

// When caustics are enabled, a room whose head object has this area_kind is drawn by draw_caustics
// instead of draw_world, so each water room is drawn exactly once.
constexpr std::uint32_t kWaterAreaKind = 1;
// How many LineVertex fit in the lines buffer; every debug draw is capped to this many vertices.
constexpr std::uint32_t kLinesBufferVertices = kLinesBufferBytes / sizeof(LineVertex);
constexpr float kSkyRadius = 8128.0f;
// Passed to the distance fog shader as the scale -1/kFogDistance.
constexpr float kFogDistance = 3072.0f;

// Only objects of kind 0 or the room kind are drawn and counted by the passes here; every other
// kind is skipped.
bool drawn_kind(const MapObject& object) { return object.kind == 0 || object.kind == kMapObjectKindRoom; }

// Yields the material block of the current map's record, or null when the map is not in the list;
// in that case collect_breakable emits no geometry.
const MaterialBlock* frame_texture_set(const GlWorldRenderer& renderer) {
  const MapRecord* record = find_map(*renderer.map_list, renderer.current_map_number);
  if (record == nullptr) return nullptr;
  return renderer.material_table->find_block(static_cast<std::uint32_t>(record->material_block));
}

// The unit is activated first because bind() attaches the texture to whichever unit is active.
void set_texture_unit(GLenum unit, const GlTexture& texture) {
  glActiveTexture(unit);
  texture.bind();
}

// glUseProgram must come first because the uniform calls that follow write to the program in use;
// fu_texture samples unit 0.
void set_world_uniforms(const GlProgram& program, const GlMatrix& matrix, const LightTransform& light) {
  glUseProgram(program.program);
  gl_set_matrix(program, "vu_matrix", matrix);
  glUniform1i(gl_uniform_location(program, "fu_texture"), 0);
  gl_set_vec3(program, "vu_light_add", light.add);
  gl_set_vec3(program, "vu_light_scale", light.scale);
}

// The VAO is bound before the index buffer so that the element buffer binding is recorded in that
// VAO.
void bind_map(const GlMapData& map) {
  glBindVertexArray(map.vao);
  map.index_buffer.bind();
}

void bind_stream(const GlStreamMesh& mesh) {
  glBindVertexArray(mesh.vao);
  mesh.index_buffer.bind();
}

// Pass 1: the breakable surfaces of the visible rooms, appended afresh each frame.
void collect_breakable(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                       FrameStatistics& statistics) {
  // Cleared every frame, so the mesh holds only this view's breakable geometry; with no texture
  // set it is uploaded empty and draw_world draws nothing from it.
  GlStreamMesh& mesh = renderer.breakable_mesh;
  mesh.vertices.clear();
  mesh.indices.clear();
  const GlMapData& map = *renderer.map_data;
  const MaterialBlock* texture_set = frame_texture_set(renderer);
  if (texture_set != nullptr) {
    const ObjectMeshTable meshes = object_mesh_table(*map.lit_meshes);
    // Visibility is kept per view_index, so the main view and the mirror view cull rooms
    // independently.
    const ClusterVisibility& visibility = map.cluster_visibility[pass.view_index];
    for_each_map_room(map.map_objects, [&](std::uint32_t head, std::uint32_t end) {
      if (!gl_room_visible(visibility, head)) return;
      for (std::uint32_t m = head; m < end; ++m) {
        if (!drawn_kind(map.map_objects[m]) || !map.submodel_ranges[m].has_breakable) continue;
        append_kruchosc_polygons(map.map_objects[m], map.map_polygons->polygons, frame.hidden_objects, meshes,
                                 *texture_set, map.detail_textures.words, mesh.vertices, mesh.indices);
      }
    });
  }
  gl_upload_stream_mesh(mesh);
  // Counts every built triangle, including any that gl_upload_stream_mesh drops for exceeding
  // capacity.
  statistics.visible_breakable_triangles += static_cast<std::uint32_t>(mesh.indices.size() / 3);
}

// Pass 2.
void build_decals(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                  const Settings& settings, FrameStatistics& statistics) {
  GlStreamMesh& mesh = renderer.decals_mesh;
  mesh.vertices.clear();
  mesh.indices.clear();
  // With decals disabled the empty mesh is still uploaded, which sets uploaded_index_count to 0 so
  // draw_decals draws nothing.
  if (settings.r_decals_enabled) {
    const GlMapData& map = *renderer.map_data;
    build_decal_geometry(frame.decals, frame.object_offsets, map.map_objects, map.map_polygons->polygons,
                         frame.hidden_objects, object_mesh_table(*map.lit_meshes), *map.triangle_tree,
                         pass.camera_position, mesh.vertices, mesh.indices);
    // Adds the number of decals requested, whether or not they produced geometry.
    statistics.decals += static_cast<std::uint32_t>(frame.decals.size());
  }
  gl_upload_stream_mesh(mesh);
}

// Counts one room: for example, head 10 and end 14 adds 1 room cluster and 4 clusters, plus
// index_count/3 triangles for each drawn object.
void count_room(const GlMapData& map, std::uint32_t head, std::uint32_t end, FrameStatistics& statistics) {
  ++statistics.room_visible_clusters;
  statistics.total_visible_clusters += end - head;
  for (std::uint32_t m = head; m < end; ++m) {
    if (drawn_kind(map.map_objects[m])) statistics.visible_map_triangles += map.submodel_ranges[m].run.index_count / 3;
  }
}

void draw_room(const GlMapData& map, std::uint32_t head, std::uint32_t end) {
  for (std::uint32_t m = head; m < end; ++m) {
    if (drawn_kind(map.map_objects[m])) gl_draw_piece_run(map, map.submodel_ranges[m].run);
  }
}

// Pass 3.
void draw_world(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                const Settings& settings, FrameStatistics& statistics) {
  GlMapData& map = *renderer.map_data;
  ClusterVisibility& visibility = map.cluster_visibility[pass.view_index];
  const GlProgram& program = renderer.programs.world;
  // A mirrored view reverses triangle winding, so the culled face is swapped to keep front faces
  // visible.
  apply_gl_state(gl_cull_switched(gl_state_opaque, pass.mirrored));
  set_texture_unit(GL_TEXTURE0, map.texture_array);
  set_world_uniforms(program, pass.matrices.view_projection, pass.light.world);
  bind_map(map);
  for_each_map_room(map.map_objects, [&](std::uint32_t head, std::uint32_t end) {
    if (!gl_room_visible(visibility, head)) return;
    // Water rooms are left out here only when caustics are on; otherwise they are drawn as
    // ordinary rooms.
    if (settings.r_caustics_enabled && map.map_objects[head].area_kind == kWaterAreaKind) return;
    draw_room(map, head, end);
    count_room(map, head, end, statistics);
  });
  // The animated runs are picked by frame.time, but the statistics below always take their
  // triangle counts from frame 0 of each set.
  gl_draw_piece_run(map, map.animated_4[gl_four_frame_range(frame.time)]);
  gl_draw_piece_run(map, map.animated_8[gl_eight_frame_range(frame.time)]);
  statistics.visible_map_triangles += map.animated_4[0].index_count / 3 + map.animated_8[0].index_count / 3;

  // Each displaced object is culled with its moved box and drawn with a translation folded into
  // vu_matrix; an out-of-range map_box is skipped.
  for (const MapObjectOffset& offset : frame.object_offsets) {
    if (offset.map_box >= map.map_objects.size()) continue;
    Vec3 min, max;
    gl_map_object_box(map.map_objects[offset.map_box], offset.displacement, min, max);
    if (!gl_box_visible(visibility, min, max)) continue;
    gl_set_matrix(program, "vu_matrix", gl_multiply(gl_translation(offset.displacement), pass.matrices.view_projection));
    const GlPieceRun& run = map.submodel_ranges[offset.map_box].run;
    gl_draw_piece_run(map, run);
    statistics.visible_map_triangles += run.index_count / 3;
  }
  // Restores the plain matrix so that the level marks and the breakable mesh below are drawn
  // unmoved.
  gl_set_matrix(program, "vu_matrix", pass.matrices.view_projection);

  // Because sin lies in [-1, 1], pulse lies in [1, 3]; for example, at time 0 the level marks are
  // lit at twice the world light scale.
  const float pulse = 2.0f + f32_sin(6.0f * frame.time);
  std::array<float, 3> pulsed = pass.light.world.scale;
  for (float& s : pulsed) s *= pulse;
  gl_set_vec3(program, "vu_light_scale", pulsed);
  for (const std::uint32_t mark : frame.level_marks) {
    if (mark >= map.map_objects.size()) continue;
    Vec3 min, max;
    gl_map_object_box(map.map_objects[mark], Vec3{}, min, max);
    if (gl_box_visible(visibility, min, max)) gl_draw_piece_run(map, map.submodel_ranges[mark].run);
  }
  // Restores the normal light scale before the breakable mesh is drawn.
  gl_set_vec3(program, "vu_light_scale", pass.light.world.scale);

  // The breakable mesh reuses the world program and texture array but needs its own VAO, since the
  // map's VAO is still bound.
  bind_stream(renderer.breakable_mesh);
  gl_draw_stream_mesh(renderer.breakable_mesh);
}

// Pass 4.
void draw_caustics(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                   FrameStatistics& statistics) {
  GlMapData& map = *renderer.map_data;
  const ClusterVisibility& visibility = map.cluster_visibility[pass.view_index];
  const GlProgram& program = renderer.programs.world_water_caustics;
  apply_gl_state(gl_cull_switched(gl_state_opaque, pass.mirrored));
  set_texture_unit(GL_TEXTURE0, map.texture_array);
  set_texture_unit(GL_TEXTURE1, renderer.caustics_texture);
  // set_texture_unit left unit 1 active; switching back to unit 0 keeps later binds from landing
  // on the caustics unit.
  glActiveTexture(GL_TEXTURE0);
  set_world_uniforms(program, pass.matrices.view_projection, pass.light.world);
  glUniform1i(gl_uniform_location(program, "fu_caustics_texture"), 1);
  // The caustics layer advances at half the rate of frame.time.
  glUniform1f(gl_uniform_location(program, "fu_caustics_layer"), frame.time * 0.5f);
  bind_map(map);
  for_each_map_room(map.map_objects, [&](std::uint32_t head, std::uint32_t end) {
    if (!gl_room_visible(visibility, head) || map.map_objects[head].area_kind != kWaterAreaKind) return;
    draw_room(map, head, end);
    count_room(map, head, end, statistics);
  });
}

// Pass 5.
void draw_decals(GlWorldRenderer& renderer, const GlViewPass& pass) {
  // Decals use the alpha-tested program with the opaque state, drawn after the world so they lie
  // on top of surfaces that are already drawn.
  apply_gl_state(gl_cull_switched(gl_state_opaque, pass.mirrored));
  set_texture_unit(GL_TEXTURE0, renderer.map_data->texture_array);
  set_world_uniforms(renderer.programs.world_alpha_tested, pass.matrices.view_projection, pass.light.world);
  bind_stream(renderer.decals_mesh);
  gl_draw_stream_mesh(renderer.decals_mesh);
}

// Pass 8.
void draw_debug(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                const Settings& settings) {
  const GlMatrix& vp = pass.matrices.view_projection;
  gl_draw_debug_points(frame.debug_points, renderer, vp);
  gl_draw_debug_triangles(frame.debug_triangles, renderer, vp);
  gl_draw_debug_lines(frame.debug_lines, renderer, vp);
  GlMapData& map = *renderer.map_data;
  if (settings.r_debug_show_room_clusters_bsp_tree) {
    std::vector<DebugLine> lines;
    std::uint32_t counter = 0;
    std::uint16_t root = 0;
    // When no root is found, lines stays empty and gl_draw_debug_lines draws nothing.
    if (room_cluster_bsp_root(*map.room_cluster_bsp, root)) {
      draw_room_cluster_bsp_debug(*map.room_cluster_bsp, pass.camera_position, root, counter, lines);
    }
    gl_draw_debug_lines(lines, renderer, vp);
  }
  const ClusterVisibility& visibility = map.cluster_visibility[pass.view_index];
  // Outlines are drawn with the identity matrix, so their vertex positions go to the shader
  // untransformed.
  const auto outlines = [&](const std::vector<VisibilitySlot>& slots, const DebugColour& colour) {
    std::vector<DebugLine> lines;
    for (const VisibilitySlot& slot : slots) {
      if (slot.visible) append_octagon_outline(slot, colour, lines);
    }
    gl_draw_debug_lines(lines, renderer, kGlIdentity);
  };
  if (settings.r_debug_show_room_clusters_bsp_tree_projected_portals) {
    outlines(visibility.portal_slots, kProjectedPortalColour);
  }
  if (settings.r_debug_show_room_clusters_bsp_tree_projected_leaf_bounds) {
    outlines(visibility.leaf_slots, kProjectedLeafColour);
  }
}

// Pass 9.
void collect_fog_volumes(GlWorldRenderer& renderer, const GlViewPass& pass, FrameStatistics& statistics) {
  renderer.fog_volume_boxes.clear();
  GlMapData& map = *renderer.map_data;
  // Each 40-byte fog record is decoded into an integer box inside a temporary MapObject so that
  // gl_map_object_box can convert it; boxes outside the clip planes are dropped first, then any
  // box not reachable through visible clusters.
  for (const RecordBytes<40>& record : map.map_geometry->fog_records) {
    MapObject box;
    box.box = decode_map_int_box(record.data());
    Vec3 min, max;
    gl_map_object_box(box, Vec3{}, min, max);
    if (gl_box_outside(pass.clip_planes, min, max)) continue;
    if (!gl_box_visible(map.cluster_visibility[pass.view_index], min, max)) continue;
    // Stored as min x, y, z followed by max x, y, z, the layout that draw_fog_volumes reads.
    renderer.fog_volume_boxes.push_back({min[0], min[1], min[2], max[0], max[1], max[2]});
  }
  // Assigned rather than added, since fog_volume_boxes was rebuilt from scratch above.
  statistics.visible_local_fog_volumes = static_cast<std::uint32_t>(renderer.fog_volume_boxes.size());
}

// Pass 10.
void copy_depth(GlWorldRenderer& renderer, const GlViewPass& pass) {
  // Copies the depth of the viewport from the bound framebuffer into depth_texture; it must follow
  // the opaque passes and precede the fog passes that sample it.
  glActiveTexture(GL_TEXTURE0);
  renderer.depth_texture.bind();
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 0, 0, static_cast<GLsizei>(pass.viewport.width),
                   static_cast<GLsizei>(pass.viewport.height), 0);
}

// Scales each channel of the fog colour and adds the light offset only when lit: for example, fog
// 0.5, scale 2 and add 0.1 gives 1.1 lit and 1.0 unlit.
std::array<float, 3> lit_fog_colour(const GlMapData& map, const LightTransform& world, bool lit) {
  std::array<float, 3> colour{};
  for (std::size_t c = 0; c < 3; ++c) colour[c] = map.fog_color[c] * world.scale[c] + (lit ? world.add[c] : 0.0f);
  return colour;
}

// Pass 11.
void draw_distance_fog(GlWorldRenderer& renderer, const GlViewPass& pass) {
  const GlProgram& program = renderer.programs.depth_fog;
  apply_gl_state(gl_state_overlay_alpha);
  glUseProgram(program.program);
  glActiveTexture(GL_TEXTURE0);
  renderer.depth_texture.bind();
  glUniform1i(gl_uniform_location(program, "fu_depth_texture"), 0);
  // Combines the window-to-device and inverse projection matrices so the shader can go from window
  // coordinates and sampled depth back to camera space.
  gl_set_matrix(program, "fu_inverse_projection_matrix",
                gl_multiply(gl_window_to_device(pass.viewport.width, pass.viewport.height),
                            pass.matrices.inverse_projection));
  glUniform1f(gl_uniform_location(program, "fu_fog_distance_scale"), -1.0f / kFogDistance);
  gl_set_vec3(program, "fu_fog_color", lit_fog_colour(*renderer.map_data, pass.light.world, true));
  glBindVertexArray(renderer.lines_vao);
  // Draws three vertices with lines_vao bound, so no map or stream geometry is involved.
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Passes 12 and 13.
void draw_sky(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass) {
  const GlMapData& map = *renderer.map_data;
  // The sky dome is scaled by kSkyRadius and uses the sky's own view-projection; the decoration
  // pass below reuses the same matrix.
  const GlMatrix matrix = gl_multiply(gl_scale(Vec3{kSkyRadius, kSkyRadius, kSkyRadius}),
                                      pass.matrices.sky_view_projection);
  const GlProgram& sky = map.two_layer_sky ? renderer.programs.sky_two_layers : renderer.programs.sky;
  apply_gl_state(gl_state_depth_tested);
  set_texture_unit(GL_TEXTURE0, map.texture_array);
  glUseProgram(sky.program);
  gl_set_matrix(sky, "vu_matrix", matrix);
  gl_set_vec3(sky, "vu_light_scale", pass.light.world.scale);
  glUniform1i(gl_uniform_location(sky, "fu_texture"), 0);
  glUniform1f(gl_uniform_location(sky, "fu_texture_layer"), static_cast<float>(map.sky_layer));
  // Scrolls the sky texture equally in both axes: for example, at time 64 the shift is 0.5.
  glUniform2f(gl_uniform_location(sky, "fu_texture_shift"), frame.time / 128.0f, frame.time / 128.0f);
  glBindVertexArray(map.sky_dome.vao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(map.sky_dome.index_count), GL_UNSIGNED_SHORT, nullptr);

  const GlProgram& decoration = renderer.programs.sky_decoration;
  // Decoration is drawn additively over the dome with 0.7 of the world light scale; the texture
  // array stays bound on unit 0.
  apply_gl_state(gl_state_depth_tested_additive);
  glUseProgram(decoration.program);
  gl_set_matrix(decoration, "vu_matrix", matrix);
  glUniform1i(gl_uniform_location(decoration, "fu_texture"), 0);
  std::array<float, 3> scale = pass.light.world.scale;
  for (float& s : scale) s *= 0.7f;
  gl_set_vec3(decoration, "fu_light_scale", scale);
  glBindVertexArray(map.sky_decoration_buffers.vao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(map.sky_decoration_buffers.index_count), GL_UNSIGNED_SHORT,
                 nullptr);
}

// Pass 14.
void draw_fog_volumes(GlWorldRenderer& renderer, const GlViewPass& pass) {
  const GlProgram& program = renderer.programs.fog_volume;
  // Fog volumes blend additively with back faces culled, and the culled face is swapped again for
  // mirrored views.
  apply_gl_state(gl_cull_switched(gl_state_additive_cull_back, pass.mirrored));
  glUseProgram(program.program);
  glActiveTexture(GL_TEXTURE0);
  renderer.depth_texture.bind();
  glUniform1i(gl_uniform_location(program, "fu_depth_texture"), 0);
  gl_set_vec3(program, "fu_fog_color", lit_fog_colour(*renderer.map_data, pass.light.world, false));
  glBindVertexArray(renderer.lines_vao);
  const GlMatrix window_to_camera = gl_multiply(gl_window_to_device(pass.viewport.width, pass.viewport.height),
                                                pass.matrices.inverse_projection);
  // Each box becomes a centre c and a half-extent h; the camera in box space is (camera - c)/h.
  // For example, a box spanning x 0..100 with the camera at x 150 gives c 50, h 50 and camera x 2.
  for (const std::array<float, 6>& box : renderer.fog_volume_boxes) {
    Vec3 c, h, inverse_h, camera;
    for (int axis = 0; axis < 3; ++axis) {
      c[axis] = (box[axis] + box[3 + axis]) / 2.0f;
      h[axis] = (box[3 + axis] - box[axis]) / 2.0f;
      inverse_h[axis] = 1.0f / h[axis];
      camera[axis] = (pass.camera_position[axis] - c[axis]) / h[axis];
    }
    const Vec3 to_box{pass.camera_position[0] - c[0], pass.camera_position[1] - c[1], pass.camera_position[2] - c[2]};
    // Scales by h and then moves to c before the view-projection, so the 36 vertices drawn below
    // are placed around the box.
    gl_set_matrix(program, "vu_matrix",
                  gl_multiply(gl_multiply(gl_scale(h), gl_translation(c)), pass.matrices.view_projection));
    // Maps a window position into the box space of fu_box_space_camera_position: first to camera
    // space, then offset by the camera-to-centre vector, then divided by the half-extents.
    gl_set_matrix(program, "fu_box_space_matrix",
                  gl_multiply(gl_multiply(window_to_camera, gl_translation(to_box)), gl_scale(inverse_h)));
    gl_set_vec3(program, "fu_box_space_camera_position", camera);
    const float size_x = box[3] - box[0];
    const float size_y = box[4] - box[1];
    const float size_z = box[5] - box[2];
    // Chooses box-shaped fog when both horizontal sizes exceed twice the height: 100x80x30 gives
    // 80 > 60, so 1, while 100x50x30 gives 0.
    glUniform1i(gl_uniform_location(program, "fu_use_box_shaped_fog"), std::min(size_x, size_y) > 2.0f * size_z ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, 0, 36);
  }
}

// Clamps the vertex count to the buffer, so fill receives a span that may be shorter than the
// source list and must stop at its size; with zero vertices it returns before changing any GL
// state.
template <class Fill>
void draw_lines_buffer(GlWorldRenderer& renderer, const GlMatrix& matrix, GLenum mode, std::size_t vertex_count,
                       Fill&& fill) {
  const std::size_t count = std::min<std::size_t>(vertex_count, kLinesBufferVertices);
  if (count == 0) return;
  std::vector<LineVertex> vertices(count);
  fill(std::span<LineVertex>(vertices));
  apply_gl_state(gl_state_debug_geometry);
  glBindVertexArray(renderer.lines_vao);
  renderer.lines_buffer.bind();
  // Each call overwrites the buffer from offset 0, so only the most recent debug list is held in
  // it.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(LineVertex)), vertices.data());
  const GlProgram& program = renderer.programs.color_lines;
  glUseProgram(program.program);
  gl_set_matrix(program, "vu_matrix", matrix);
  glDrawArrays(mode, 0, static_cast<GLsizei>(count));
}

LineVertex line_vertex(const Vec3& p, const DebugColour& colour) {
  return LineVertex{p[0], p[1], p[2], colour[0], colour[1], colour[2], 0};
}

}  // namespace

// Only a culling state is changed: GL_FRONT becomes GL_BACK, and any other face value becomes
// GL_FRONT.
GlState gl_cull_switched(GlState state, bool mirrored) {
  if (mirrored && state.cull) state.cull_face = state.cull_face == GL_FRONT ? GL_BACK : GL_FRONT;
  return state;
}

// For example, centre 10, half-extent 4 and d 1 give min 7 and max 15 on that axis.
void gl_map_object_box(const MapObject& object, const Vec3& d, Vec3& min, Vec3& max) {
  for (int axis = 0; axis < 3; ++axis) {
    const auto c = static_cast<float>(object.box.centre[axis]);
    const auto h = static_cast<float>(object.box.half_extent[axis]);
    min[axis] = c - h + d[axis];
    max[axis] = c + h + d[axis];
  }
}

// A head beyond the visibility array counts as hidden, and only the value exactly 1 counts as
// visible.
bool gl_room_visible(const ClusterVisibility& visibility, std::uint32_t head) {
  return head < visibility.cluster_visible.size() && visibility.cluster_visible[head] == 1;
}

// Bit 0 of k picks x, bit 1 picks y and bit 2 picks z from max, otherwise from min: for example, k
// = 5 is (max x, min y, max z).
bool gl_box_visible(ClusterVisibility& visibility, const Vec3& min, const Vec3& max) {
  Vec3 corners[8];
  for (int k = 0; k < 8; ++k) {
    corners[k] = Vec3{(k & 1) != 0 ? max[0] : min[0], (k & 2) != 0 ? max[1] : min[1], (k & 4) != 0 ? max[2] : min[2]};
  }
  return box_touches_visible_leaf(visibility, corners);
}

void gl_draw_piece_run(const GlMapData& map, const GlPieceRun& run) {
  // The loop stops at the end of the run or at the end of pieces, whichever comes first.
  for (std::uint32_t p = run.first_piece; p < run.first_piece + run.piece_count && p < map.pieces.size(); ++p) {
    const GlDrawPiece& piece = map.pieces[p];
    // The byte offset is first_index*2 because the indices are 16-bit, and first_vertex is added
    // to every index as the base vertex.
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(piece.index_count), GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(std::size_t{piece.first_index} * 2),
                             static_cast<GLint>(piece.first_vertex));
  }
}

SceneIndexList gl_whole_uploaded_triangles(std::span<const std::uint16_t> indices, std::size_t index_capacity,
                                           std::size_t uploaded_vertices) {
  // For example, 9 indices with a capacity of 7 gives count 7; triangles at 0 and 3 are tested and
  // the partial seventh index is dropped.
  const std::size_t count = std::min(indices.size(), index_capacity);
  SceneIndexList kept;
  kept.reserve(count - count % 3);
  for (std::size_t i = 0; i + 3 <= count; i += 3) {
    // A triangle is kept only if all three of its vertices were uploaded; kept triangles stay in
    // their original order.
    if (indices[i] < uploaded_vertices && indices[i + 1] < uploaded_vertices && indices[i + 2] < uploaded_vertices) {
      kept.insert(kept.end(), indices.begin() + static_cast<std::ptrdiff_t>(i),
                  indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
  }
  return kept;
}

void gl_upload_stream_mesh(GlStreamMesh& mesh) {
  // Zeroed first so that any early return leaves nothing to draw.
  mesh.uploaded_index_count = 0;
  const std::size_t vertices = std::min<std::size_t>(mesh.vertices.size(), mesh.vertex_capacity);
  mesh.vertex_buffer.bind();
  if (vertices > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices * sizeof(SceneVertex)), mesh.vertices.data());
  }
  const SceneIndexList kept = gl_whole_uploaded_triangles(mesh.indices, mesh.index_capacity, vertices);
  // When no triangles remain, the index buffer is left untouched and the count stays 0.
  if (kept.empty()) return;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.index_buffer.name);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(kept.size() * 2), kept.data());
  mesh.uploaded_index_count = static_cast<std::uint32_t>(kept.size());
}

// Draws through whatever VAO and index buffer are bound, so callers bind the mesh with bind_stream
// first.
void gl_draw_stream_mesh(const GlStreamMesh& mesh) {
  if (mesh.uploaded_index_count == 0) return;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.uploaded_index_count), GL_UNSIGNED_SHORT, nullptr);
}

void gl_set_matrix(const GlProgram& program, const char* name, const GlMatrix& matrix) {
  // GL_TRUE makes GL transpose on upload, so GlMatrix data is read row by row.
  glUniformMatrix4fv(gl_uniform_location(program, name), 1, GL_TRUE, matrix.data());
}

void gl_set_vec3(const GlProgram& program, const char* name, const std::array<float, 3>& value) {
  glUniform3f(gl_uniform_location(program, name), value[0], value[1], value[2]);
}

void gl_draw_debug_points(std::span<const DebugPoint> points, GlWorldRenderer& renderer, const GlMatrix& matrix) {
  // Every point is drawn green at size 8, and the size is reset to 1 afterwards.
  glPointSize(8);
  draw_lines_buffer(renderer, matrix, GL_POINTS, points.size(), [&](std::span<LineVertex> out) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = line_vertex(points[i].position, DebugColour{0, 255, 0});
  });
  glPointSize(1);
}

void gl_draw_debug_triangles(std::span<const DebugTriangle> triangles, GlWorldRenderer& renderer,
                             const GlMatrix& matrix) {
  // Whole triangles only.
  const std::size_t count = std::min<std::size_t>(3 * triangles.size(), kLinesBufferVertices / 3 * 3);
  // The cap is rounded down to a multiple of 3 so that draw_lines_buffer's own cap never cuts a
  // triangle; vertex i takes corner i%3 of triangle i/3.
  draw_lines_buffer(renderer, matrix, GL_TRIANGLES, count, [&](std::span<LineVertex> out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = line_vertex(triangles[i / 3].corners[i % 3], triangles[i / 3].colour);
    }
  });
}

void gl_draw_debug_lines(std::span<const DebugLine> lines, GlWorldRenderer& renderer, const GlMatrix& matrix) {
  // Each line gives two vertices: even i takes from and odd i takes to of line i/2.
  draw_lines_buffer(renderer, matrix, GL_LINES, 2 * lines.size(), [&](std::span<LineVertex> out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      const DebugLine& line = lines[i / 2];
      out[i] = line_vertex(i % 2 == 0 ? line.from : line.to, line.colour);
    }
  });
}

void gl_draw_world_passes(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                          FrameStatistics& statistics) {
  // Without map data nothing is drawn, and the stream meshes and statistics are left as they were.
  if (!renderer.map_data) return;
  // Settings are copied once, so every pass of this view sees the same values.
  const Settings settings = *renderer.settings->borrow();
  GlMapData& map = *renderer.map_data;
  collect_breakable(renderer, frame, pass, statistics);
  build_decals(renderer, frame, pass, settings, statistics);
  draw_world(renderer, frame, pass, settings, statistics);
  if (settings.r_caustics_enabled) draw_caustics(renderer, frame, pass, statistics);
  draw_decals(renderer, pass);
  if (settings.r_dynamic_lights_enabled) gl_draw_world_light_pass(renderer, frame, pass, statistics);
  gl_model_pass(renderer, frame, pass, statistics);
  // A frame given up is not shown: the passes after it would only hold the quit up.
  if (statistics.given_up) {
    // Unbinds the VAO on this early exit as well as at the normal end.
    glBindVertexArray(0);
    return;
  }
  draw_debug(renderer, frame, pass, settings);
  // With fog off the boxes keep their previous contents, but fog_view is then false, so they are
  // neither drawn nor cause a depth copy.
  if (pass.fog_enabled) collect_fog_volumes(renderer, pass, statistics);
  const bool fog_view = pass.fog_enabled && pass.matrices.inverse_projection_valid;
  // Depth is copied once, and only when at least one fog pass will sample it; the sky is drawn
  // later, so its depth is not in the copy.
  if (fog_view && (map.fog_enabled || !renderer.fog_volume_boxes.empty())) copy_depth(renderer, pass);
  if (fog_view && map.fog_enabled) draw_distance_fog(renderer, pass);
  draw_sky(renderer, frame, pass);
  if (fog_view && !renderer.fog_volume_boxes.empty()) draw_fog_volumes(renderer, pass);
  gl_translucent_pass(renderer, frame, pass, statistics);
  if (pass.draw_view_models) gl_view_model_pass(renderer, frame, pass, statistics);
  // Unbinding prevents later GL calls from changing the map or stream VAOs.
  glBindVertexArray(0);
}

}  // namespace vb
