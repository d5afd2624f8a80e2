/*
 * Loads a map into a LoadedLevel through the loader's caches and derives what only this level
 * needs: the model list, the lit room boxes and the tree of liquid polygons. load_level finds the
 * map record and its entities file, then loads the description and the five map resources. It
 * fills the optional only once all five are present, and builds the derived parts from the loaded
 * data before moving the shared pointers into the level. build_level_model_list marks the placed
 * actors, then the actors they emit, then the animation files those actors, the weapon tools and
 * two description-wide numbers use, and finally sorts and merges the result.
 */
#include "level/level_loading.h"

#include <algorithm>
#include <string>

#include "data/console_log.h"
#include "level/bbox_tree_builders.h"
#include "level/map_file_loaders.h"

namespace vb {
namespace {

// The lowest half extent a lit object's box is given.
constexpr std::int32_t kLitBoxMinHalfExtent = 16;

// Whether an animation number names an entry of the file list; negative numbers never do.
bool names_animation(std::int64_t number, std::size_t count) {
  // For example, with five files 3 names an entry and 5 or -1 do not.
  return number >= 0 && static_cast<std::uint64_t>(number) < count;
}

}  // namespace

void fill_first_tool_by_type(EntitiesDescription& description) {
  // -1 marks a type with no tool; a slot is written only while it still holds -1, so tools of
  // types 2, 5, 2 give slot 2 the index 0 and slot 5 the index 1.
  description.first_tool_by_type.fill(-1);
  for (std::size_t i = 0; i < description.tools.size(); ++i) {
    const auto type = static_cast<std::size_t>(description.tools[i].typ_przedmiotu);
    // Types at or past the array's size are skipped.
    if (type < description.first_tool_by_type.size() && description.first_tool_by_type[type] == -1) {
      description.first_tool_by_type[type] = static_cast<std::int32_t>(i);
    }
  }
}

std::shared_ptr<const EntitiesDescription> load_entities_description(GameDataLoader& loader,
                                                                     const ShortFileName& file) {
  // A hit hands back the same shared description, so maps naming one file share a single parse.
  if (const auto hit = loader.entities_descriptions.find(file); hit != loader.entities_descriptions.end()) {
    return hit->second;
  }
  const IoResult<Bytes> bytes = read_resource(*loader.filesystem, file, kMaxTextResourceSize);
  if (!bytes) {
    console_log_line(*loader.log,
                     std::string("Failed to read entities description file! Error: ") + std::string(io_error_name(bytes.error())));
    // load_level does not fail on this: an empty description gives an empty model list.
    return std::make_shared<const EntitiesDescription>();
  }
  EntitiesDescription description =
      parse_entities_description(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  // Runs before the description is shared and cached, so every holder sees first_tool_by_type
  // already filled.
  fill_first_tool_by_type(description);
  auto shared = std::make_shared<const EntitiesDescription>(std::move(description));
  loader.entities_descriptions.emplace(file, shared);
  return shared;
}

std::vector<LevelModelEntry> build_level_model_list(std::span<const EntityPlacement> placements,
                                                    const EntitiesDescription& description) {
  const std::size_t actor_count = description.actors.size();
  std::vector<std::uint8_t> used_actor(actor_count, 0);
  for (const EntityPlacement& placement : placements) {
    // Placements that are not in use, or that name an actor past the list, mark nothing.
    if (placement.in_use != 0 && placement.actor_description < actor_count) used_actor[placement.actor_description] = 1;
  }
  // One pass: an actor emitted by a higher-numbered one is marked too late to be visited.
  for (std::size_t d = 0; d < actor_count; ++d) {
    if (used_actor[d] == 0) continue;
    for (const ActorOperation& operation : description.actors[d].operations) {
      if (operation.supply_emission.present != 0 && operation.supply_emission.part.ob_specjalny < actor_count) {
        used_actor[operation.supply_emission.part.ob_specjalny] = 1;
      }
    }
  }

  const std::size_t file_count = description.animation_files.size();
  std::vector<std::uint8_t> used_animation(file_count, 0);
  std::vector<std::uint8_t> flag_animation(file_count, 0);
  for (std::size_t d = 0; d < actor_count; ++d) {
    if (used_actor[d] == 0) continue;
    const ActorDescription& actor = description.actors[d];
    for (const ActorOperation& operation : actor.operations) {
      // Both animations of an operation count; a part with liczba_obr zero or an anim_nr outside
      // the file list adds nothing.
      for (const AnimationPart* part : {&operation.animation, &operation.directional_animation}) {
        if (part->liczba_obr == 0 || !names_animation(part->anim_nr, file_count)) continue;
        used_animation[part->anim_nr] = 1;
        // The flag is kept per file index, so a file used by any actor whose flags equal 1 carries
        // flag 1 even if unflagged actors use it too.
        if (actor.flags == 1) flag_animation[part->anim_nr] = 1;
      }
    }
  }
  for (const ToolDescription& tool : description.tools) {
    const auto type = static_cast<std::uint32_t>(tool.typ_przedmiotu);
    if (type < 1 || type > 11) continue;  // the kick and the weapons
    if (names_animation(tool.animacja, file_count)) used_animation[tool.animacja] = 1;
    // An obraz of 2000 or more names file obraz - 2000: 2003 marks file 3 when the list has more
    // than three files, and values below 2000 mark nothing.
    if (tool.obraz >= 2000 && names_animation(std::int64_t{tool.obraz} - 2000, file_count)) {
      used_animation[static_cast<std::size_t>(tool.obraz - 2000)] = 1;
    }
  }
  for (std::int32_t number : {description.numer_animacji_ptak, description.numer_animacji_szczur}) {
    if (names_animation(number, file_count)) used_animation[static_cast<std::size_t>(number)] = 1;
  }

  std::vector<LevelModelEntry> models;
  for (std::size_t a = 0; a < file_count; ++a) {
    // One entry per used file index, in index order; two indices whose files share a name become
    // equal entries when their flags match.
    if (used_animation[a] != 0) models.push_back({description.animation_files[a].file, flag_animation[a]});
  }
  // By name bytes; the flag orders equal names so that every repeat is next to its twin.
  std::sort(models.begin(), models.end(), [](const LevelModelEntry& x, const LevelModelEntry& y) {
    return x.file.bytes != y.file.bytes ? x.file.bytes < y.file.bytes : x.flag < y.flag;
  });
  // unique merges only neighbours, which the sort has made of equal entries; the same name with
  // flags 0 and 1 keeps both.
  models.erase(std::unique(models.begin(), models.end()), models.end());
  return models;
}

std::vector<LitObjectBox> build_lit_object_boxes(std::span<const MapObject> objects) {
  std::vector<LitObjectBox> boxes;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Only room objects whose first_light is not negative get a box.
    if (objects[i].kind != kMapObjectKindRoom || objects[i].first_light < 0) continue;
    MapObject grown = objects[i];
    // The copy is grown, not the map object: a half extent of 4 becomes 16, one of 40 stays, and
    // the bounds come from the grown copy.
    for (std::int32_t& half : grown.box.half_extent) half = std::max(half, kLitBoxMinHalfExtent);
    boxes.push_back({map_object_bounds(grown), static_cast<std::uint32_t>(i),
                     static_cast<std::uint8_t>(objects[i].first_light & 0xFF)});
  }
  return boxes;
}

PolygonTree build_polygon_1011_tree(const ZvoxAnt& zvox, const ZmapAnt& zmap) {
  std::vector<std::uint32_t> ids = claimed_polygon_ids(LevelPolygons{zvox.objects, zmap.polygons}, false);
  // Keeps only the claimed ids whose polygon's texture is kWaterKind.
  std::erase_if(ids,
                [&zmap](std::uint32_t id) { return zmap.polygons[polygon_id_polygon(id)].texture != kWaterKind; });
  PolygonTree tree;
  build_polygon_tree(tree, ids, zvox.objects, zmap.polygons);
  return tree;
}

bool load_level(GameDataLoader& loader, std::optional<LoadedLevel>& level, std::uint32_t map) {
  const std::shared_ptr<const MapList> maps = load_map_list(loader);
  const MapRecord* record = find_map_or_log(loader, *maps, map);
  // Nothing that fails may cost the level held: it is replaced only by a complete one.
  if (record == nullptr) return false;
  const ShortFileName entities_file =
      record->entities_file.bytes[0] != 0 ? record->entities_file : copy_upper_file_name(kDefaultEntitiesFile);
  std::shared_ptr<const EntitiesDescription> entities = load_entities_description(loader, entities_file);

  // All five are asked for even after a failure, each logging its own. The objects are checked
  // against the polygons before the trees are built from them.
  std::shared_ptr<const ZmapAnt> polygons = load_map_ant(loader, map);
  std::shared_ptr<const ZvoxAnt> objects = load_map_vox(loader, map);
  // The check may hand back a replacement object set; it needs both files, so it is skipped when
  // either failed.
  if (polygons && objects) objects = check_map_objects(loader, map, std::move(objects), *polygons);
  std::shared_ptr<const ZpozAnt> placements = load_map_poz(loader, map);
  std::shared_ptr<const MapBoxTree> object_tree = get_map_object_tree(loader, map);
  std::shared_ptr<const PolygonTree> polygon_tree = get_map_polygon_tree(loader, map);
  // Returning before emplace leaves whatever level was held untouched.
  if (!polygons || !objects || !placements || !object_tree || !polygon_tree) return false;

  LoadedLevel& loaded = level.emplace();
  loaded.level_index = map;
  // These three read through objects, polygons, placements and entities, so they must run before
  // those pointers are moved into the level below.
  loaded.polygon_1011_tree = build_polygon_1011_tree(*objects, *polygons);
  loaded.lit_object_boxes = build_lit_object_boxes(objects->objects);
  loaded.level_models = build_level_model_list(placements->placements, *entities);
  loaded.entities = std::move(entities);
  loaded.polygons = std::move(polygons);
  loaded.map_objects = std::move(objects);
  loaded.placements = std::move(placements);
  loaded.polygon_tree = std::move(polygon_tree);
  loaded.object_tree = std::move(object_tree);
  return true;
}

}  // namespace vb
