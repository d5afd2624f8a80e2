/*
 * Builds a level's starting WorldState from the loaded level's placements, map objects and trigger
 * boxes. setup_level_world runs the steps in a fixed order: actors from placements, their routes
 * and operation geometry, the player at the start placement, the moving map objects, then birds
 * and rats, and last the map's opening message. Birds and rats take their positions from the
 * world's random generator in trigger-box order, so reordering the boxes or the draws moves every
 * later creature. Actor slots stay index-aligned with the placement list, so a placement's index
 * is also its actor's index.
 */
#include "level_start/level_world_setup.h"

#include <algorithm>
#include <string>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "level/bbox_tree_builders.h"
#include "level/level_polygons.h"
#include "level/map_box_query.h"
#include "world/actors/actor_spawning.h"
#include "world/effects/sound_events.h"
#include "world/entity_boxes.h"
#include "world/movers/moving_objects.h"
#include "world_state/world_message.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

// Actors of this actor_type are the ones counted as enemies in the log line.
constexpr std::uint32_t kCombatantKind = 2;
constexpr std::int32_t kDefaultPlayerHealth = 100;
constexpr float kTurn = 6.2831855f;  // 2 pi

// Asks the map box tree, from root node 0, whether `box` meets any map object; the query reports
// through the out flag.
bool overlaps_map(const LoadedLevel& level, const Box3& box) {
  bool overlaps = false;
  map_box_tree_box_query(level_map_box_tree(level), 0, box, level_polygons(level).map_objects, overlaps);
  return overlaps;
}

// The placement's point list when it has an area box in use.
const PatrolPointList* area_of(const ZpozAnt& placements, const EntityPlacement& placement) {
  // Going through int32 first turns a negative list index into a huge unsigned one, so the bounds
  // check below rejects it: -1 becomes 4294967295 and yields nullptr.
  const auto list = static_cast<std::uint32_t>(std::int32_t{placement.patrol_list});
  if (list >= placements.patrol_lists.size() || placements.patrol_lists[list].area_in_use == 0) return nullptr;
  return &placements.patrol_lists[list];
}

void place_actors(const LoadedLevel& level, const GameParams& params, WorldState& world, ConsoleLog& log) {
  const EntitiesDescription& entities = *level.entities;
  const std::vector<EntityPlacement>& placements = level.placements->placements;
  // One default slot per placement, so skipped placements leave an empty actor at their own index
  // and actor i always belongs to placement i.
  world.actors.assign(placements.size(), ActorState{});
  std::uint32_t enemies = 0;
  for (std::uint32_t i = 0; i < placements.size(); ++i) {
    const EntityPlacement& placement = placements[i];
    const std::uint32_t number = placement.actor_description;
    // Description 0 is the player start (see place_player), so it never becomes an actor; an index
    // past the description table is skipped as well.
    if (placement.in_use == 0 || number == 0 || number >= entities.actors.size()) continue;
    const ActorDescription& description = entities.actors[number];
    if (description.operations.empty()) continue;
    if (removed_by_presence(params, world.skill, description, i)) continue;
    // Counted before the area test, so an actor left for its trigger still counts as an enemy of
    // the map.
    if (description.actor_type == kCombatantKind) ++enemies;
    // An actor whose area reaches into the map waits for the player to come (it is spawned
    // by its trigger).
    const PatrolPointList* area = area_of(*level.placements, placement);
    if (area && overlaps_map(level, map_int_box_bounds(area->area))) continue;
    world.actors[i] = make_placed_actor(placement, number, description);
  }
  // For example "On map 3 with skill 2 has 14 enemies".
  console_log_line(log, "On map " + std::to_string(level.level_index) + " with skill " +
                            std::to_string(world.skill) + " has " + std::to_string(enemies) + " enemies");
}

std::int32_t inventory_amount(const PlayerState& player, ToolType type) {
  const auto slot = static_cast<std::size_t>(type);
  // A type beyond the inventory counts as not held.
  return slot < player.inventory.size() ? player.inventory[slot] : 0;
}

// The last weapon of types 1..11 held whose ammunition is held or not needed; none without.
ToolType starting_weapon(const EntitiesDescription& entities, const PlayerState& player) {
  ToolType chosen = ToolType::none;
  // Types go upward and each usable one overwrites `chosen`, so the highest usable type wins:
  // holding types 2 and 5 where type 5's ammunition is not held gives type 2.
  for (std::uint8_t t = 1; t <= 11; ++t) {
    const auto type = static_cast<ToolType>(t);
    if (inventory_amount(player, type) == 0) continue;
    const auto tool = static_cast<std::uint32_t>(entities.first_tool_by_type[t]);
    bool usable = true;
    // A tool index or ammunition index outside the tool table means no ammunition check, so the
    // weapon counts as usable.
    if (tool < entities.tools.size()) {
      const auto ammunition = static_cast<std::uint32_t>(entities.tools[tool].ammo_przedm);
      if (ammunition < entities.tools.size()) {
        usable = inventory_amount(player, entities.tools[ammunition].typ_przedmiotu) != 0;
      }
    }
    if (usable) chosen = type;
  }
  return chosen;
}

