#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "data/game_params.h"
#include "data/map_geometry.h"
#include "data/map_list.h"
#include "data/map_lit_mesh.h"
#include "data/material_table.h"
#include "level/bbox_tree.h"
#include "level/bbox_tree_builders.h"
#include "scene/level_lights.h"
#include "scene/rain_impact_tree.h"
#include "scene/room_cluster_bsp.h"
#include "scene/sky_decoration.h"
#include "scene/texture_flag_bits.h"

// What both world renderers read of a map, prepared once per map change: its files checked
// against each other, the map objects cut so that every walk can index with them unchecked, a
// light grid record for every object, and the tables and trees built from them. Each renderer
// keeps beside it only what is its own (textures, uploads, raster tables).
namespace vb {

// Texture numbers of the map's texture set that the map geometry reads.
struct TextureSetNumbers {
  std::uint32_t ping_pong_base = 0;  // the 8-frame animation's first texture ("set_film_data")
  std::uint32_t sky = 0;             // "set_niebo_data"
  std::uint32_t four_frame = 0;      // "set_wentyl_data"
  std::uint32_t mirror = 0;          // "set_lustro_data"
};
TextureSetNumbers texture_set_numbers(const MaterialBlock& texture_set);

struct MapDrawingData {
  std::uint32_t map_number = 0;
  MapRecord record;
  MaterialBlock texture_set;
  TextureSetNumbers texture_numbers;
  // The loader's records, shared.
  std::shared_ptr<const ZmapAnt> map_polygons;
  std::shared_ptr<const ZvoxAnt> map_geometry;
  std::shared_ptr<const ZmapLam> lit_meshes;
  std::shared_ptr<const ZmapLem> light_grid;  // one record per map object (zero records added)
  std::shared_ptr<const MapBoxTree> object_tree;
  std::shared_ptr<const PolygonTree> triangle_tree;
  std::shared_ptr<const RoomClusterBsp> room_cluster_bsp;
  // The map objects with each cluster cut to the list and each polygon range to the polygons.
  std::vector<MapObject> map_objects;
  std::vector<LevelLight> level_lights;
  TextureFlagBits detail_textures;        // drawn each frame with the windows, never baked in
  TextureFlagBits water_circle_textures;  // where rain leaves circles
  ParticleTree rain_snow_tree;            // built for snow (1) and rain (2)
  RainImpactTree water_circle_tree;       // built for rain
  SkyDecorationMesh sky_decoration;       // of the map's sky kind, with the loader's billboards
};

struct MapDrawingInputs {
  GameDataLoader& loader;
  ConsoleLog& log;
  const GameParams& game_params;
  const MapList& map_list;
  const MaterialTable& material_table;
};

// Loads and prepares a map's drawing data; the caller holds the loader for the call. Nothing
// after "Can't load map 0!", "Map with index N not found!", "Map with index N names a texture
// set that does not exist!" or a file that does not load (its loader logs it). Each kind of
// repair is logged once, as "Map N: <count> <what>.".
std::optional<MapDrawingData> prepare_map_drawing(const MapDrawingInputs& inputs, std::uint32_t map_number);

// Repairs counted while the map objects are cut.
struct MapObjectRepairs {
  std::uint32_t clusters_cut = 0;        // follower counts reaching past the object list
  std::uint32_t polygon_ranges_cut = 0;  // polygon ranges reaching past the polygon list
};

// A copy of the objects with polygon ranges cut to `polygon_count` (a negative count taken as
// none) and room follower counts cut to the list. An empty range that starts past the list is
// moved to its end without being counted: nothing of it was drawn.
std::vector<MapObject> cut_map_object_ranges(std::span<const MapObject> objects, std::size_t polygon_count,
                                             MapObjectRepairs& repairs);

// A light grid with a record for every map object: `grid` itself when it has enough, all-zero
// records in place of a missing file or past a short one (the loaders report both).
std::shared_ptr<const ZmapLem> complete_light_grid(std::shared_ptr<const ZmapLem> grid, std::size_t objects);

// "Map N: <count> <what>" in the console log, nothing for a zero count.
void log_map_repair(ConsoleLog& log, std::uint32_t map_number, std::uint32_t count, const char* what);

}  // namespace vb
