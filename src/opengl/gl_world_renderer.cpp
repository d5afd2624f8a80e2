/*
 * Sets up the GL side of the world renderer. It shares one vertex layout between four
 * fixed-capacity streaming meshes and creates the white, depth and caustics textures. It builds
 * the world programs and loads the game records the frames read. Drawing and map loading go to
 * gl_world_draw and gl_world_load_map. The destructor frees the GL objects the constructor made,
 * plus the map resources and cached models loaded later.
 */
#include "opengl/gl_world_renderer.h"

#include <array>

#include "scene/caustics_texture.h"

namespace vb {
namespace {

// An 8 x 8 RGBA texture of 255 bytes, 256 bytes in all, that stands in where a surface needs an
// untextured white sample.
constexpr std::uint32_t kWhiteTextureSide = 8;

// Converting to GLsizeiptr before multiplying keeps the buffer size from overflowing 32 bits. The
// vertex array is only generated here; the constructor binds it and describes its attributes.
GlStreamMesh create_stream_mesh(std::uint32_t vertex_capacity, std::uint32_t index_capacity) {
  GlStreamMesh mesh;
  mesh.vertex_capacity = vertex_capacity;
  mesh.index_capacity = index_capacity;
  mesh.vertex_buffer =
      create_gl_buffer(GL_ARRAY_BUFFER, GLsizeiptr{vertex_capacity} * sizeof(SceneVertex), GL_DYNAMIC_DRAW);
  mesh.index_buffer =
      create_gl_buffer(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr{index_capacity} * sizeof(std::uint16_t), GL_DYNAMIC_DRAW);
  glGenVertexArrays(1, &mesh.vao);
  return mesh;
}

// Empties the CPU lists as well as freeing the GL objects, so the mesh holds no stale geometry
// afterwards.
void delete_stream_mesh(GlStreamMesh& mesh) {
  mesh.vertices = {};
  mesh.indices = {};
  delete_gl_buffer(mesh.vertex_buffer);
  delete_gl_buffer(mesh.index_buffer);
  delete_gl_vertex_array(mesh.vao);
}

}  // namespace

// The normalised byte attributes reach the shaders as 0..1. Attribute 3 feeds v_fog_params of the
// world fog program.
void describe_scene_vertex_attributes() {
  constexpr GLsizei kStride = sizeof(SceneVertex);
  set_gl_vertex_attribute(0, 3, GL_FLOAT, false, kStride, offsetof(SceneVertex, x));
  set_gl_vertex_attribute(1, 3, GL_FLOAT, false, kStride, offsetof(SceneVertex, u));
  set_gl_vertex_attribute(2, 4, GL_UNSIGNED_BYTE, true, kStride, offsetof(SceneVertex, light_red));
  set_gl_vertex_attribute(3, 4, GL_UNSIGNED_BYTE, true, kStride, offsetof(SceneVertex, fog_density));
}

GlWorldRenderer::GlWorldRenderer(std::shared_ptr<SharedSettings> settings_in,
                                 std::shared_ptr<GameDataLoader> game_data_in,
                                 std::shared_ptr<ConsoleLog> console_log_in, std::uint32_t anisotropy,
                                 PixelSize viewport)
    : viewport_size(viewport),
      settings(std::move(settings_in)),
      game_data(std::move(game_data_in)),
      console_log(std::move(console_log_in)),
      anisotropy_limit(anisotropy) {
  glGenVertexArrays(1, &lines_vao);
  billboards = *load_billboards(*game_data);
  game_params = load_game_params(*game_data);
  map_list = load_map_list(*game_data);
  material_table = load_material_table(*game_data);
  programs = build_gl_world_programs();

  white_texture = create_gl_texture(GL_TEXTURE_2D);
  // glTexImage2D and the filter calls act on the bound texture of their target, so each follows
  // its create call.
  const std::vector<std::uint8_t> white(4 * kWhiteTextureSide * kWhiteTextureSide, 255);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWhiteTextureSide, kWhiteTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               white.data());
  set_gl_texture_filters(GL_TEXTURE_2D, GL_NEAREST);
  depth_texture = create_gl_texture(GL_TEXTURE_2D);
  set_gl_texture_filters(GL_TEXTURE_2D, GL_NEAREST);
  caustics_texture = create_gl_texture(GL_TEXTURE_3D);
  {
    std::vector<std::uint8_t> caustics(kCausticsTextureBytes);
    generate_caustics_texture(std::span<std::uint8_t, kCausticsTextureBytes>(caustics.data(), kCausticsTextureBytes));
    glTexImage3D(GL_TEXTURE_3D, 0, GL_R8, kCausticsSize, kCausticsSize, kCausticsFrames, 0, GL_RED, GL_UNSIGNED_BYTE,
                 caustics.data());
    set_gl_texture_filters(GL_TEXTURE_3D, GL_LINEAR);
  }

  // Each index capacity is 1.5 times the vertex capacity: six indices for every four vertices, as
  // two triangles per quad.
  mirror_mesh = create_stream_mesh(1024, 1536);
  breakable_mesh = create_stream_mesh(2048, 3072);
  translucent_mesh = create_stream_mesh(24000, 36000);
  decals_mesh = create_stream_mesh(4096, 6144);
  lines_buffer = create_gl_buffer(GL_ARRAY_BUFFER, kLinesBufferBytes, GL_DYNAMIC_DRAW);
  current_map_number = 0;

  for (GlStreamMesh* mesh : {&mirror_mesh, &breakable_mesh, &translucent_mesh, &decals_mesh}) {
    // The attribute pointers record whichever GL_ARRAY_BUFFER is bound when they are set. That is
    // why each mesh binds its own vertex buffer after its vertex array.
    glBindVertexArray(mesh->vao);
    mesh->vertex_buffer.bind();
    describe_scene_vertex_attributes();
  }
  glBindVertexArray(lines_vao);
  lines_buffer.bind();
  set_gl_vertex_attribute(0, 3, GL_FLOAT, false, sizeof(LineVertex), offsetof(LineVertex, x));
  // Only the three colour bytes are read; the pad byte completes the 16-byte LineVertex.
  // kLinesBufferBytes holds 4096 line vertices.
  set_gl_vertex_attribute(1, 3, GL_UNSIGNED_BYTE, true, sizeof(LineVertex), offsetof(LineVertex, red));
}

GlWorldRenderer::~GlWorldRenderer() {
  delete_gl_texture(white_texture);
  delete_gl_texture(depth_texture);
  delete_gl_texture(caustics_texture);
  delete_gl_vertex_array(lines_vao);
  delete_gl_world_programs(programs);
  for (GlStreamMesh* mesh : {&mirror_mesh, &breakable_mesh, &translucent_mesh, &decals_mesh}) delete_stream_mesh(*mesh);
  delete_gl_buffer(lines_buffer);
  // Map resources exist only after a successful load_map.
  if (map_data) release_gl_map_resources(*map_data);
  for (auto& [name, model] : model_cache) release_gl_model(model);
}

void GlWorldRenderer::load_map(std::shared_ptr<const MapDrawingData> map,
                               std::span<const LevelModelEntry> level_models) {
  // `map` may be null, which leaves the renderer with no map.
  gl_world_load_map(*this, map.get(), level_models);
}

FrameStatistics GlWorldRenderer::draw(const FrameDescription& frame) { return gl_world_draw(*this, frame); }

}  // namespace vb