void carry_player_over(const PlayerState& carried, bool empty_pockets, PlayerState& player) {
  // Health and armour always carry over; when the map empties pockets, the fresh starting
  // inventory and weapon set by place_player stay.
  player.health = carried.health;
  player.armour = carried.armour;
  if (empty_pockets) return;
  player.inventory = carried.inventory;
  // These three types are zeroed on every carry, so the player never keeps them into the next map.
  for (const ToolType key : {ToolType::karta_a, ToolType::karta_b, ToolType::karta_c}) {
    player.inventory[static_cast<std::size_t>(key)] = 0;
  }
  // Checked against the inventory just copied (with the three types zeroed); a weapon no longer
  // held falls back to kick.
  player.weapon_slot = inventory_amount(player, carried.weapon_slot) != 0 ? carried.weapon_slot : ToolType::kick;
  player.selected_item = carried.selected_item;
  player.acid_suit_on = carried.acid_suit_on;
  player.night_vision_on = carried.night_vision_on;
  player.infrared_on = carried.infrared_on;
  player.flashlight_on = carried.flashlight_on;
  player.jetpack_on = carried.jetpack_on;
  player.camouflage_on = carried.camouflage_on;
}

void place_player(const LoadedLevel& level, const MapList& maps, const PlayerState* carried, WorldState& world) {
  const EntitiesDescription& entities = *level.entities;
  const std::vector<EntityPlacement>& placements = level.placements->placements;
  // The first placement in use with description 0 is the player start; with none, the player keeps
  // the state make_level_world_state gave and no player entity box is added.
  const auto start = std::find_if(placements.begin(), placements.end(), [](const EntityPlacement& placement) {
    return placement.in_use != 0 && placement.actor_description == 0;
  });
  if (start == placements.end()) return;
  PlayerState& player = world.player;
  player.position = Vec3{static_cast<float>(start->position[0]), static_cast<float>(start->position[1]),
                         static_cast<float>(start->position[2])};
  player.yaw = static_cast<float>(start->angle) * kRadiansPerAngleUnit;
  // The player's health comes from actor description 0, or 100 when the level has no actor
  // descriptions.
  player.health = entities.actors.empty() ? kDefaultPlayerHealth : static_cast<std::int32_t>(entities.actors[0].health);
  player.armour = 0;
  for (std::size_t type = 0; type < kToolTypeCount; ++type) {
    const auto tool = static_cast<std::uint32_t>(entities.first_tool_by_type[type]);
    // Each type starts with the `bohater_ma` count of its first tool, and 0 when that tool index
    // is outside the tool table.
    player.inventory[type] = tool < entities.tools.size() ? static_cast<std::int32_t>(entities.tools[tool].bohater_ma) : 0;
  }
  // Chosen from the fresh inventory before any carry-over, so carry_player_over can replace it.
  player.weapon_slot = starting_weapon(entities, player);
  if (carried) {
    const MapRecord* record = find_map(maps, level.level_index);
    carry_player_over(*carried, record && record->empty_pockets, player);
  }
  // Set after the carry-over so the chosen slot matches the weapon actually held.
  player.chosen_weapon_slot = player.weapon_slot;
  add_player_entity_box(entities, world);
}

void add_moving_objects(const LoadedLevel& level, WorldState& world) {
  const std::span<const MapObject> objects = level_polygons(level).map_objects;
  for (std::uint32_t k = 0; k < objects.size(); ++k) {
    // Kind 0 and room objects are not movable; every other object gets a state and a box pushed
    // together, keeping the two lists index-aligned with `k` as the map object index.
    if (objects[k].kind == 0 || objects[k].kind == kMapObjectKindRoom) continue;
    world.moving_objects.push_back(MovingObjectState{});
    world.moving_object_boxes.push_back(placed_moving_object_box(objects[k], k, 0));
  }
}

