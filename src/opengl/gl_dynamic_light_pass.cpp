/*
 * Adds dynamic lights to a view by redrawing lit geometry once per light with additive blending,
 * an equal depth test and a scissor rectangle around the light. gl_light_rects computes one
 * rectangle per light, indexed like the lights, and an empty rectangle skips that light
 * everywhere. gl_draw_world_light_pass draws map rooms, animated runs and moving objects whose
 * boxes meet the light's cube, then hands the breakable and decal stream meshes to
 * gl_draw_dynamic_light_pass.
 */
#include "opengl/gl_dynamic_light_pass.h"

#include "common/f32_math.h"
#include "scene/map_rooms.h"

namespace vb {
namespace {

bool boxes_overlap(const Vec3& a_min, const Vec3& a_max, const Vec3& b_min, const Vec3& b_max) {
  for (int axis = 0; axis < 3; ++axis) {
    // Strict comparisons make boxes that only touch count as apart, and a NaN coordinate fails the
    // test.
    if (!(a_min[axis] < b_max[axis] && b_min[axis] < a_max[axis])) return false;
  }
  return true;
}

bool rect_empty(const LightScissorRect& rect) { return rect.width == 0 || rect.height == 0; }

void set_light_uniforms(const GlProgram& program, const Vec3& position, float power, const std::array<float, 3>& colour) {
  gl_set_vec3(program, "fu_light_position", position);
  glUniform1f(gl_uniform_location(program, "fu_light_power"), power);
  gl_set_vec3(program, "fu_light_color", colour);
}

}  // namespace

// Power 50 gives sqrt(100) = 10.
float gl_light_radius(const DynamicLight& light) { return f32_sqrt(2.0f * light.power); }

std::array<float, 3> gl_light_colour(const GameParams& params, const DynamicLight& light,
                                     const std::array<float, 3>& colour_scale) {
  // Masking with 31 keeps the index within 32 entries, so colour 37 uses entry 5; an entry {0,
  // 128, 255} with scale 1 gives red 1, green about 0.502, blue 0.
  const ColourBytes& entry = params.light_colours[light.colour & 31u];
  return {static_cast<float>(entry[2]) / 255.0f * colour_scale[0],
          static_cast<float>(entry[1]) / 255.0f * colour_scale[1],
          static_cast<float>(entry[0]) / 255.0f * colour_scale[2]};
}

GlState gl_light_state(const LightScissorRect& rect, bool mirrored) {
  GlState state = gl_cull_switched(gl_state_equal_additive, mirrored);
  state.scissor = true;
  state.scissor_rect = {rect.x, rect.y, rect.width, rect.height};
  return state;
}

std::vector<LightScissorRect> gl_light_rects(std::span<const DynamicLight> lights, const GlViewMatrices& matrices,
                                             PixelSize viewport) {
  std::vector<LightScissorRect> rects;
  rects.reserve(lights.size());
  for (const DynamicLight& light : lights) {
    rects.push_back(light_scissor_rect(matrices.view, matrices.projection, viewport.width, viewport.height,
                                       light.position, gl_light_radius(light)));
  }
  return rects;
}

void gl_draw_dynamic_light_pass(const GameParams& params, const GlStreamMesh& mesh, const GlProgram& program,
                                const GlTexture& texture, const GlMatrix& view_projection,
                                std::span<const DynamicLight> lights, std::span<const LightScissorRect> rects,
                                const std::array<float, 3>& colour_scale, bool mirrored) {
  // Returning before any binding leaves the GL state untouched when there is nothing to light.
  if (lights.empty() || mesh.uploaded_index_count == 0) return;
  glBindVertexArray(mesh.vao);
  // The index buffer is bound after the vertex array so the binding is recorded in that array.
  mesh.index_buffer.bind();
  glUseProgram(program.program);
  gl_set_matrix(program, "vu_matrix", view_projection);
  glActiveTexture(GL_TEXTURE0);
  texture.bind();
  glUniform1i(gl_uniform_location(program, "fu_texture"), 0);
  // Bounding by both spans draws only as many lights as there are rectangles when the counts
  // differ.
  for (std::size_t i = 0; i < lights.size() && i < rects.size(); ++i) {
    if (rect_empty(rects[i])) continue;
    apply_gl_state(gl_light_state(rects[i], mirrored));
    set_light_uniforms(program, lights[i].position, lights[i].power, gl_light_colour(params, lights[i], colour_scale));
    gl_draw_stream_mesh(mesh);
  }
}

void gl_draw_world_light_pass(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                              FrameStatistics& statistics) {
  GlMapData& map = *renderer.map_data;
  ClusterVisibility& visibility = map.cluster_visibility[pass.view_index];
  const std::span<const DynamicLight> lights = frame.dynamic_lights;
  const std::vector<LightScissorRect> rects = gl_light_rects(lights, pass.matrices, pass.viewport);
  const GlProgram& program = renderer.programs.dynamic_light;
  glUseProgram(program.program);
  glActiveTexture(GL_TEXTURE0);
  map.texture_array.bind();
  glUniform1i(gl_uniform_location(program, "fu_texture"), 0);
  // The animated runs are picked once per frame from its time and drawn whole for every light,
  // without a box test.
  const GlPieceRun& four = map.animated_4[gl_four_frame_range(frame.time)];
  const GlPieceRun& eight = map.animated_8[gl_eight_frame_range(frame.time)];
  for (std::size_t i = 0; i < lights.size(); ++i) {
    if (rect_empty(rects[i])) continue;
    const DynamicLight& light = lights[i];
    const float r = gl_light_radius(light);
    // The light's reach as a cube of side 2r around its position, tested against object boxes.
    const Vec3 light_min{light.position[0] - r, light.position[1] - r, light.position[2] - r};
    const Vec3 light_max{light.position[0] + r, light.position[1] + r, light.position[2] + r};
    apply_gl_state(gl_light_state(rects[i], pass.mirrored));
    // The vertex array, matrix and light uniforms are set again for each light because the
    // moving-object loop below leaves a translated matrix and a shifted light position.
    glBindVertexArray(map.vao);
    map.index_buffer.bind();
    gl_set_matrix(program, "vu_matrix", pass.matrices.view_projection);
    const std::array<float, 3> colour = gl_light_colour(*renderer.game_params, light, pass.light.world.scale);
    set_light_uniforms(program, light.position, light.power, colour);
    for_each_map_room(map.map_objects, [&](std::uint32_t head, std::uint32_t end) {
      Vec3 min, max;
      gl_map_object_box(map.map_objects[head], Vec3{}, min, max);
      // The room's head box is a first test; a room that misses the light or is not visible skips
      // all its objects.
      if (!boxes_overlap(min, max, light_min, light_max) || !gl_room_visible(visibility, head)) return;
      for (std::uint32_t m = head; m < end; ++m) {
        const MapObject& object = map.map_objects[m];
        // Within a room only objects of kind 0 or of the room kind are lit here.
        if (object.kind != 0 && object.kind != kMapObjectKindRoom) continue;
        gl_map_object_box(object, Vec3{}, min, max);
        if (boxes_overlap(min, max, light_min, light_max)) gl_draw_piece_run(map, map.submodel_ranges[m].run);
      }
    });
    gl_draw_piece_run(map, four);
    gl_draw_piece_run(map, eight);
    for (const MapObjectOffset& offset : frame.object_offsets) {
      // Offsets naming no map object are skipped rather than read out of range.
      if (offset.map_box >= map.map_objects.size()) continue;
      Vec3 min, max;
      gl_map_object_box(map.map_objects[offset.map_box], offset.displacement, min, max);
      if (!boxes_overlap(min, max, light_min, light_max) || !gl_box_visible(visibility, min, max)) continue;
      gl_set_matrix(program, "vu_matrix",
                    gl_multiply(gl_translation(offset.displacement), pass.matrices.view_projection));
      // The light is moved by minus the displacement so that, against the untranslated vertices,
      // it keeps its distance to the translated object.
      const Vec3 moved{light.position[0] - offset.displacement[0], light.position[1] - offset.displacement[1],
                       light.position[2] - offset.displacement[2]};
      gl_set_vec3(program, "fu_light_position", moved);
      gl_draw_piece_run(map, map.submodel_ranges[offset.map_box].run);
    }
    // Counted once per light with a non-empty rectangle in this view, whether or not any geometry
    // met it.
    ++statistics.visible_dynamic_lights;
  }
  for (const GlStreamMesh* mesh : {&renderer.breakable_mesh, &renderer.decals_mesh}) {
    // Meshes with no vertices or indices this frame are skipped.
    if (mesh->vertices.empty() || mesh->indices.empty()) continue;
    gl_draw_dynamic_light_pass(*renderer.game_params, *mesh, program, map.texture_array, pass.matrices.view_projection,
                               lights, rects, pass.light.world.scale, pass.mirrored);
  }
}

}  // namespace vb
