/*
 * Turns a map number into the map's files and box trees, each kept in its own one-map cache on the
 * GameDataLoader. Each loader follows the same path: a cache hit returns at once; otherwise it
 * looks up the map's record if its file name comes from there, then clears its cache. It then
 * loads, through their own loaders, the files its reader or builder needs (the ZVOX.ANT-format
 * objects first), reads and size-checks its own file, and stores it. load_map_drawing_files then
 * checks the files against each other and puts the corrected copies into the caches before it asks
 * for the trees.
 */
#include "level/map_file_loaders.h"

#include <numeric>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "data/console_log.h"
#include "data/map_file_validation.h"
#include "level/bbox_tree_builders.h"
#include "world_state/actor_capacity.h"

namespace vb {
namespace {

// A hit only when the cache reports holding `map`; null tells the caller to load.
template <class T>
std::shared_ptr<const T> cached(const MapFileCache<T>& cache, std::uint32_t map) {
  if (cache.holds(map)) return cache.result;
  return nullptr;
}

// Replaces the cache's map number and content together; the previous content stays alive only as
// long as callers still hold it.
template <class T, class Value>
std::shared_ptr<const T> store(MapFileCache<T>& cache, std::uint32_t map, Value&& value) {
  cache.map_number = map;
  cache.result = std::make_shared<T>(std::forward<Value>(value));
  return cache.result;
}

// The messages end in "Error: ", so the error's name follows them directly on one line.
void log_failure(GameDataLoader& loader, std::string_view message, IoErrorKind error) {
  std::string line(message);
  line.append(io_error_name(error));
  console_log_line(*loader.log, std::move(line));
}

// Runs a reader on the game file's stream: the loose file, else the archive entry.
template <class Read>
auto read_game_file(GameDataLoader& loader, const ShortFileName& name, Read read) -> decltype(read(GameFileSource{})) {
  IoResult<GameFileStream> stream = open_game_file_stream(*loader.filesystem, name);
  // The open error converts into the reader's result type, so a missing file and an unreadable one
  // take the caller's same failure path.
  if (!stream) return stream.error();
  return read(stream->source());
}

// Checks a copy of a cached file against another file of the same map with `check` (which
// returns how many records it changed); when anything changed, the checked copy takes the
// file's place in the cache, so that everyone who asks later shares it.
template <class T, class Check>
std::shared_ptr<const T> checked_against(MapFileCache<T>& cache, std::uint32_t map, std::shared_ptr<const T> file,
                                         Check check) {
  // The check runs on a copy, so the shared original, which other holders may be reading, is never
  // modified; when nothing changed, the copy is dropped.
  T copy = *file;
  if (check(copy) == 0) return file;
  return store(cache, map, std::move(copy));
}

// A map past the trees' 16-bit ids is refused rather than cut: every id a tree holds must name
// the record it was built from. The game's log says why, before the failure it explains.
IoErrorKind too_many(GameDataLoader& loader, std::string_view what, std::size_t count, std::size_t limit) {
  console_log_line(*loader.log, "Map with " + std::to_string(count) + " " + std::string(what) + " refused: at most " +
                                    std::to_string(limit) + ".");
  // Returned as the read's error, so the caller's "Failed to read" line follows this explanation.
  return IoErrorKind::other;
}

// Overwrites characters 4 and 5 of the pattern (its "00") with the tens and units digits: map 123
// gives '2' and '3', so "ZMAP00.LAM" becomes "ZMAP23.LAM".
ShortFileName numbered_map_file_name(std::string_view pattern, std::uint32_t map) {
  std::string name(pattern);
  name[4] = static_cast<char>('0' + (map / 10) % 10);
  name[5] = static_cast<char>('0' + map % 10);
  return copy_upper_file_name(name);
}

}  // namespace

const MapRecord* find_map_or_log(GameDataLoader& loader, const MapList& maps, std::uint32_t map) {
  const MapRecord* record = find_map(maps, map);
  if (record == nullptr) console_log_line(*loader.log, "Map with index " + std::to_string(map) + " not found!");
  return record;
}

ShortFileName map_lam_file_name(std::uint32_t map) { return numbered_map_file_name("ZMAP00.LAM", map); }
ShortFileName map_lem_file_name(std::uint32_t map) { return numbered_map_file_name("ZMAP00.LEM", map); }

bool is_special_surface_texture(std::uint16_t texture) {
  return texture == kWaterKind || is_polygon_kind_of(texture, kSkyKinds) || texture == kSlotSevenKind ||
         texture == kAcidKind;
}

std::vector<std::uint32_t> claimed_polygon_ids(const LevelPolygons& map, bool drawn_objects_only) {
  // unclaimed[j] leads to the first polygon from j on that no object has claimed yet (the
  // polygon count when none): claimed runs are jumped over, so that each object's range costs
  // its own new polygons, not its length.
  const auto count = static_cast<std::uint32_t>(map.polygons.size());
  std::vector<std::uint32_t> unclaimed(std::size_t{count} + 1);
  std::iota(unclaimed.begin(), unclaimed.end(), 0u);
  // Follows the links to a polygon that links to itself, pointing each visited entry at its
  // grandparent on the way. After 2, 3 and 4 are claimed, first_unclaimed(2) sets entry 2 to 4 and
  // entry 4 to 5, then returns 5.
  const auto first_unclaimed = [&unclaimed](std::uint32_t j) {
    while (unclaimed[j] != j) {
      unclaimed[j] = unclaimed[unclaimed[j]];
      j = unclaimed[j];
    }
    return j;
  };
  std::vector<std::uint32_t> ids;
  for (std::size_t i = 0; i < map.map_objects.size(); ++i) {
    const MapObject& object = map.map_objects[i];
    // Objects of kind 0 stay in the list as well as room objects.
    if (drawn_objects_only && object.kind != kMapObjectKindRoom && object.kind != 0) continue;
    const ObjectPolygons range = object_polygons(object, count);
    // Each step jumps straight to the next unclaimed polygon, so a polygon claimed by an earlier
    // object is never revisited.
    for (std::uint32_t j = first_unclaimed(range.first); j < range.end; j = first_unclaimed(j + 1)) {
      ids.push_back(make_polygon_id(static_cast<std::uint32_t>(i), j));
      // Links the claimed polygon to its successor; the lookup follows that link on later visits.
      unclaimed[j] = j + 1;
    }
  }
  return ids;
}

std::vector<std::uint32_t> map_polygon_tree_ids(const LevelPolygons& map) {
  std::vector<std::uint32_t> ids = claimed_polygon_ids(map, true);
  // The filter runs after claiming, so a special-surface polygon is dropped outright rather than
  // passed on to a later object whose range also holds it.
  std::erase_if(ids, [&map](std::uint32_t id) {
    return is_special_surface_texture(map.polygons[polygon_id_polygon(id)].texture);
  });
  return ids;
}

std::shared_ptr<const ZvoxAnt> load_map_vox(GameDataLoader& loader, std::uint32_t map) {
  if (auto hit = cached(loader.map_vox, map)) return hit;
  const std::shared_ptr<const MapList> maps = load_map_list(loader);
  const MapRecord* record = find_map_or_log(loader, *maps, map);
  if (record == nullptr) return nullptr;
  // Cleared before reading, so a failure leaves the cache empty rather than holding another map's
  // file.
  loader.map_vox.result.reset();
  IoResult<ZvoxAnt> read = read_game_file(loader, record->geometry_file, read_zvox_ant);
  // An oversized file becomes a failed read, so it goes through the same log line and null return.
  if (read && read->objects.size() > kMaxMapObjects) read = too_many(loader, "map objects", read->objects.size(), kMaxMapObjects);
  if (!read) {
    log_failure(loader, "Failed to read ZVOX.ANT map file! Error: ", read.error());
    return nullptr;
  }
  // Any corrections land before the file is stored and shared.
  validate_map_files({.zvox = &*read});
  return store(loader.map_vox, map, std::move(*read));
}

std::shared_ptr<const ZmapAnt> load_map_ant(GameDataLoader& loader, std::uint32_t map) {
  if (auto hit = cached(loader.map_ant, map)) return hit;
  const std::shared_ptr<const MapList> maps = load_map_list(loader);
  const MapRecord* record = find_map_or_log(loader, *maps, map);
  if (record == nullptr) return nullptr;
  loader.map_ant.result.reset();
  // The ZMAP.ANT reader needs the objects; if they fail to load, that loader has already logged
  // why.
  const std::shared_ptr<const ZvoxAnt> zvox = load_map_vox(loader, map);
  if (!zvox) return nullptr;
  IoResult<ZmapAnt> read = read_game_file(loader, record->polygon_file,
                                          [&](GameFileSource source) { return read_zmap_ant(source, *zvox); });
  if (read && read->polygons.size() > kMaxMapPolygons) read = too_many(loader, "polygons", read->polygons.size(), kMaxMapPolygons);
  if (!read) {
    log_failure(loader, "Failed to read ZMAP.ANT map file! Error: ", read.error());
    return nullptr;
  }
  return store(loader.map_ant, map, std::move(*read));
}

std::shared_ptr<const ZpozAnt> load_map_poz(GameDataLoader& loader, std::uint32_t map) {
  if (auto hit = cached(loader.map_poz, map)) return hit;
  const std::shared_ptr<const MapList> maps = load_map_list(loader);
  const MapRecord* record = find_map_or_log(loader, *maps, map);
  if (record == nullptr) return nullptr;
  loader.map_poz.result.reset();
  // The placement count is checked against the world's actor capacity.
  IoResult<ZpozAnt> read = read_game_file(loader, record->placement_file, read_zpoz_ant);
  // Every placement is an actor of the world.
  if (read && read->placements.size() > kActorCapacity) read = too_many(loader, "placements", read->placements.size(), kActorCapacity);
  if (!read) {
    log_failure(loader, "Failed to read ZPOZ.ANT map file! Error: ", read.error());
    return nullptr;
  }
  validate_map_files({.zpoz = &*read});
  return store(loader.map_poz, map, std::move(*read));
}

// No map-list lookup: the file name comes from the map number alone, so maps whose last two digits
// are the same read the same file.
std::shared_ptr<const ZmapLam> load_map_lam(GameDataLoader& loader, std::uint32_t map) {
  if (auto hit = cached(loader.map_lam, map)) return hit;
  loader.map_lam.result.reset();
  const std::shared_ptr<const ZvoxAnt> zvox = load_map_vox(loader, map);
  if (!zvox) return nullptr;
  IoResult<ZmapLam> read = read_game_file(loader, map_lam_file_name(map), [&](GameFileSource source) {
    return read_zmap_lam(source, static_cast<std::uint32_t>(zvox->objects.size()));
  });
  if (!read) {
    log_failure(loader, "Failed to read ZMAP.LAM map file! Error: ", read.error());
    return nullptr;
  }
  validate_map_files({.lam = &*read});
  return store(loader.map_lam, map, std::move(*read));
}

// This loader needs neither the map list nor the objects; its records are checked against the
// objects in load_map_drawing_files.
std::shared_ptr<const ZmapLem> load_map_lem(GameDataLoader& loader, std::uint32_t map) {
  if (auto hit = cached(loader.map_lem, map)) return hit;
  loader.map_lem.result.reset();
  IoResult<ZmapLem> read = read_game_file(loader, map_lem_file_name(map), read_zmap_lem);
  if (!read) {
    log_failure(loader, "Failed to read ZMAP.LEM map file! Error: ", read.error());
    return nullptr;
  }
  return store(loader.map_lem, map, std::move(*read));
}

std::shared_ptr<const ZvoxAnt> check_map_objects(GameDataLoader& loader, std::uint32_t map,
                                                 std::shared_ptr<const ZvoxAnt> objects, const ZmapAnt& polygons) {
  // The checked copy replaces the cache's map_vox entry for `map`.
  return checked_against(loader.map_vox, map, std::move(objects), [&](ZvoxAnt& copy) {
    return validate_map_files({.zvox = &copy, .zmap = &polygons});
  });
}

// Polygons are asked for first; load_map_ant loads the objects itself, so the next call is a cache
// hit when it succeeded.
MapDrawingFiles load_map_drawing_files(GameDataLoader& loader, std::uint32_t map) {
  MapDrawingFiles files;
  files.polygons = load_map_ant(loader, map);
  files.map_objects = load_map_vox(loader, map);
  files.lit_meshes = load_map_lam(loader, map);
  files.object_records = load_map_lem(loader, map);
  if (files.polygons && files.map_objects) {
    files.map_objects = check_map_objects(loader, map, std::move(files.map_objects), *files.polygons);
  }
  if (files.polygons && files.lit_meshes) {
    files.lit_meshes = checked_against(loader.map_lam, map, std::move(files.lit_meshes), [&](ZmapLam& copy) {
      return validate_map_files({.zmap = files.polygons.get(), .lam = &copy});
    });
  }
  if (files.map_objects && files.object_records) {
    files.object_records = checked_against(loader.map_lem, map, std::move(files.object_records), [&](ZmapLem& copy) {
      return validate_object_records(copy, *files.map_objects);
    });
  }
  // The trees are asked for after the checks, so a tree built now reads the corrected objects and
  // polygons from the caches.
  files.object_tree = get_map_object_tree(loader, map);
  files.polygon_tree = get_map_polygon_tree(loader, map);
  return files;
}

std::shared_ptr<const MapBoxTree> get_map_object_tree(GameDataLoader& loader, std::uint32_t map) {
  if (auto hit = cached(loader.object_tree, map)) return hit;
  loader.object_tree.result.reset();
  const std::shared_ptr<const ZvoxAnt> zvox = load_map_vox(loader, map);
  if (!zvox) return nullptr;
  std::vector<std::uint16_t> ids;
  for (std::size_t i = 0; i < zvox->objects.size(); ++i) {
    const MapObject& object = zvox->objects[i];
    const auto& half = object.box.half_extent;
    // Objects with a negative group_count, or a zero or negative half-extent on any axis, stay out
    // of the tree.
    if (object.group_count >= 0 && half[0] > 0 && half[1] > 0 && half[2] > 0) {
      // load_map_vox refuses more than kMaxMapObjects objects, so every index here fits in 16
      // bits.
      ids.push_back(static_cast<std::uint16_t>(i));
    }
  }
  MapBoxTree tree;
  build_map_box_tree(tree, ids, zvox->objects);
  return store(loader.object_tree, map, std::move(tree));
}

std::shared_ptr<const PolygonTree> get_map_polygon_tree(GameDataLoader& loader, std::uint32_t map) {
  if (auto hit = cached(loader.polygon_tree, map)) return hit;
  loader.polygon_tree.result.reset();
  const std::shared_ptr<const ZvoxAnt> zvox = load_map_vox(loader, map);
  if (!zvox) return nullptr;
  const std::shared_ptr<const ZmapAnt> zmap = load_map_ant(loader, map);
  if (!zmap) return nullptr;
  // The tree's ids pair object and polygon indices, so the same ZvoxAnt and ZmapAnt are needed to
  // read them.
  std::vector<std::uint32_t> ids = map_polygon_tree_ids(LevelPolygons{zvox->objects, zmap->polygons});
  PolygonTree tree;
  build_polygon_tree(tree, ids, zvox->objects, zmap->polygons);
  return store(loader.polygon_tree, map, std::move(tree));
}

}  // namespace vb