// A grid of perched birds on the lower face of the box, at most 8 by 8 cells of about 64
// units; five draws per cell whether or not the pool has room.
void perch_birds(WorldState& world, const Box3& box, float width, float depth, std::uint32_t source) {
  // Width 200 gives ceil(3.125) = 4 columns of 50 units; depth 1000 gives ceil(15.6) = 16, capped
  // to 8 rows of 125 units.
  const std::int32_t columns = std::min(saturating_f32_to_i32(f32_ceil(width / 64.0f)), 8);
  const std::int32_t rows = std::min(saturating_f32_to_i32(f32_ceil(depth / 64.0f)), 8);
  const float cell_x = width / static_cast<float>(columns);
  const float cell_y = depth / static_cast<float>(rows);
  for (std::int32_t j = 0; j < rows; ++j) {
    for (std::int32_t i = 0; i < columns; ++i) {
      const std::uint32_t d1 = next_random(world);
      const std::uint32_t d2 = next_random(world);
      const std::uint32_t d3 = next_random(world);
      const std::uint32_t d4 = next_random(world);
      const std::uint32_t d5 = next_random(world);
      Bird bird;
      bird.position = Vec3{
          box.min_x + cell_x * (static_cast<float>(i) + 0.1f + static_cast<float>(d1) * 0.8f / 32768.0f),
          box.min_y + cell_y * (static_cast<float>(j) + 0.1f + static_cast<float>(d2) * 0.8f / 32768.0f), box.max_z};
      bird.yaw = static_cast<float>(d3) * kTurn / 32768.0f;
      // Only the low 8 bits of the trigger box index are kept.
      bird.group = static_cast<std::uint8_t>(source);
      // A pitch from 64 to 191 and an age offset from 0 to 255.
      bird.pitch = static_cast<std::uint8_t>(64 + d4 % 128);
      bird.age_offset = static_cast<std::uint8_t>(d5 % 256);
      allocate_pool_slot(world.birds, bird);
    }
  }
}

// Rats scattered over the lower face, one per 4096 square units, 1 to 16.
void scatter_rats(WorldState& world, const Box3& box, float width, float depth, std::uint32_t source) {
  const float cells = f32_ceil(width * depth / 4096.0f);
  // A 100 by 100 box gives ceil(2.44) = 3 rats; a 1000 by 1000 box gives 245, capped at 16.
  const std::int32_t count = std::clamp(saturating_f32_to_i32(cells), 1, 16);
  for (std::int32_t n = 0; n < count; ++n) {
    const std::uint32_t d1 = next_random(world);
    const std::uint32_t d2 = next_random(world);
    const std::uint32_t d3 = next_random(world);
    Rat rat;
    rat.position = Vec3{box.min_x + static_cast<float>(d1) * width / 32767.0f,
                        box.min_y + static_cast<float>(d2) * depth / 32767.0f, box.max_z};
    rat.yaw = static_cast<float>(d3) * kTurn / 32768.0f;
    // The target is the rat's own spot, so it starts with nowhere to go.
    rat.target = {rat.position[0], rat.position[1]};
    rat.group = static_cast<std::uint8_t>(source);
    allocate_pool_slot(world.rats, rat);
  }
}

void place_creatures(const LoadedLevel& level, WorldState& world) {
  const std::vector<TriggerBox>& boxes = level.map_objects->trigger_boxes;
  for (std::uint32_t r = 0; r < boxes.size(); ++r) {
    const TriggerBox& record = boxes[r];
    const Box3 box = map_int_box_bounds(record.box);
    // Only trigger boxes that meet a map object get creatures.
    if (!overlaps_map(level, box)) continue;
    // Doubled in 64 bits so a large half extent cannot overflow an int before the float
    // conversion.
    const float width = static_cast<float>(2 * static_cast<std::int64_t>(record.box.half_extent[0]));
    const float depth = static_cast<float>(2 * static_cast<std::int64_t>(record.box.half_extent[1]));
    // Both kinds are tested separately, and `r` becomes the creatures' group.
    if (record.kind == kBirdTriggerKind) perch_birds(world, box, width, depth, r);
    if (record.kind == kRatTriggerKind) scatter_rats(world, box, width, depth, r);
  }
}

}  // namespace

WorldState setup_level_world(const LoadedLevel& level, const GameParams& params, const MapList& maps,
                             std::uint32_t skill, const PlayerState* carried, ConsoleLog& log) {
  WorldState world = make_level_world_state(skill);
  // Sized to the level's polygon count before any placement step, since the world's later queries
  // use it.
  world.disabled_polygons = make_disabled_polygon_mask(level_polygons(level).polygons.size());
  place_actors(level, params, world, log);
  // Sized to the patrol lists after the actors exist; operation geometry then runs for every actor
  // slot, empty ones included.
  world.actor_routes.assign(level.placements->patrol_lists.size(), ActorRoute{});
  for (std::uint32_t i = 0; i < world.actors.size(); ++i) update_operation_geometry(*level.entities, i, world);
  place_player(level, maps, carried, world);
  add_moving_objects(level, world);
  place_creatures(level, world);
  // Pushed only when the map appears in the map list.
  if (const MapRecord* record = find_map(maps, level.level_index)) push_message(world, record->game_kind_text);
  return world;
}

}  // namespace vb
