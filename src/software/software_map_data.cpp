/*
 * Builds the software renderer's data of one map from its shared preparation. The build takes over
 * the prepared data, builds the draw ranges of each map object against the known texture count,
 * and copies the sky decoration with its coordinates in texels. It then decodes the local fog
 * volumes and loads the textures. The mirror, caustics, mark, sky and fog values come after the
 * texture load because they depend on data->texture_count. Repairs counted during the build are
 * logged at the end. load_software_map_data prepares the map first and gives null when that fails.
 */
#include "software/software_map_data.h"

#include <limits>
#include <string>

#include "common/f32_math.h"
#include "common/io_error.h"
#include "common/number_format.h"
#include "level/map_file_loaders.h"
#include "scene/rain_snow.h"
#include "software/detail/map_build.h"
#include "software/fog_volumes.h"

namespace vb {
namespace {

// The repairs of the software build itself; each kind is logged once per map.
void report_faults(ConsoleLog& log, std::uint32_t map, const detail::MapDataFaults& faults) {
  log_map_repair(log, map, faults.textures_redirected, "vertices naming a missing texture drawn with an empty one.");
  log_map_repair(log, map, faults.ranges_full, "drawing ranges stopped at 65536 vertices.");
}

}  // namespace

void normalise_texture_coords(SceneVertexList& vertices, std::size_t first) {
  // An empty tail leaves everything as it is.
  if (first >= vertices.size()) return;
  float min_u = std::numeric_limits<float>::infinity();
  float min_v = std::numeric_limits<float>::infinity();
  for (std::size_t i = first; i < vertices.size(); ++i) {
    if (vertices[i].u < min_u) min_u = vertices[i].u;
    if (vertices[i].v < min_v) min_v = vertices[i].v;
  }
  // The shift is a whole number of textures, so the position within the repeating 128-texel
  // texture stays the same. For example, min u of -1.3 gives floor -2 and a shift of -256, so u =
  // -1.3 becomes -166.4 + 256 = 89.6.
  const float shift_u = 128.0f * f32_floor(min_u);
  const float shift_v = 128.0f * f32_floor(min_v);
  for (std::size_t i = first; i < vertices.size(); ++i) {
    vertices[i].u = 128.0f * vertices[i].u - shift_u;
    vertices[i].v = 128.0f * vertices[i].v - shift_v;
  }
}

std::unique_ptr<SoftwareMapData> build_software_map_data(MapDrawingData prepared, GameFilesystem& files,
                                                         ConsoleLog& log) {
  auto data = std::make_unique<SoftwareMapData>();
  // Only the MapDrawingData base of the new object is assigned, so the software members keep their
  // defaults until they are filled below.
  static_cast<MapDrawingData&>(*data) = std::move(prepared);
  const MapRecord& record = data->record;
  const MaterialBlock& texture_set = data->texture_set;

  // The texture count is known before any texture is read: 4 per page and 16 derived ones.
  const auto texture_count = static_cast<std::uint32_t>(4 * texture_set.texture_sets.size() + 16);
  detail::MapDataFaults faults;
  detail::RangeSources sources;
  // The sources point into data's own members, so they are set only after the prepared data was
  // moved in.
  sources.objects = data->map_objects;
  sources.polygons = data->map_polygons->polygons;
  sources.meshes = object_mesh_table(*data->lit_meshes);
  sources.lights = data->level_lights;
  sources.grids = data->light_grid->records;
  sources.object_tree = data->object_tree.get();
  sources.detail_textures = &data->detail_textures;
  sources.numbers = data->texture_numbers;
  // The ranges are built against texture_count, so a vertex naming a missing texture is redirected
  // and counted in faults.
  detail::build_map_ranges(sources, texture_count, *data, faults);

  data->sky_decoration_vertices = data->sky_decoration.vertices;
  data->sky_decoration_indices = data->sky_decoration.indices;
  // First 0 normalises the whole copy; sky_decoration itself keeps its original coordinates.
  normalise_texture_coords(data->sky_decoration_vertices, 0);
  data->fog_volumes = decode_local_fog_volumes(data->map_geometry->fog_records);
  detail::load_map_textures(files, log, texture_set, *data);

  const TextureSetNumbers numbers = data->texture_numbers;
  // A mirror number at or past the texture count falls back to texture 0.
  data->mirror_texture_index = numbers.mirror < data->texture_count ? numbers.mirror : 0;
  data->caustics = detail::build_caustics_textures(data->map_objects, data->map_polygons->polygons,
                                                   data->texture_count);
  data->mark_mask.assign(data->map_objects.size(), 0);
  data->sky_texture = numbers.sky;
  for (std::size_t i = 0; i < 6; ++i) {
    // i 0..5 reads sky_colours[0][0..2], then [1][0..2]; a byte of 255 becomes 1.0.
    data->sky_colours[i] = static_cast<float>(record.sky_colours[i / 3][i % 3]) / 255.0f;
  }
  data->two_layer_sky = record.sky_model == 3;
  data->fog_enabled = record.linear_fog_allowed;
  data->fog_colour = {static_cast<float>(record.air_fog_colour[0]), static_cast<float>(record.air_fog_colour[1]),
                      static_cast<float>(record.air_fog_colour[2]), 0.0f};
  // The faults are logged only once the whole build is done, each kind once.
  report_faults(log, data->map_number, faults);
  return data;
}

std::unique_ptr<SoftwareMapData> load_software_map_data(const MapDrawingInputs& inputs, std::uint32_t map) {
  std::optional<MapDrawingData> prepared = prepare_map_drawing(inputs, map);
  // A map that cannot be prepared yields null, and nothing is built.
  if (!prepared) return nullptr;
  return build_software_map_data(std::move(*prepared), *inputs.loader.filesystem, inputs.log);
}

}  // namespace vb
