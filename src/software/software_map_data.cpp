#include "software/software_map_data.h"

#include <limits>
#include <string>

#include "common/f32_math.h"
#include "common/io_error.h"
#include "common/number_format.h"
#include "level/map_file_loaders.h"
#include "scene/rain_snow.h"
#include "scene/sky_decoration.h"
#include "software/detail/map_build.h"
#include "software/fog_volumes.h"

namespace vb {
namespace {

std::uint32_t kind_number(const MaterialBlock& texture_set, MaterialKind kind) {
  // An unset kind (-1) reads as 0xFFFFFFFF, a texture no map has.
  return static_cast<std::uint32_t>(texture_set.material_kinds[kind]);
}

// A light grid with a record for every map object: the loader's when it has enough.
std::shared_ptr<const ZmapLem> complete_light_grid(std::shared_ptr<const ZmapLem> grid, std::size_t objects,
                                                   detail::MapDataFaults& faults) {
  if (grid != nullptr && grid->records.size() >= objects) return grid;
  auto padded = std::make_shared<ZmapLem>();
  if (grid != nullptr) {
    padded->records = grid->records;
    faults.grid_records_added += static_cast<std::uint32_t>(objects - grid->records.size());
  }
  padded->records.resize(objects, RecordBytes<256>{});
  return padded;
}

void report_faults(ConsoleLog& log, std::uint32_t map, const detail::MapDataFaults& faults) {
  const auto report = [&](std::uint32_t count, const char* what) {
    if (count == 0) return;
    std::string line = "Map ";
    append_u32_text(line, map);
    line += ": ";
    append_u32_text(line, count);
    line += ' ';
    line += what;
    console_log_line(log, std::move(line));
  };
  report(faults.clusters_cut, "cluster follower counts cut to the map object list.");
  report(faults.polygon_ranges_cut, "polygon ranges cut to the polygon list.");
  report(faults.grid_records_added, "missing light grid records taken as zero.");
  report(faults.textures_redirected, "vertices naming a missing texture drawn with an empty one.");
  report(faults.ranges_full, "drawing ranges stopped at 65536 vertices.");
}

}  // namespace

TextureSetNumbers texture_set_numbers(const MaterialBlock& texture_set) {
  TextureSetNumbers numbers;
  numbers.ping_pong_base = kind_number(texture_set, kMaterialFilm);
  numbers.sky = kind_number(texture_set, kMaterialNiebo);
  numbers.four_frame = kind_number(texture_set, kMaterialWentyl);
  numbers.mirror = kind_number(texture_set, kMaterialLustro);
  return numbers;
}

void normalise_texture_coords(SceneVertexList& vertices, std::size_t first) {
  if (first >= vertices.size()) return;
  float min_u = std::numeric_limits<float>::infinity();
  float min_v = std::numeric_limits<float>::infinity();
  for (std::size_t i = first; i < vertices.size(); ++i) {
    if (vertices[i].u < min_u) min_u = vertices[i].u;
    if (vertices[i].v < min_v) min_v = vertices[i].v;
  }
  const float shift_u = 128.0f * f32_floor(min_u);
  const float shift_v = 128.0f * f32_floor(min_v);
  for (std::size_t i = first; i < vertices.size(); ++i) {
    vertices[i].u = 128.0f * vertices[i].u - shift_u;
    vertices[i].v = 128.0f * vertices[i].v - shift_v;
  }
}

std::vector<BillboardDescription> load_billboards_description(GameFilesystem& files, ConsoleLog& log) {
  IoResult<Bytes> bytes = read_resource(files, copy_upper_file_name("BLIKI.STD"));
  if (!bytes) {
    std::string line = "Failed to read billboards description file! Error: ";
    line.append(io_error_name(bytes.error()));
    line += '!';
    console_log_line(log, std::move(line));
    return {};
  }
  return parse_billboards_description(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::unique_ptr<SoftwareMapData> load_software_map_data(GameDataLoader& loader, ConsoleLog& log,
                                                        const GameParams& game_params, const MapList& map_list,
                                                        const MaterialTable& material_table,
                                                        std::span<const BillboardDescription> billboards,
                                                        std::uint32_t map) {
  const MapRecord* record = find_map(map_list, map);
  if (record == nullptr) {
    std::string line = "Map with index ";
    append_u32_text(line, map);
    line += " not found!";
    console_log_line(log, std::move(line));
    return nullptr;
  }
  const MaterialBlock* texture_set = material_table.find_block(static_cast<std::uint32_t>(record->material_block));
  if (texture_set == nullptr) return nullptr;

  const std::shared_ptr<const MaterialProperties> materials = load_material_properties(loader);
  auto data = std::make_unique<SoftwareMapData>();
  data->map_number = map;
  data->map_polygons = load_map_ant(loader, map);
  data->map_geometry = load_map_vox(loader, map);
  data->polygon_meshes = load_map_lam(loader, map);
  std::shared_ptr<const ZmapLem> grid = load_map_lem(loader, map);
  data->object_tree = get_map_object_tree(loader, map);
  data->triangle_tree = get_map_polygon_tree(loader, map);
  if (materials == nullptr || data->map_polygons == nullptr || data->map_geometry == nullptr ||
      data->polygon_meshes == nullptr || data->object_tree == nullptr || data->triangle_tree == nullptr) {
    return nullptr;
  }

  detail::MapDataFaults faults;
  data->map_objects = detail::validated_map_objects(data->map_geometry->objects,
                                                    data->map_polygons->polygons.size(), faults);
  data->light_grid = complete_light_grid(std::move(grid), data->map_objects.size(), faults);
  data->detail_textures = mark_kruchosc_textures(texture_set->texture_sets, *materials);
  data->static_lights = extract_level_lights(*data->map_geometry, game_params);

  // The texture count is known before any texture is read: 4 per page and 16 derived ones.
  const auto texture_count = static_cast<std::uint32_t>(4 * texture_set->texture_sets.size() + 16);
  detail::RangeSources sources;
  sources.objects = data->map_objects;
  sources.polygons = data->map_polygons->polygons;
  sources.meshes = object_mesh_table(*data->polygon_meshes);
  sources.lights = data->static_lights;
  sources.grids = data->light_grid->records;
  sources.object_tree = data->object_tree.get();
  sources.detail_textures = &data->detail_textures;
  sources.numbers = texture_set_numbers(*texture_set);
  detail::build_map_ranges(sources, texture_count, *data, faults);

  data->room_cluster_bsp = std::make_shared<const RoomClusterBsp>(build_room_cluster_bsp(data->map_objects));
  SkyDecorationMesh sky = build_sky_decoration_mesh(*record, billboards);
  data->sky_decoration_vertices = std::move(sky.vertices);
  data->sky_decoration_indices = std::move(sky.indices);
  normalise_texture_coords(data->sky_decoration_vertices, 0);
  data->fog_volumes = decode_local_fog_volumes(data->map_geometry->fog_records);
  data->precipitation = record->precipitation;
  if (record->precipitation == 1 || record->precipitation == 2) {
    data->rain_snow_tree = build_rain_snow_tree(data->polygon_meshes->surface_points);
  }
  data->water_circle_bits = mark_slad_wodny_textures(texture_set->texture_sets, *materials);
  if (record->precipitation == 2) {
    data->water_circle_tree = build_rain_impact_tree(data->polygon_meshes->surface_points,
                                                     data->map_polygons->polygons, data->water_circle_bits.words);
  }
  detail::load_map_textures(*loader.filesystem, log, *texture_set, *data);

  const TextureSetNumbers numbers = texture_set_numbers(*texture_set);
  data->mirror_texture_index = numbers.mirror < data->texture_count ? numbers.mirror : 0;
  data->caustics = detail::build_caustics_textures(data->map_objects, data->map_polygons->polygons,
                                                   data->texture_count);
  data->mark_mask.assign(data->map_objects.size(), 0);
  data->sky_texture = numbers.sky;
  for (std::size_t i = 0; i < 6; ++i) {
    data->sky_colours[i] = static_cast<float>(record->sky_colours[i / 3][i % 3]) / 255.0f;
  }
  data->two_layer_sky = record->sky_model == 3;
  data->fog_enabled = record->linear_fog_allowed;
  data->fog_colour = {static_cast<float>(record->air_fog_colour[0]), static_cast<float>(record->air_fog_colour[1]),
                      static_cast<float>(record->air_fog_colour[2]), 0.0f};
  report_faults(log, map, faults);
  return data;
}

namespace detail {

std::vector<MapObject> validated_map_objects(std::span<const MapObject> objects, std::size_t polygon_count,
                                             MapDataFaults& faults) {
  std::vector<MapObject> result(objects.begin(), objects.end());
  for (std::size_t i = 0; i < result.size(); ++i) {
    MapObject& object = result[i];
    if (object.polygon_count < 0) object.polygon_count = 0;
    const std::uint64_t first = object.first_polygon;
    if (first + static_cast<std::uint64_t>(object.polygon_count) > polygon_count) {
      object.polygon_count = first >= polygon_count ? 0 : static_cast<std::int32_t>(polygon_count - first);
      if (first > polygon_count) object.first_polygon = static_cast<std::uint32_t>(polygon_count);
      ++faults.polygon_ranges_cut;
    }
    const std::size_t followers_left = result.size() - 1 - i;
    if (object.group_count >= 0 && static_cast<std::uint64_t>(object.group_count) > followers_left) {
      object.group_count = static_cast<std::int32_t>(followers_left);
      ++faults.clusters_cut;
    }
  }
  return result;
}

}  // namespace detail
}  // namespace vb
