/*
 * Moves a prepared map into GlMapData and gives it its GPU copy. build_gl_map_geometry produces
 * one vertex list and one index list, and these are uploaded under a single vertex array. The
 * texture array, the sky dome, the sky decoration meshes, the fog colour and the two
 * cluster-visibility states are set up next. release_gl_map_resources deletes every GL object
 * created here and resets the record. Both functions need the GL context current.
 */
#include "opengl/gl_map_data.h"

#include <string>

#include "opengl/gl_map_textures.h"
#include "opengl/gl_world_renderer.h"

namespace vb {
namespace {

// Leaves the new vertex array bound so the caller can describe its attributes. The element buffer
// binding is stored in that vertex array, which is why it is bound only after glBindVertexArray.
// Empty lists create buffers but skip the data copy.
template <class Vertex>
GlSkyMesh upload_mesh(const std::vector<Vertex>& vertices, const std::vector<std::uint16_t>& indices) {
  GlSkyMesh mesh;
  glGenVertexArrays(1, &mesh.vao);
  glBindVertexArray(mesh.vao);
  const auto vertex_bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex));
  const auto index_bytes = static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t));
  mesh.vertex_buffer = create_gl_buffer(GL_ARRAY_BUFFER, vertex_bytes, GL_STATIC_DRAW);
  if (vertex_bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, vertex_bytes, vertices.data());
  mesh.index_buffer = create_gl_buffer(GL_ELEMENT_ARRAY_BUFFER, index_bytes, GL_STATIC_DRAW);
  if (index_bytes > 0) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, index_bytes, indices.data());
  mesh.index_count = static_cast<std::uint32_t>(indices.size());
  return mesh;
}

// A sky_model of 0 gives an all-black dome. Otherwise colour 0 reaches the top pole and colour 1
// the bottom pole.
GlSkyMesh upload_sky_dome(const MapRecord& record) {
  const ColourBytes black{0, 0, 0};
  const bool coloured = record.sky_model != 0;
  const GlSkyDomeGeometry dome =
      build_sky_dome_geometry(coloured ? record.sky_colours[0] : black, coloured ? record.sky_colours[1] : black);
  GlSkyMesh mesh = upload_mesh(dome.vertices, dome.indices);
  set_gl_vertex_attribute(0, 3, GL_FLOAT, false, sizeof(GlSkyDomeVertex), 0);
  // Three normalized bytes arrive in the shader as 0..1, so a byte of 255 reads as 1.0.
  set_gl_vertex_attribute(1, 3, GL_UNSIGNED_BYTE, true, sizeof(GlSkyDomeVertex), offsetof(GlSkyDomeVertex, red));
  glBindVertexArray(0);
  return mesh;
}

// Reads three floats from x and three from u of each SceneVertex.
GlSkyMesh upload_sky_decoration(const SkyDecorationMesh& decoration) {
  GlSkyMesh mesh = upload_mesh(decoration.vertices, decoration.indices);
  set_gl_vertex_attribute(0, 3, GL_FLOAT, false, sizeof(SceneVertex), offsetof(SceneVertex, x));
  set_gl_vertex_attribute(1, 3, GL_FLOAT, false, sizeof(SceneVertex), offsetof(SceneVertex, u));
  glBindVertexArray(0);
  return mesh;
}

// Zeroes index_count so a released mesh draws nothing.
void delete_mesh(GlSkyMesh& mesh) {
  delete_gl_vertex_array(mesh.vao);
  delete_gl_buffer(mesh.vertex_buffer);
  delete_gl_buffer(mesh.index_buffer);
  mesh.index_count = 0;
}

}  // namespace

// Slices the prepared data into the base part of `data`. From here on every reference reads from
// `data` itself.
GlMapData upload_gl_map_data(const GlMapUploadInputs& in, MapDrawingData prepared) {
  GlMapData data;
  static_cast<MapDrawingData&>(data) = std::move(prepared);
  const MapRecord& record = data.record;

  // The sources are views into members of `data`, so geometry must be built while `data` is still
  // in this function.
  GlMapGeometrySources sources;
  sources.map_objects = data.map_objects;
  sources.polygons = data.map_polygons->polygons;
  sources.lit_meshes = data.lit_meshes.get();
  sources.grids = data.light_grid->records;
  sources.level_lights = data.level_lights;
  sources.object_tree = data.object_tree.get();
  sources.detail_textures = &data.detail_textures;
  sources.layers = data.texture_numbers;
  GlMapGeometry geometry = build_gl_map_geometry(sources);

  glGenVertexArrays(1, &data.vao);
  glBindVertexArray(data.vao);
  const auto vertex_bytes = static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(SceneVertex));
  const auto index_bytes = static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint16_t));
  data.vertex_buffer = create_gl_buffer(GL_ARRAY_BUFFER, vertex_bytes, GL_STATIC_DRAW);
  if (vertex_bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, vertex_bytes, geometry.vertices.data());
  data.index_buffer = create_gl_buffer(GL_ELEMENT_ARRAY_BUFFER, index_bytes, GL_STATIC_DRAW);
  if (index_bytes > 0) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, index_bytes, geometry.indices.data());
  // Runs while the vertex array and both buffers are bound, so the layout is recorded against
  // them.
  describe_scene_vertex_attributes();
  glBindVertexArray(0);
  data.pieces = std::move(geometry.pieces);
  data.submodel_ranges = std::move(geometry.submodel_ranges);
  data.animated_4 = geometry.animated_4;
  data.animated_8 = geometry.animated_8;

  data.texture_array = upload_gl_texture_array(in.files, in.log, data.texture_set, in.settings, in.anisotropy_limit);
  data.sky_layer = data.texture_numbers.sky;
  data.sky_dome = upload_sky_dome(record);
  data.sky_decoration_buffers = upload_sky_decoration(data.sky_decoration);
  // Only sky_model 3 draws the two-layer sky.
  data.two_layer_sky = record.sky_model == 3;
  data.fog_enabled = record.linear_fog_allowed;
  // Stored blue, green, red.
  for (std::size_t c = 0; c < 3; ++c) data.fog_color[c] = static_cast<float>(record.air_fog_colour[2 - c]) / 255.0f;
  // The main view and the mirror view each start from their own copy of the same initial state.
  data.cluster_visibility[0] = init_cluster_visibility(data.room_cluster_bsp);
  data.cluster_visibility[1] = init_cluster_visibility(data.room_cluster_bsp);
  return data;
}

// Resetting to a default GlMapData after the deletes zeroes every handle and drops the shared
// records.
void release_gl_map_resources(GlMapData& data) {
  delete_gl_vertex_array(data.vao);
  delete_gl_buffer(data.vertex_buffer);
  delete_gl_buffer(data.index_buffer);
  delete_gl_texture(data.texture_array);
  delete_mesh(data.sky_dome);
  delete_mesh(data.sky_decoration_buffers);
  data = GlMapData{};
}

}  // namespace vb
