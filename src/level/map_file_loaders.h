#pragma once

#include <cstdint>
#include <memory>

#include "common/short_file_name.h"
#include "data/game_data_loader.h"
#include "level/bbox_tree.h"

namespace vb {

// The per-map loaders: a map number gives the shared content of one of the map's files, kept
// in the loader's one-map cache so that everyone who asks for the same map shares one copy.
// Each returns a new reference, or null after logging why (a failed load leaves its cache
// empty). Main thread only.

// The ZVOX.ANT-format file that the map's record names.
std::shared_ptr<const ZvoxAnt> load_map_vox(GameDataLoader& loader, std::uint32_t map);
// The ZMAP.ANT-format file of the record. Polygon ranges of the map's objects that reach past
// its polygons are emptied once the polygons are known: the objects then held by the ZVOX
// cache are a corrected copy, so ask for the map's ZvoxAnt after its ZmapAnt.
std::shared_ptr<const ZmapAnt> load_map_ant(GameDataLoader& loader, std::uint32_t map);
// The ZPOZ.ANT-format file of the record.
std::shared_ptr<const ZpozAnt> load_map_poz(GameDataLoader& loader, std::uint32_t map);
// ZMAPnn.LAM, checked against the map's objects and polygons.
std::shared_ptr<const ZmapLam> load_map_lam(GameDataLoader& loader, std::uint32_t map);
// ZMAPnn.LEM, for any map number whose file exists; padded to the object count of a map the
// map list knows.
std::shared_ptr<const ZmapLem> load_map_lem(GameDataLoader& loader, std::uint32_t map);

// The box tree of the map objects that head a room group and have a positive size.
std::shared_ptr<const MapBoxTree> get_map_object_tree(GameDataLoader& loader, std::uint32_t map);
// The box tree of the drawn polygons (objects of kind R or 0, special surface textures left
// out). Its ids are only meaningful with the same map's ZvoxAnt and ZmapAnt.
std::shared_ptr<const PolygonTree> get_map_polygon_tree(GameDataLoader& loader, std::uint32_t map);

// "ZMAP00.LAM" / "ZMAP00.LEM" with the map number's last two decimal digits.
ShortFileName map_lam_file_name(std::uint32_t map);
ShortFileName map_lem_file_name(std::uint32_t map);

// The ids that the trees keep are 16-bit: a map may hold at most this many objects and
// polygons.
inline constexpr std::size_t kMaxMapObjects = 65536;
inline constexpr std::size_t kMaxMapPolygons = 65536;

// An object's polygons [first, end) as indices into the map's polygons; empty unless the count
// is positive, and never past the polygon list.
struct PolygonRange {
  std::size_t first = 0;
  std::size_t end = 0;
};
PolygonRange object_polygon_range(const MapObject& object, const ZmapAnt& zmap);

// Textures of special surfaces that the polygon tree leaves out.
bool is_special_surface_texture(std::uint16_t texture);
inline constexpr std::uint16_t kLiquidSurfaceTexture = 1011;

}  // namespace vb
