/*
 * Prepares what the renderers share about one map. prepare_map_drawing checks the map number, its
 * record and its texture set, then loads the files. It copies the map objects with their ranges
 * cut, pads the light grid to one record per object and logs the repair counts. Finally it builds
 * the level lights, room cluster tree, texture flags, and the precipitation and sky meshes.
 * Cutting never changes the object count, so the grid is sized to the same list the renderers
 * index.
 */
#include "scene/map_drawing_data.h"

#include <algorithm>
#include <string>

#include "common/number_format.h"
#include "level/map_file_loaders.h"
#include "scene/rain_snow.h"

namespace vb {
namespace {

std::uint32_t kind_number(const MaterialBlock& texture_set, MaterialKind kind) {
  // An unset kind (-1) reads as 0xFFFFFFFF, a texture no map has.
  return static_cast<std::uint32_t>(texture_set.material_kinds[kind]);
}

// Builds "Map with index N" followed by the caller's text, which supplies its own leading space.
void log_missing_map(ConsoleLog& log, std::uint32_t map_number, const char* what) {
  std::string line = "Map with index ";
  append_u32_text(line, map_number);
  line += what;
  console_log_line(log, std::move(line));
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

void log_map_repair(ConsoleLog& log, std::uint32_t map_number, std::uint32_t count, const char* what) {
  if (count == 0) return;
  std::string line = "Map ";
  append_u32_text(line, map_number);
  line += ": ";
  append_u32_text(line, count);
  line += ' ';
  line += what;
  console_log_line(log, std::move(line));
}

std::vector<MapObject> cut_map_object_ranges(std::span<const MapObject> objects, std::size_t polygon_count,
                                             MapObjectRepairs& repairs) {
  std::vector<MapObject> result(objects.begin(), objects.end());
  for (std::size_t i = 0; i < result.size(); ++i) {
    MapObject& object = result[i];
    // The sum is formed in 64 bits, so a start near 2^32 plus a large count cannot wrap past the
    // check.
    const std::uint64_t first = object.first_polygon;
    if (object.polygon_count < 0 || first + static_cast<std::uint64_t>(object.polygon_count) > polygon_count) {
      // With 12 polygons, first 10 and count 5 become first 10 and count 2, while first 20 and
      // count 3 become first 12 and count 0. A negative count keeps no polygons.
      const std::uint64_t kept_first = first < polygon_count ? first : polygon_count;
      const std::uint64_t end =
          object.polygon_count < 0 ? kept_first : std::min<std::uint64_t>(first + object.polygon_count, polygon_count);
      if (object.polygon_count != 0) ++repairs.polygon_ranges_cut;
      object.first_polygon = static_cast<std::uint32_t>(kept_first);
      object.polygon_count = static_cast<std::int32_t>(end - kept_first);
    }
    // Followers are the objects after this one. The last object has none, so any positive group
    // count there is cut to 0. Negative counts mark non-heads and are left alone.
    const std::size_t followers_left = result.size() - 1 - i;
    if (object.group_count >= 0 && static_cast<std::uint64_t>(object.group_count) > followers_left) {
      object.group_count = static_cast<std::int32_t>(followers_left);
      ++repairs.clusters_cut;
    }
  }
  return result;
}

std::shared_ptr<const ZmapLem> complete_light_grid(std::shared_ptr<const ZmapLem> grid, std::size_t objects) {
  // A grid that already has enough records is returned as it is, shared without copying its
  // records.
  if (grid != nullptr && grid->records.size() >= objects) return grid;
  auto padded = std::make_shared<ZmapLem>();
  if (grid != nullptr) padded->records = grid->records;
  // Added records are zero, which the light grid reads as no ambient colour for those objects.
  padded->records.resize(objects, RecordBytes<256>{});
  return padded;
}

std::optional<MapDrawingData> prepare_map_drawing(const MapDrawingInputs& in, std::uint32_t map_number) {
  if (map_number == 0) {
    console_log_line(in.log, "Can't load map 0!");
    return std::nullopt;
  }
  const MapRecord* record = find_map(in.map_list, map_number);
  if (record == nullptr) {
    log_missing_map(in.log, map_number, " not found!");
    return std::nullopt;
  }
  const MaterialBlock* texture_set = in.material_table.find_block(static_cast<std::uint32_t>(record->material_block));
  if (texture_set == nullptr) {
    log_missing_map(in.log, map_number, " names a texture set that does not exist!");
    return std::nullopt;
  }
  const std::shared_ptr<const MaterialProperties> materials = load_material_properties(in.loader);
  MapDrawingFiles files = load_map_drawing_files(in.loader, map_number);
  // Every one of these is dereferenced below, so all must be present before any data is built.
  if (materials == nullptr || files.polygons == nullptr || files.map_objects == nullptr ||
      files.lit_meshes == nullptr || files.object_tree == nullptr || files.polygon_tree == nullptr) {
    return std::nullopt;
  }
  MapDrawingData data;
  data.map_number = map_number;
  data.record = *record;
  data.texture_set = *texture_set;
  data.texture_numbers = texture_set_numbers(*texture_set);
  data.map_polygons = std::move(files.polygons);
  data.map_geometry = std::move(files.map_objects);
  data.lit_meshes = std::move(files.lit_meshes);
  data.object_tree = std::move(files.object_tree);
  data.triangle_tree = std::move(files.polygon_tree);

  MapObjectRepairs repairs;
  // The room cluster tree and the grid size use the cut copy, while the level lights are read from
  // the raw geometry.
  data.map_objects = cut_map_object_ranges(data.map_geometry->objects, data.map_polygons->polygons.size(), repairs);
  data.light_grid = complete_light_grid(std::move(files.object_records), data.map_objects.size());
  // Repairs are logged after cutting, so a map with many bad objects gives one line per kind of
  // repair.
  log_map_repair(in.log, map_number, repairs.clusters_cut, "cluster follower counts cut to the map object list.");
  log_map_repair(in.log, map_number, repairs.polygon_ranges_cut, "polygon ranges cut to the polygon list.");

  data.level_lights = extract_level_lights(*data.map_geometry, in.game_params);
  data.room_cluster_bsp = std::make_shared<const RoomClusterBsp>(build_room_cluster_bsp(data.map_objects));
  data.detail_textures = mark_kruchosc_textures(texture_set->texture_sets, *materials);
  data.water_circle_textures = mark_slad_wodny_textures(texture_set->texture_sets, *materials);
  // Snow (1) and rain (2) both build the particle tree; only rain builds the water circle tree
  // below.
  if (record->precipitation == 1 || record->precipitation == 2) {
    data.rain_snow_tree = build_rain_snow_tree(data.lit_meshes->surface_points);
  }
  // The sky decoration is built for every map, whatever its precipitation.
  data.sky_decoration = build_sky_decoration_mesh(*record, *load_billboards(in.loader));
  if (record->precipitation == 2) {
    data.water_circle_tree = build_rain_impact_tree(data.lit_meshes->surface_points, data.map_polygons->polygons,
                                                    data.water_circle_textures.words);
  }
  return data;
}

}  // namespace vb
