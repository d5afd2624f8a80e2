#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "common/short_file_name.h"
#include "data/game_data_loader.h"
#include "level/loaded_level.h"

namespace vb {

// Loads map `map` into `level`; true when it did. A failure (a map the map list does not have,
// a map file that cannot be read) is logged and leaves `level` as it was: the level held
// before is replaced only by a complete one. Everything comes through the
// loader's caches, so loading a map again reads and parses nothing. Main thread only.
bool load_level(GameDataLoader& loader, std::optional<LoadedLevel>& level, std::uint32_t map);

// The parsed entity description file of that name, shared by every map that names it. A file
// that cannot be read is logged and gives an empty description, which is not kept, so the
// next map that names the file tries again.
std::shared_ptr<const EntitiesDescription> load_entities_description(GameDataLoader& loader,
                                                                     const ShortFileName& file);

// The index of the first tool of each type, -1 for types without one.
void fill_first_tool_by_type(EntitiesDescription& description);

// The animation files that the placed actors (and the actors they emit), the weapons and the
// bird and rat animations use, sorted by name, each name once per flag.
std::vector<LevelModelEntry> build_level_model_list(std::span<const EntityPlacement> placements,
                                                    const EntitiesDescription& description);

// The room objects that have lights.
std::vector<LitObjectBox> build_lit_object_boxes(std::span<const MapObject> objects);

// The tree of the polygons of texture 1011 of every object (claimed_polygon_ids: each once).
PolygonTree build_polygon_1011_tree(const ZvoxAnt& zvox, const ZmapAnt& zmap);

inline constexpr std::string_view kDefaultEntitiesFile = "ZINF.STD";

}  // namespace vb
