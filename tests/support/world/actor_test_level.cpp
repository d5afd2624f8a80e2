/*
 * Builds a loaded level and world state around a LevelBuilder map so that actor code can be run
 * one tick or one actor at a time. test_resources supplies near-empty game tables with a distinct
 * sound number per role, make_level builds the trees and caches a loaded level carries, and
 * ActorTestLevel joins them to a world whose player already has an entity box. Actors added later
 * get their operation geometry at once; tick, update and begin then drive the world code with the
 * class's route search state.
 */
#include "support/world/actor_test_level.h"

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "level/bbox_tree_builders.h"
#include "level/level_loading.h"
#include "level/level_polygons.h"
#include "level/map_file_loaders.h"
#include "level/navigation_build.h"
#include "world/entity_boxes.h"
#include "world/sweep_boxes.h"
#include "world/world_tick.h"
#include "world_state/entity_box.h"

namespace vb::test {
namespace {

GameResources test_resources() {
  GameResources resources;
  resources.game_params = std::make_shared<GameParams>();
  resources.map_list = std::make_shared<MapList>();
  resources.material_table = std::make_shared<MaterialTable>();
  auto materials = std::make_shared<MaterialProperties>();
  materials->materials.emplace_back();
  resources.material_properties = std::move(materials);
  auto sounds = std::make_shared<SoundDescriptions>();
  // Each role gets its own number from test_sound (role 0 gives 10), so a test can tell which role
  // a sound came from.
  for (std::size_t role = 0; role < kSoundRoleCount; ++role) sounds->roles[role] = test_sound(static_cast<SoundRole>(role));
  resources.sound_descriptions = std::move(sounds);
  resources.string_table = std::make_shared<StringTable>();
  return resources;
}

LoadedLevel make_level(const LevelBuilder& geometry, EntitiesDescription entities, GlobalNavigationGraph graph) {
  LoadedLevel level;
  auto zvox = std::make_shared<ZvoxAnt>(geometry.zvox());
  auto zmap = std::make_shared<ZmapAnt>(geometry.zmap());
  std::vector<std::uint32_t> polygon_ids;
  std::vector<std::uint16_t> object_ids;
  for (std::uint32_t i = 0; i < zvox->objects.size(); ++i) {
    const MapObject& object = zvox->objects[i];
    const auto& half = object.box.half_extent;
    // Only boxes with a group count of 0 or more and positive extent on every axis enter the box
    // tree; a flat or negative-group box is left out.
    if (object.group_count >= 0 && half[0] > 0 && half[1] > 0 && half[2] > 0) {
      object_ids.push_back(static_cast<std::uint16_t>(i));
    }
    // Polygons come only from room objects or kind 0, and special surface textures are dropped
    // before the polygon tree is built.
    if (object.kind != kMapObjectKindRoom && object.kind != 0) continue;
    const ObjectPolygons range = object_polygons(object, zmap->polygons.size());
    for (std::uint32_t p = range.first; p < range.end; ++p) {
      if (!is_special_surface_texture(zmap->polygons[p].texture)) polygon_ids.push_back(make_polygon_id(i, p));
    }
  }
  auto polygon_tree = std::make_shared<PolygonTree>();
  build_polygon_tree(*polygon_tree, polygon_ids, zvox->objects, zmap->polygons);
  auto object_tree = std::make_shared<MapBoxTree>();
  build_map_box_tree(*object_tree, object_ids, zvox->objects);
  level.polygon_1011_tree = build_polygon_1011_tree(*zvox, *zmap);
  // Runs on the entities before they are moved into the shared description.
  fill_first_tool_by_type(entities);
  level.entities = std::make_shared<EntitiesDescription>(std::move(entities));
  // The trees above are built from zvox and zmap before these moves empty the local pointers.
  level.polygons = std::move(zmap);
  level.map_objects = std::move(zvox);
  level.placements = std::make_shared<ZpozAnt>(geometry.zpoz());
  level.polygon_tree = std::move(polygon_tree);
  level.object_tree = std::move(object_tree);
  level.navigation_graph = std::move(graph);
  // Called after every other field is set, as it takes the completed level.
  make_sweep_plane_caches(level, navigation_worker_thread_count());
  return level;
}

}  // namespace

std::int32_t test_sound(SoundRole role) { return 10 + static_cast<std::int32_t>(role); }

// Tries states 0, 1, 2, … on a scratch world and returns the first one the predicate accepts; the
// loop ends only on acceptance.
std::uint32_t random_state_where(const std::function<bool(WorldState&)>& wanted) {
  WorldState scratch;
  for (std::uint32_t state = 0;; ++state) {
    scratch.random_state = state;
    if (wanted(scratch)) return state;
  }
}

ActorTestLevel::ActorTestLevel(const LevelBuilder& geometry, EntitiesDescription entities, GlobalNavigationGraph graph,
                               const Vec3& player)
    : resources(test_resources()), level(make_level(geometry, std::move(entities), std::move(graph))) {
  // The mask is sized to the polygon count, and one route per patrol list keeps route indices in
  // step with patrol list indices.
  world.disabled_polygons = make_disabled_polygon_mask(level_polygons(level).polygons.size());
  world.actor_routes.assign(level.placements->patrol_lists.size(), ActorRoute{});
  world.player.health = 100;
  place_player(player);
}

std::uint32_t ActorTestLevel::add_actor(std::uint32_t description, const Vec3& position, float yaw,
                                        std::uint32_t route_index) {
  // at() throws std::out_of_range for a description index past the list.
  const ActorDescription& d = entities().actors.at(description);
  ActorState actor;
  actor.active = 1;
  actor.description = description;
  actor.position = position;
  actor.yaw = yaw;
  actor.health = static_cast<std::int32_t>(d.health);
  actor.armour = static_cast<std::int32_t>(d.header_value_4);
  actor.ammunition = static_cast<std::int32_t>(d.ilosc_amunicji);
  actor.route_index = route_index;
  world.actors.push_back(actor);
  const auto index = static_cast<std::uint32_t>(world.actors.size() - 1);
  // Called after the push so that the new index is valid inside the world.
  update_operation_geometry(entities(), index, world);
  return index;
}

void ActorTestLevel::place_player(const Vec3& position) {
  // An existing box is removed first, so placing the player again leaves a single player box.
  if (world.player.box_index != kNoIndex) {
    const std::uint32_t box = world.player.box_index;
    world.player.box_index = kNoIndex;
    remove_entity_box(world, box);
  }
  world.player.position = position;
  add_player_entity_box(entities(), world);
}

// An empty PlayerCommand means the player gives no input during the tick.
void ActorTestLevel::tick() { world_tick(resources, level, PlayerCommand{}, world, route_search); }

std::uint64_t ActorTestLevel::update(std::uint32_t index) {
  // A fresh budget per call makes the returned count the expansions of this one update alone.
  RouteSearchBudget budget{route_search};
  update_actor(resources, level, world, index, budget);
  return budget.expansions;
}

ActorUpdate ActorTestLevel::begin(std::uint32_t index) {
  // Uses the class's budget member, not a fresh one; an actor with no update raises
  // std::invalid_argument.
  std::optional<ActorUpdate> update = begin_actor_update(resources, level, world, index, budget);
  if (!update) throw std::invalid_argument("no update for this actor");
  return std::move(*update);
}

ActorDescription combatant_description(std::uint32_t mode, std::uint32_t speed) {
  ActorDescription description;
  description.health = 100;
  description.actor_type = 2;
  description.ilosc_amunicji = 10;
  ActorOperation operation;
  operation.animation_kind = AnimationKind::animacja_naprzod;
  operation.animation.liczba_obr = 1;
  operation.animation.add_z = -28;
  operation.animation.szer_x = 14;
  operation.animation.szer_y = 14;
  operation.animation.szer_z = 28;
  // Mode 0 leaves steering absent; any other mode sets it with the given speed.
  if (mode != 0) {
    operation.steering.present = 1;
    operation.steering.part.tryb_pracy = mode;
    operation.steering.part.szybkosc = speed;
  }
  description.operations.push_back(operation);
  return description;
}

}  // namespace vb::test
