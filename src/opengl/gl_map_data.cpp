#include "opengl/gl_map_data.h"

#include <string>

#include "common/number_format.h"
#include "level/map_file_loaders.h"
#include "opengl/gl_map_textures.h"
#include "opengl/gl_world_renderer.h"
#include "scene/rain_snow.h"
#include "scene/sky_decoration.h"

namespace vb {
namespace {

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

GlSkyMesh upload_sky_dome(const MapRecord& record) {
  const ColourBytes black{0, 0, 0};
  const bool coloured = record.sky_model != 0;
  const GlSkyDomeGeometry dome =
      build_sky_dome_geometry(coloured ? record.sky_colours[0] : black, coloured ? record.sky_colours[1] : black);
  GlSkyMesh mesh = upload_mesh(dome.vertices, dome.indices);
  set_gl_vertex_attribute(0, 3, GL_FLOAT, false, sizeof(GlSkyDomeVertex), 0);
  set_gl_vertex_attribute(1, 3, GL_UNSIGNED_BYTE, true, sizeof(GlSkyDomeVertex), offsetof(GlSkyDomeVertex, red));
  glBindVertexArray(0);
  return mesh;
}

GlSkyMesh upload_sky_decoration(const MapRecord& record, std::span<const BillboardDescription> billboards) {
  const SkyDecorationMesh decoration = build_sky_decoration_mesh(record, billboards);
  GlSkyMesh mesh = upload_mesh(decoration.vertices, decoration.indices);
  set_gl_vertex_attribute(0, 3, GL_FLOAT, false, sizeof(SceneVertex), offsetof(SceneVertex, x));
  set_gl_vertex_attribute(1, 3, GL_FLOAT, false, sizeof(SceneVertex), offsetof(SceneVertex, u));
  glBindVertexArray(0);
  return mesh;
}

void delete_mesh(GlSkyMesh& mesh) {
  delete_gl_vertex_array(mesh.vao);
  delete_gl_buffer(mesh.vertex_buffer);
  delete_gl_buffer(mesh.index_buffer);
  mesh.index_count = 0;
}

// A light grid with a record for every map object.
std::shared_ptr<const ZmapLem> complete_light_grid(std::shared_ptr<const ZmapLem> grid, std::size_t objects) {
  if (grid != nullptr && grid->records.size() >= objects) return grid;
  auto padded = std::make_shared<ZmapLem>();
  if (grid != nullptr) padded->records = grid->records;
  padded->records.resize(objects, RecordBytes<256>{});
  return padded;
}

}  // namespace

std::optional<GlMapData> load_gl_map_data(const GlMapLoadInputs& in, std::uint32_t map_number) {
  if (map_number == 0) {
    console_log_line(in.log, "Can't load map 0!");
    return std::nullopt;
  }
  const MapRecord* record = find_map(in.map_list, map_number);
  if (record == nullptr) {
    std::string line = "Map with index ";
    append_u32_text(line, map_number);
    line += " not found!";
    console_log_line(in.log, std::move(line));
    return std::nullopt;
  }
  const MaterialBlock* texture_set = in.material_table.find_block(static_cast<std::uint32_t>(record->material_block));
  if (texture_set == nullptr) {
    std::string line = "Map with index ";
    append_u32_text(line, map_number);
    line += " names a texture set that does not exist!";
    console_log_line(in.log, std::move(line));
    return std::nullopt;
  }
  GameDataLoader& loader = in.loader;
  const std::shared_ptr<const MaterialProperties> materials = load_material_properties(loader);
  GlMapData data;
  data.zmap_ant = load_map_ant(loader, map_number);
  data.zvox_ant = load_map_vox(loader, map_number);
  data.zmap_lam = load_map_lam(loader, map_number);
  std::shared_ptr<const ZmapLem> grid = load_map_lem(loader, map_number);
  data.object_tree = get_map_object_tree(loader, map_number);
  data.triangle_tree = get_map_polygon_tree(loader, map_number);
  if (materials == nullptr || data.zmap_ant == nullptr || data.zvox_ant == nullptr || data.zmap_lam == nullptr ||
      data.object_tree == nullptr || data.triangle_tree == nullptr) {
    return std::nullopt;
  }
  std::uint32_t cut = 0;
  data.map_objects = cut_map_object_ranges(data.zvox_ant->objects, data.zmap_ant->polygons.size(), cut);
  if (cut != 0) {
    std::string line = "Map ";
    append_u32_text(line, map_number);
    line += ": ";
    append_u32_text(line, cut);
    line += " map object ranges cut to the lists.";
    console_log_line(in.log, std::move(line));
  }
  data.zmap_lem = complete_light_grid(std::move(grid), data.map_objects.size());
  data.flagged_surfaces = mark_kruchosc_textures(texture_set->texture_sets, *materials);
  data.level_lights = extract_level_lights(*data.zvox_ant, in.game_params);

  GlMapGeometrySources sources;
  sources.map_objects = data.map_objects;
  sources.polygons = data.zmap_ant->polygons;
  sources.zmap_lam = data.zmap_lam.get();
  sources.grids = data.zmap_lem->records;
  sources.level_lights = data.level_lights;
  sources.object_tree = data.object_tree.get();
  sources.flagged_surfaces = &data.flagged_surfaces;
  sources.layers = texture_set_numbers(*texture_set);
  GlMapGeometry geometry = build_gl_map_geometry(sources);

  glGenVertexArrays(1, &data.vao);
  glBindVertexArray(data.vao);
  const auto vertex_bytes = static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(SceneVertex));
  const auto index_bytes = static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint16_t));
  data.vertex_buffer = create_gl_buffer(GL_ARRAY_BUFFER, vertex_bytes, GL_STATIC_DRAW);
  if (vertex_bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, vertex_bytes, geometry.vertices.data());
  data.index_buffer = create_gl_buffer(GL_ELEMENT_ARRAY_BUFFER, index_bytes, GL_STATIC_DRAW);
  if (index_bytes > 0) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, index_bytes, geometry.indices.data());
  describe_scene_vertex_attributes();
  glBindVertexArray(0);
  data.pieces = std::move(geometry.pieces);
  data.submodel_ranges = std::move(geometry.submodel_ranges);
  data.animated_4 = geometry.animated_4;
  data.animated_8 = geometry.animated_8;

  data.room_cluster_bsp = std::make_shared<const RoomClusterBsp>(build_room_cluster_bsp(data.map_objects));
  if (record->precipitation == 1 || record->precipitation == 2) {
    data.rain_snow_tree = build_rain_snow_tree(data.zmap_lam->surface_points);
  }
  data.flagged_surface_sides = mark_slad_wodny_textures(texture_set->texture_sets, *materials);
  if (record->precipitation == 2) {
    data.light_tree = build_rain_impact_tree(data.zmap_lam->surface_points, data.zmap_ant->polygons,
                                             data.flagged_surface_sides.words);
  }
  data.texture_array =
      upload_gl_texture_array(*loader.filesystem, in.log, *texture_set, in.settings, in.anisotropy_supported);
  data.sky_layer = sources.layers.sky;
  data.sky_dome = upload_sky_dome(*record);
  data.sky_decoration = upload_sky_decoration(*record, in.billboards);
  data.two_layer_sky = record->sky_model == 3;
  data.fog_enabled = record->linear_fog_allowed;
  // Stored blue, green, red.
  for (std::size_t c = 0; c < 3; ++c) data.fog_color[c] = static_cast<float>(record->air_fog_colour[2 - c]) / 255.0f;
  data.cluster_visibility[0] = init_cluster_visibility(data.room_cluster_bsp);
  data.cluster_visibility[1] = init_cluster_visibility(data.room_cluster_bsp);
  return data;
}

void release_gl_map_resources(GlMapData& data) {
  delete_gl_vertex_array(data.vao);
  delete_gl_buffer(data.vertex_buffer);
  delete_gl_buffer(data.index_buffer);
  delete_gl_texture(data.texture_array);
  delete_mesh(data.sky_dome);
  delete_mesh(data.sky_decoration);
  data = GlMapData{};
}

}  // namespace vb
