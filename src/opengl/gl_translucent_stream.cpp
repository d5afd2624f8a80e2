/*
 * Gathers a view's translucent geometry into one stream mesh, fogs and sorts it, and draws it.
 * gl_translucent_pass copies the map, frame and settings data into a TranslucentSources.
 * collect_translucent_geometry then appends precipitation, sprites, room panes and animated
 * polygons, map tubes, surface debris, water circles and particles in that order.
 * gl_draw_translucent_stream writes per-vertex fog bytes, sorts the triangles and uploads the
 * stream through for_each_stream_batch in as many draws as the GPU buffers need. The mesh is
 * emptied before collection and again after drawing, while the renderer's sort and batch scratch
 * are reused from pass to pass.
 */
#include "opengl/gl_translucent_stream.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "level/ray_queries.h"
#include "opengl/gl_map_data.h"
#include "opengl/gl_state.h"
#include "scene/map_rooms.h"
#include "scene/map_tube.h"
#include "scene/particle_quads.h"
#include "scene/rain_snow.h"
#include "scene/special_polygons.h"
#include "scene/sprite_list.h"
#include "scene/surface_debris.h"
#include "scene/water_circles.h"

namespace vb {
namespace {

// This sentinel marks a miss: near stays above any segment length, so a ray that misses the shape
// adds no fog.
constexpr float kNoHitNear = 100000000.0f;
constexpr float kBoxFogScale = 0.5f;
constexpr float kEllipsoidFogScale = 0.3f;

// The value is clamped before conversion so the byte never wraps; for example, 300 gives 255 and
// -4 gives 0.
std::uint8_t clamped_fog_byte(float value) {
  return static_cast<std::uint8_t>(saturating_f32_to_i32(std::clamp(value, 0.0f, 255.0f)));
}

float length_of(const Vec3& v) { return f32_sqrt(vector_math::dot(v, v)); }

// A precipitation_kind of 1 emits snow quads and 2 emits rain streaks. Any other kind, or a
// missing or empty tree, adds nothing.
void collect_precipitation(const TranslucentSources& s, SceneVertexList& vertices, SceneIndexList& indices) {
  if (!s.rain_snow_enabled || s.rain_snow_tree == nullptr || s.rain_snow_tree->nodes.empty()) return;
  if (s.precipitation_kind == 1) {
    emit_snow_quads(*s.rain_snow_tree, 0, precipitation_query_box(s.camera), snow_parameters(s.camera, s.time), vertices,
                    indices);
  } else if (s.precipitation_kind == 2) {
    emit_rain_streaks(*s.rain_snow_tree, s.billboards, s.camera, vertices, indices, s.time);
  }
}

std::uint32_t collect_sprites(const TranslucentSources& s, SceneVertexList& vertices, SceneIndexList& indices) {
  if (s.clip_planes == nullptr) return 0;
  // The first five clip planes are copied into the sprite builder's own plane type.
  std::array<SpriteViewPlane, 5> planes{};
  for (std::size_t i = 0; i < planes.size(); ++i) {
    const GlPlane& plane = (*s.clip_planes)[i];
    planes[i] = SpriteViewPlane{plane.normal[0], plane.normal[1], plane.normal[2], plane.d};
  }
  // Without a visibility search nothing bounds the sprites but the planes.
  const Box3 everywhere = box_around(Vec3{}, 1.0e30f);
  const Box3& bounds = s.visibility != nullptr ? s.visibility->visible_bounds : everywhere;
  // The returned count is what the caller adds to visible_billboards.
  return build_sprite_list(s.sprites, s.billboards, s.camera, planes, s.field_of_view, bounds, vertices, indices);
}

void collect_room_objects(const TranslucentSources& s, SceneVertexList& vertices, SceneIndexList& indices) {
  const MaterialBlock& texture_set = *s.texture_set;
  // Each visible submodel adds its pane polygons and its animated polygons when flagged. An index
  // past submodel_ranges has no flags, so both kinds are tried.
  for (const std::uint32_t index : s.visible_submodels) {
    if (index >= s.map_objects.size()) continue;
    const MapObject& object = s.map_objects[index];
    const bool flagged = index < s.submodel_ranges.size();
    if (!flagged || s.submodel_ranges[index].has_billboards) {
      append_pane_polygons(object, s.polygons, s.hidden_objects, s.meshes, texture_set, vertices, indices);
    }
    if (!flagged || s.submodel_ranges[index].has_animated) {
      append_animated_polygons(object, s.polygons, s.meshes, texture_set, s.time, vertices, indices);
    }
  }
  for (const MapObjectOffset& offset : s.object_offsets) {
    // Offset objects are drawn again at a displacement. Only the vertices appended by this call
    // are moved; they are found from the size recorded before the call.
    if (offset.map_box >= s.map_objects.size()) continue;
    const std::size_t first = vertices.size();
    append_pane_polygons(s.map_objects[offset.map_box], s.polygons, s.hidden_objects, s.meshes, texture_set, vertices,
                         indices);
    for (std::size_t i = first; i < vertices.size(); ++i) {
      vertices[i].x += offset.displacement[0];
      vertices[i].y += offset.displacement[1];
      vertices[i].z += offset.displacement[2];
    }
  }
}

void collect_grid_quads(const TranslucentSources& s, SceneVertexList& vertices, SceneIndexList& indices) {
  // Each record is decoded as a tube, and a state of zero or less skips it. When a visibility
  // search exists, the tube's box must also touch a visible leaf.
  for (const RecordBytes<128>& record : s.grid_records) {
    const MapTube tube = decode_map_tube(record);
    if (tube.state <= 0) continue;
    if (s.visibility != nullptr) {
      Vec3 corners[8];
      for (int k = 0; k < 8; ++k) {
        for (int axis = 0; axis < 3; ++axis) {
          const float centre = static_cast<float>(tube.centre[axis]);
          const float half = static_cast<float>(tube.half_size[axis]);
          // Bit number axis of k chooses the max or min side on that axis, so k from 0 to 7 covers
          // every corner. For example, k = 5 (binary 101) takes max x, min y and max z.
          corners[k][axis] = (k >> axis & 1) != 0 ? centre + half : centre - half;
        }
      }
      if (!box_touches_visible_leaf(*s.visibility, corners)) continue;
    }
    append_map_tube(tube, vertices, indices);
  }
}

}  // namespace

// Squaring five times raises f to the 32nd power, so fog stays thin until close to the reach and
// then rises steeply. At distance 0 the byte is 0; at 90% of the reach f is 0.1 to the 32nd,
// practically 0, so the fog is near full.
std::uint8_t distance_fog_byte(float distance) {
  float f = 1.0f - distance / kTranslucentFogReach;
  for (int i = 0; i < 5; ++i) f *= f;
  return clamped_fog_byte(255.0f * (1.0f - f));
}

// Camera and vertex are mapped into the box's unit space, where the box spans -1..1 on every axis.
// The function then measures how much of the camera-to-vertex segment lies inside the fog shape,
// in unit-space length.
float local_fog_density(const Box3& box, const Vec3& camera, const Vec3& position) {
  const Vec3 c = box_centre(box);
  const Vec3 size{box.max_x - box.min_x, box.max_y - box.min_y, box.max_z - box.min_z};
  const Vec3 h = vector_math::scale(size, 0.5f);
  Vec3 e{};
  Vec3 q{};
  for (int axis = 0; axis < 3; ++axis) {
    e[axis] = (camera[axis] - c[axis]) / h[axis];
    q[axis] = (position[axis] - c[axis]) / h[axis];
  }
  const Vec3 ray = vector_math::sub(q, e);
  const float length = length_of(ray);
  // When camera and vertex map to the same unit-space point, the segment has no direction and no
  // fog is added.
  if (!(length != 0)) return 0;
  const Vec3 u = vector_math::divide(ray, length);

  float near = kNoHitNear;
  float far = -kNoHitNear;
  float scale = 0;
  // A box at least twice as wide in both x and y as it is tall in z is treated as a slab and
  // clipped by the unit cube; otherwise the fog shape is the unit sphere. For example, a 10x10x4
  // box counts as a slab, but a 10x10x6 box counts as a sphere.
  if (std::min(size[0], size[1]) > 2.0f * size[2]) {
    const RayBoxHit hit = ray_box_intersect(e, u, Box3{-1, -1, -1, 1, 1, 1});
    if (hit.hit) {
      near = hit.entry;
      far = hit.exit;
    }
    // Slab fog adds a flat 0.5 per unit of length inside the shape. Sphere fog is instead scaled
    // by the chord length, so rays through the middle thicken it.
    scale = kBoxFogScale;
  } else {
    // This is a ray-sphere test. t is the distance along u to the point nearest the centre and p
    // is the centre's distance from the ray. d = 1 - p*p is the squared half-chord, which is
    // negative when the ray misses.
    const Vec3 to_centre = vector_math::negate(e);
    const float t = vector_math::dot(u, to_centre);
    const float p = length_of(vector_math::cross(u, to_centre));
    const float d = 1.0f - p * p;
    if (d >= 0) {
      const float root = f32_sqrt(d);
      near = t - root;
      far = t + root;
      scale = kEllipsoidFogScale * (far - near);
    }
  }
  // The inside span is clipped to the segment, which runs from the camera at 0 to the vertex at
  // length. For example, near -0.5, far 1.5 and length 1 give 1 - 0 = 1 unit inside.
  const float entered = std::max(near, 0.0f);
  const float left = std::max(std::min(far, length), entered);
  return left - entered > 0 ? (left - entered) * scale : 0.0f;
}

void apply_translucent_fog(std::span<SceneVertex> vertices, const Vec3& camera, bool distance_fog,
                           std::span<const FogVolumeBox> fog_boxes) {
  if (distance_fog) {
    for (SceneVertex& vertex : vertices) {
      const Vec3 d = vector_math::sub(camera, Vec3{vertex.x, vertex.y, vertex.z});
      vertex.fog_density = distance_fog_byte(length_of(d));
    }
  }
  if (fog_boxes.empty()) return;
  // Additive fog is reset only when fog boxes exist. Each box's density then adds into it, capped
  // at 255.
  for (SceneVertex& vertex : vertices) vertex.additive_fog_density = 0;
  for (const FogVolumeBox& corners : fog_boxes) {
    // The box's six values are passed in the order the Box3 constructor takes them.
    const Box3 box{corners[0], corners[1], corners[2], corners[3], corners[4], corners[5]};
    for (SceneVertex& vertex : vertices) {
      const float density = local_fog_density(box, camera, Vec3{vertex.x, vertex.y, vertex.z});
      if (density > 0) {
        vertex.additive_fog_density =
            clamped_fog_byte(static_cast<float>(vertex.additive_fog_density) + density * 255.0f);
      }
    }
  }
}

void collect_translucent_geometry(const TranslucentSources& s, SceneVertexList& vertices, SceneIndexList& indices,
                                  FrameStatistics& statistics) {
  collect_precipitation(s, vertices, indices);
  statistics.visible_billboards += collect_sprites(s, vertices, indices);
  // Room objects, map tubes and surface debris all need a texture set, so without one they are
  // skipped.
  if (s.texture_set != nullptr) {
    collect_room_objects(s, vertices, indices);
    collect_grid_quads(s, vertices, indices);
    if (s.object_tree != nullptr) {
      build_surface_debris(s.map_objects, s.polygons, *s.object_tree, s.meshes, *s.texture_set, s.surface_marks,
                           vertices, indices);
    }
  }
  if (s.water_circles_enabled && s.rain_impact_tree != nullptr && s.triangle_tree != nullptr) {
    build_water_circle_geometry(*s.rain_impact_tree, s.map_objects, s.polygons, s.meshes, s.time, *s.triangle_tree,
                                s.water_circle_textures, s.camera, vertices, indices);
  }
  append_sprite_quads(s.particles, vertices, indices);
}

void gl_draw_translucent_stream(GlStreamMesh& mesh, const GlProgram& world_fog, GlTexture texture_array,
                                const GlMatrix& view_projection, const Vec3& camera,
                                const TranslucentDrawSettings& settings, std::vector<TriangleSortKey>& sort_scratch,
                                StreamBatchScratch& batch_scratch, FrameStatistics& statistics) {
  if (settings.fog_enabled) {
    apply_translucent_fog(mesh.vertices, camera, settings.map_distance_fog && !mesh.vertices.empty(),
                          settings.fog_boxes);
  }
  // Sorting runs after fog so that the upload carries both the fog bytes and the final triangle
  // order; sort_scratch is reused between frames.
  sort_translucent_triangles(camera, mesh.vertices, mesh.indices, sort_scratch);

  glBindVertexArray(mesh.vao);
  mesh.index_buffer.bind();
  apply_gl_state(gl_state_depth_tested_premultiplied);
  glActiveTexture(GL_TEXTURE0);
  texture_array.bind();
  glUseProgram(world_fog.program);
  gl_set_matrix(world_fog, "vu_matrix", view_projection);
  gl_set_vec3(world_fog, "vu_light_scale", settings.light_scale);
  // The sampler reads texture unit 0, which was made active just above.
  glUniform1i(gl_uniform_location(world_fog, "fu_texture"), 0);
  gl_set_vec3(world_fog, "fu_fog_color", settings.lit_fog_colour);
  gl_set_vec3(world_fog, "fu_fog_color_additive", settings.unlit_fog_colour);
  // Back to front across the pieces too: a stream past the buffers is drawn in order, whole.
  for_each_stream_batch(mesh.vertices, mesh.indices, mesh.vertex_capacity, mesh.index_capacity, batch_scratch,
                        [&](std::span<const SceneVertex> vertices, std::span<const std::uint16_t> indices) {
                          // Each piece overwrites both buffers from offset 0, so pieces are
                          // uploaded and drawn one at a time. The element buffer written here is
                          // the index buffer bound while the vertex array was bound.
                          mesh.vertex_buffer.bind();
                          glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size_bytes()),
                                          vertices.data());
                          glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices.size_bytes()),
                                          indices.data());
                          glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                                         nullptr);
                        });

  // The triangle count is taken from the whole collected stream, not from the pieces handed to
  // draw.
  statistics.visible_semitransparent_triangles += static_cast<std::uint32_t>(mesh.indices.size() / 3);
  mesh.vertices.clear();
  mesh.indices.clear();
}

