#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/short_file_name.h"
#include "data/game_data_loader.h"
#include "level/bbox_tree.h"
#include "level/level_polygons.h"

namespace vb {

// The per-map loaders: a map number gives the shared content of one of the map's files, kept
// in the loader's one-map cache so that everyone who asks for the same map shares one copy.
// Each returns a new reference, or null after logging why (a failed load leaves its cache
// empty). Each reads its own file only (and the ZVOX.ANT-format file where its reader needs
// the map's objects) and checks it on its own; the checks between files are made by the
// callers that hold them (check_map_objects, load_map_drawing_files). Main thread only.

// The record of a map the list knows; otherwise null after logging "Map with index N not found!".
const MapRecord* find_map_or_log(GameDataLoader& loader, const MapList& maps, std::uint32_t map);

// The ZVOX.ANT-format file that the map's record names.
std::shared_ptr<const ZvoxAnt> load_map_vox(GameDataLoader& loader, std::uint32_t map);
// The ZMAP.ANT-format file of the record, read with the map's ZvoxAnt.
std::shared_ptr<const ZmapAnt> load_map_ant(GameDataLoader& loader, std::uint32_t map);
// The ZPOZ.ANT-format file of the record.
std::shared_ptr<const ZpozAnt> load_map_poz(GameDataLoader& loader, std::uint32_t map);
// ZMAPnn.LAM, read with the map's object count.
std::shared_ptr<const ZmapLam> load_map_lam(GameDataLoader& loader, std::uint32_t map);
// ZMAPnn.LEM, for any map number whose file exists.
std::shared_ptr<const ZmapLem> load_map_lem(GameDataLoader& loader, std::uint32_t map);

// The map's objects checked against its polygons: polygon ranges that reach past the polygons
// are emptied (one warning line on standard error), in a copy that then takes the objects'
// place in the ZVOX.ANT cache; `objects` itself when nothing is wrong.
std::shared_ptr<const ZvoxAnt> check_map_objects(GameDataLoader& loader, std::uint32_t map,
                                                 std::shared_ptr<const ZvoxAnt> objects, const ZmapAnt& polygons);

// What a world renderer loads when a frame names a new map, asked for in the renderers' order
// (ZMAP.ANT, ZVOX.ANT, ZMAPnn.LAM, ZMAPnn.LEM, the object tree, the polygon tree); each failure
// is logged by its loader and leaves its field null. The files that are there are checked
// against each other as check_map_objects does: the lit meshes against the polygons (a table
// shorter than the polygons gets entries without a mesh, surface points on polygons past them
// are dropped) and the per-object records against the objects (all-zero records are added), the
// checked copies taking the files' places in the caches.
struct MapDrawingFiles {
  std::shared_ptr<const ZmapAnt> polygons;
  std::shared_ptr<const ZvoxAnt> map_objects;
  std::shared_ptr<const ZmapLam> lit_meshes;
  std::shared_ptr<const ZmapLem> object_records;
  std::shared_ptr<const MapBoxTree> object_tree;
  std::shared_ptr<const PolygonTree> polygon_tree;
};
MapDrawingFiles load_map_drawing_files(GameDataLoader& loader, std::uint32_t map);

// The box tree of the map objects that head a room group and have a positive size.
std::shared_ptr<const MapBoxTree> get_map_object_tree(GameDataLoader& loader, std::uint32_t map);
// The box tree of the drawn polygons (objects of kind R or 0, special surface textures left
// out; map_polygon_tree_ids). Its ids are only meaningful with the same map's ZvoxAnt and ZmapAnt.
std::shared_ptr<const PolygonTree> get_map_polygon_tree(GameDataLoader& loader, std::uint32_t map);

// "ZMAP00.LAM" / "ZMAP00.LEM" with the map number's last two decimal digits.
ShortFileName map_lam_file_name(std::uint32_t map);
ShortFileName map_lem_file_name(std::uint32_t map);

// The ids that the trees keep are 16-bit: a map may hold at most this many objects and
// polygons.
inline constexpr std::size_t kMaxMapObjects = 65536;
inline constexpr std::size_t kMaxMapPolygons = 65536;

// An object's polygons as indices into the map's polygons, never past the polygon list.
inline ObjectPolygons object_polygon_range(const MapObject& object, const ZmapAnt& zmap) {
  return object_polygons(object, zmap.polygons.size());
}

// Textures of special surfaces that the polygon tree leaves out.
bool is_special_surface_texture(std::uint16_t texture);

// The polygon ids (object << 16 | polygon) of the objects' ranges, by object, then polygon:
// each polygon once, under the first object whose range holds it. A polygon belongs to one
// object; ranges that overlap (a crafted map) must not multiply the polygons, and with them
// the work of every query and build. `drawn_objects_only`: the objects of kind R or 0 alone.
std::vector<std::uint32_t> claimed_polygon_ids(const LevelPolygons& map, bool drawn_objects_only);

// The ids of the map polygon tree: the claimed polygons of the drawn objects, special surfaces
// left out, in that order.
std::vector<std::uint32_t> map_polygon_tree_ids(const LevelPolygons& map);

}  // namespace vb