void visible_room_submodels(std::span<const MapObject> map_objects, const ClusterVisibility& visibility,
                            std::vector<std::uint32_t>& out) {
  out.clear();
  // for_each_map_room yields each room's [head, end) range of objects. Rooms that fail
  // gl_room_visible are skipped, and from a visible room only objects of room kind or kind 0 are
  // kept.
  for_each_map_room(map_objects, [&](std::uint32_t head, std::uint32_t end) {
    if (!gl_room_visible(visibility, head)) return;
    for (std::uint32_t m = head; m < end; ++m) {
      const std::uint8_t kind = map_objects[m].kind;
      if (kind == kMapObjectKindRoom || kind == 0) out.push_back(m);
    }
  });
}

void gl_translucent_pass(GlWorldRenderer& renderer, const FrameDescription& frame, const GlViewPass& pass,
                         FrameStatistics& statistics) {
  // Nothing is drawn when there is no map data or no visibility search for this view index.
  if (!renderer.map_data || pass.view_index >= renderer.map_data->cluster_visibility.size()) return;
  GlMapData& map = *renderer.map_data;
  ClusterVisibility& visibility = map.cluster_visibility[pass.view_index];
  const Vec3& camera_position = pass.camera_position;
  const ViewLightTransforms& light = pass.light;
  bool rain_snow_enabled = false;
  bool water_circles_enabled = false;
  {
    const auto settings = renderer.settings->borrow();
    rain_snow_enabled = settings->r_rain_snow_enabled;
    water_circles_enabled = settings->r_water_circle_decals_enabled;
  }

  TranslucentSources sources;
  sources.time = frame.time;
  sources.camera = camera_position;
  sources.field_of_view = frame.field_of_view;
  sources.clip_planes = &pass.clip_planes;
  sources.visibility = &visibility;
  sources.billboards = renderer.billboards;
  const MapRecord* record = nullptr;
  // An out-of-range map number leaves record null. The pass then gets no precipitation and no
  // texture set, which also drops room objects, tubes and debris.
  if (renderer.map_list && renderer.current_map_number < renderer.map_list->maps.size()) {
    record = &renderer.map_list->maps[renderer.current_map_number];
  }
  if (record != nullptr) {
    sources.rain_snow_enabled = rain_snow_enabled;
    // Clamping to 255 keeps a large precipitation value outside the kinds 1 and 2 instead of
    // letting it wrap into one of them.
    sources.precipitation_kind = static_cast<std::uint8_t>(std::min<std::uint32_t>(record->precipitation, 255));
    sources.rain_snow_tree = &map.rain_snow_tree;
    // A negative material block leaves the texture set unset.
    if (renderer.material_table && record->material_block >= 0) {
      sources.texture_set = renderer.material_table->find_block(static_cast<std::uint32_t>(record->material_block));
    }
  }
  std::vector<std::uint32_t> visible;
  visible_room_submodels(map.map_objects, visibility, visible);
  sources.visible_submodels = visible;
  sources.submodel_ranges = map.submodel_ranges;
  sources.map_objects = map.map_objects;
  if (map.map_polygons) {
    sources.polygons = map.map_polygons->polygons;
    sources.grid_records = map.map_polygons->grid_records;
  }
  if (map.lit_meshes) sources.meshes = object_mesh_table(*map.lit_meshes);
  sources.object_tree = map.object_tree.get();
  sources.hidden_objects = frame.hidden_objects;
  sources.object_offsets = frame.object_offsets;
  sources.surface_marks = frame.surface_marks;
  sources.water_circles_enabled = water_circles_enabled;
  sources.rain_impact_tree = &map.water_circle_tree;
  sources.triangle_tree = map.triangle_tree.get();
  sources.water_circle_textures = map.water_circle_textures.words;
  sources.sprites = frame.sprites;
  sources.particles = frame.particles;

  GlStreamMesh& mesh = renderer.translucent_mesh;
  mesh.vertices.clear();
  mesh.indices.clear();
  collect_translucent_geometry(sources, mesh.vertices, mesh.indices, statistics);

  TranslucentDrawSettings draw;
  draw.fog_enabled = pass.fog_enabled;
  draw.map_distance_fog = map.fog_enabled;
  draw.fog_boxes = renderer.fog_volume_boxes;
  // The unlit fog colour is the map's fog colour scaled per channel by the world light, and the
  // lit colour adds the light's offset. For example, fog 0.5, scale 2 and add 0.1 give unlit 1.0
  // and lit 1.1.
  draw.light_scale = light.world.scale;
  for (int c = 0; c < 3; ++c) {
    draw.unlit_fog_colour[c] = map.fog_color[c] * light.world.scale[c];
    draw.lit_fog_colour[c] = draw.unlit_fog_colour[c] + light.world.add[c];
  }
  gl_draw_translucent_stream(mesh, renderer.programs.world_fog, map.texture_array, pass.matrices.view_projection,
                             camera_position, draw, renderer.translucent_sort_scratch, renderer.translucent_batches,
                             statistics);
}

}  // namespace vb
