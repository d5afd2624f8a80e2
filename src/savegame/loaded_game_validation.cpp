#include "savegame/loaded_game_validation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/box3.h"
#include "common/f32_math.h"
#include "level/box_sweep.h"
#include "world_state/actor_capacity.h"

namespace vb {
namespace {

constexpr std::uint32_t kHighestSkill = 3;
constexpr std::uint32_t kHighestWeaponRaise = 12;
constexpr float kFastestFall = 54;  // the actor update keeps a vertical speed within this either way
// The turn keys' damping keeps a turn speed below 2.5 field-of-view factors (4.5 radians a
// second); far faster ones would overflow the damping's product into an endless turn.
constexpr float kFastestTurn = 1000;
// A contact names an entity box by a 16-bit index, all ones meaning none.
constexpr std::size_t kNameableEntityBoxes = kNoContactIndex;

bool finite(float v) { return std::isfinite(v); }
bool finite(const Vec3& v) { return finite(v[0]) && finite(v[1]) && finite(v[2]); }
bool finite(const Box3& b) {
  return finite(b.min_x) && finite(b.min_y) && finite(b.min_z) && finite(b.max_x) && finite(b.max_y) &&
         finite(b.max_z);
}

// Every float that a save holds of a world-state record: in its nested records, arrays, lists
// and present optionals, the live slots of its pools (a free slot's record is not saved) and
// every record of its rings.
template <class T>
bool all_finite(const T& value) {
  if constexpr (std::is_floating_point_v<T>) {
    return finite(value);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    return true;
  } else if constexpr (requires { value.occupancy; value.slots; }) {  // a SlotPool
    for (const auto& slot : value.slots) {
      if (slot.present != 0 && !all_finite(slot.record)) return false;
    }
    return true;
  } else if constexpr (requires { value.counter; value.records; }) {  // a WorldRing
    return all_finite(value.records);
  } else if constexpr (VisitableRecord<const T>) {
    bool all = true;
    visit_fields(value, [&](const auto& field) { all = all && all_finite(field); });
    return all;
  } else if constexpr (requires { value.has_value(); }) {
    return !value.has_value() || all_finite(*value);
  } else {
    for (const auto& element : value) {
      if (!all_finite(element)) return false;
    }
    return true;
  }
}

// "N things, at most M": more than the world can hold.
std::string count_problem(std::size_t count, std::string_view things, std::size_t limit) {
  return std::to_string(count) + " " + std::string(things) + ", at most " + std::to_string(limit);
}

// A tool fires its projectile at its speed along a unit direction. After that only gravity
// speeds one up (1.38 a tick at most, for 90 ticks at most: under 125), and a bounce slows
// it; so no component of a velocity from play exceeds the fastest tool's speed plus 125. Twice
// the speed plus 128 leaves room for rounding. The bound (under 1e10 for any u32 speed) also
// keeps every position finite while the projectile flies: a step that small added to a finite
// f32 (whose spacing near the largest is about 2e31) rounds to a finite one.
float fastest_projectile_step(const EntitiesDescription& entities) {
  std::uint32_t fastest = 0;
  for (const ToolDescription& tool : entities.tools) fastest = std::max(fastest, tool.predkosc);
  return 2 * static_cast<float>(fastest) + 128;
}

// The sound times and volumes of a playing sound or an ambient loop.
template <class SavedSound>
bool sound_finite(const SavedSound& sound) {
  return finite(sound.seconds_played) && finite(sound.left) && finite(sound.right);
}

bool audio_finite(const AudioProcessorState& audio) {
  return std::ranges::all_of(audio.playing_sounds, sound_finite<SavedPlayingSound>) &&
         std::ranges::all_of(audio.ambient_slots, sound_finite<SavedAmbientSlot>);
}

bool index_or_none(std::uint32_t index, std::size_t size) { return index == kNoIndex || index < size; }
bool node_or_none(std::uint16_t node, std::size_t nodes) { return node == kNoNode || node < nodes; }

// An owner, shooter or target code: none, the player or an actor.
bool entity_code(std::uint32_t code, std::size_t actors) { return code == kPlayerOwner || index_or_none(code, actors); }

template <class Record, std::size_t N, class Check>
bool live_slots_pass(const SlotPool<Record, N>& pool, Check&& check) {
  for (const PoolSlot<Record>& slot : pool.slots) {
    if (slot.present != 0 && !check(slot.record)) return false;
  }
  return true;
}

std::string_view navigation_problem(const GlobalNavigationGraph& graph) {
  const std::size_t nodes = graph.nodes.size();
  if (nodes > kMaxNavNodes) return "more navigation nodes than node numbers";
  if (!finite(graph.standing_box) || !finite(graph.large_box)) return "standing box not finite";
  if (!finite(graph.grid_size) || graph.grid_size <= 0) return "grid step not positive";
  for (const NavNode& node : graph.nodes) {
    if (!finite(node.position)) return "navigation node position not finite";
    if (std::uint64_t{node.first_link} + node.link_count > graph.links.size()) return "node links beyond the links";
  }
  for (NavLink link : graph.links) {
    if (nav_link_target(link) >= nodes) return "link target beyond the nodes";
  }
  for (const PatrolNavigationInfo& route : graph.patrol_infos) {
    for (std::uint16_t node : route.nodes) {
      if (!node_or_none(node, nodes)) return "patrol route node beyond the nodes";
    }
    for (std::uint16_t node : route.large_nodes) {
      if (!node_or_none(node, nodes)) return "patrol route node beyond the nodes";
    }
  }
  for (std::uint16_t item : graph.node_tree.items) {
    if (item >= nodes) return "tree item beyond the nodes";
  }
  const std::vector<BBoxTreeNode>& tree = graph.node_tree.nodes;
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const BBoxTreeNode& node = tree[i];
    if (node.leaf != 0) {
      if (std::uint64_t{node.a} + node.b > graph.node_tree.items.size()) return "tree leaf beyond the items";
    } else if (node.a <= i || node.b <= i || node.a >= tree.size() || node.b >= tree.size()) {
      // Children always follow their parent, so no walk can come back to a node.
      return "tree child out of order";
    }
  }
  return {};
}

std::string_view actors_problem(const WorldState& world, const LoadedLevel& level, std::size_t nav_nodes) {
  const EntitiesDescription& entities = *level.entities;
  const std::size_t actors = world.actors.size();
  const std::size_t placements = level.placements ? level.placements->placements.size() : 0;
  if (actors < placements) return "fewer actors than placements";
  const std::size_t boxes = world.entity_boxes.size();
  for (const ActorState& actor : world.actors) {
    if (actor.active == 0) continue;
    if (actor.description >= entities.actors.size()) return "actor description beyond the descriptions";
    if (actor.operation >= entities.actors[actor.description].operations.size()) {
      return "actor operation beyond its description";
    }
    if (!index_or_none(actor.box_index, boxes)) return "actor box beyond the entity boxes";
    if (!entity_code(actor.target, actors) || !index_or_none(actor.item_goal, actors)) {
      return "actor target beyond the actors";
    }
    if (!(f32_abs(actor.speed) <= kFastestFall)) return "actor falls faster than any fall";
    // Health only falls from the full health a description gives, and healing stops there.
    const auto full_health = static_cast<std::uint32_t>(entities.actors[actor.description].health);
    if (static_cast<std::uint32_t>(actor.health) > full_health) return "actor health above its full health";
  }
  for (const ActorRoute& route : world.actor_routes) {
    if (!node_or_none(route.goal_node, nav_nodes) || !node_or_none(route.current_node, nav_nodes)) {
      return "route node beyond the navigation nodes";
    }
    for (std::uint16_t node : route.route) {
      if (!node_or_none(node, nav_nodes)) return "route node beyond the navigation nodes";
    }
  }
  return {};
}

// The numbers of the player that the tick keeps within a range.
std::string_view player_problem(const PlayerState& player) {
  const auto fraction = [](float v) { return v >= 0 && v <= 1; };
  if (!fraction(player.crouch)) return "player crouch outside 0 to 1";
  if (!fraction(player.weapon_use.blend) || !fraction(player.kick_use.blend)) {
    return "weapon recovery outside 0 to 1";
  }
  if (player.weapon_switch_timer > kHighestWeaponRaise) return "weapon raise above 12";
  return {};
}

std::string world_problem(const WorldState& world, const LoadedLevel& level, std::size_t nav_nodes) {
  // The counts first: they bound the work of every check after them.
  if (world.actors.size() > kActorCapacity) return count_problem(world.actors.size(), "actors", kActorCapacity);
  if (world.entity_boxes.size() > kNameableEntityBoxes) {
    return count_problem(world.entity_boxes.size(), "entity boxes", kNameableEntityBoxes);
  }
  if (!all_finite(world)) return "a number of the world not finite";
  if (world.skill > kHighestSkill) return "skill above 3";
  if (world.sound_events.next >= kSoundEventCount) return "sound event index beyond the ring";
  const std::size_t actors = world.actors.size();
  for (const EntityBox& box : world.entity_boxes) {
    if (!entity_code(box.owner, actors) || box.owner == kNoIndex) return "entity box owner beyond the actors";
  }
  const PlayerState& player = world.player;
  if (!index_or_none(player.box_index, world.entity_boxes.size())) return "player box beyond the entity boxes";
  if (const std::string_view problem = player_problem(player); !problem.empty()) return std::string(problem);
  for (const Footprint& print : world.footprints.records) {
    if (print.foot > 1) return "footprint of neither foot";
  }
  const std::size_t map_objects = level.map_objects ? level.map_objects->objects.size() : 0;
  if (world.moving_objects.size() != world.moving_object_boxes.size()) return "moving objects without their boxes";
  for (const MovingObjectBox& box : world.moving_object_boxes) {
    if (box.map_object >= map_objects) return "moving box beyond the map objects";
  }
  if (const std::string_view problem = actors_problem(world, level, nav_nodes); !problem.empty()) {
    return std::string(problem);
  }

  const std::size_t triggers = level.map_objects ? level.map_objects->trigger_boxes.size() : 0;
  if (!live_slots_pass(world.birds, [&](const Bird& b) { return b.group < triggers; }) ||
      !live_slots_pass(world.rats, [&](const Rat& r) { return r.group < triggers; })) {
    return "creature trigger beyond the trigger boxes";
  }
  const auto owned = [&](std::uint32_t owner) { return entity_code(owner, actors); };
  if (!live_slots_pass(world.flames, [&](const Flame& f) { return owned(f.owner); }) ||
      !live_slots_pass(world.flash_lights, [&](const FlashLight& l) { return owned(l.owner); }) ||
      !live_slots_pass(world.muzzle_flashes, [&](const MuzzleFlash& f) { return owned(f.owner); })) {
    return "effect owner beyond the actors";
  }
  const std::size_t tools = level.entities->tools.size();
  if (!live_slots_pass(world.projectiles, [&](const Projectile& p) {
        return p.tool < tools && owned(p.shooter);
      })) {
    return "projectile tool or shooter out of range";
  }
  const float fastest = fastest_projectile_step(*level.entities);
  if (!live_slots_pass(world.projectiles, [&](const Projectile& p) {
        return f32_abs(p.velocity[0]) <= fastest && f32_abs(p.velocity[1]) <= fastest &&
               f32_abs(p.velocity[2]) <= fastest;
      })) {
    return "projectile faster than any tool fires one";
  }
  for (const ImpactRecord& hit : world.hits) {
    if (hit.tool >= tools || !owned(hit.hit_owner) || !owned(hit.shooter)) return "hit tool or owner out of range";
  }
  const std::size_t moving_boxes = world.moving_object_boxes.size();
  if (!live_slots_pass(world.stuck_effects, [&](const StuckEffect& e) { return index_or_none(e.box_index, moving_boxes); })) {
    return "attached effect beyond the moving boxes";
  }
  if (!live_slots_pass(world.broken_surfaces, [&](const BrokenSurface& s) { return s.map_object < map_objects; })) {
    return "surface mark beyond the map objects";
  }
  return {};
}

}  // namespace

std::string loaded_game_problem(const SaveFile& file, const LoadedLevel& level) {
  if (!level.entities) return "level without entity descriptions";
  const CameraControllerState& camera = file.camera;
  if (!finite(camera.yaw) || !finite(camera.pitch) || !finite(camera.yaw_speed) || !finite(camera.pitch_speed) ||
      !finite(camera.zoom)) {
    return "camera not finite";
  }
  if (!(f32_abs(camera.yaw_speed) <= kFastestTurn) || !(f32_abs(camera.pitch_speed) <= kFastestTurn)) {
    return "camera turn speed beyond any turn key";
  }
  // The zoom scales the field of view and the mouse: the zoom key keeps it within 0 to 1.
  if (!(camera.zoom >= 0 && camera.zoom <= 1)) return "camera zoom outside 0 to 1";
  if (!audio_finite(file.audio)) return "a number of the sounds not finite";
  if (const std::string_view problem = navigation_problem(file.navigation); !problem.empty()) {
    return std::string(problem);
  }
  return world_problem(file.world, level, file.navigation.nodes.size());
}

bool validate_loaded_game(const SaveFile& file, const LoadedLevel& level) {
  return loaded_game_problem(file, level).empty();
}

std::string save_load_back_problem(std::span<const std::uint8_t> bytes, const LoadedLevel& level) {
  if (bytes.size() > kMaxSaveFileSize) return count_problem(bytes.size(), "bytes of save file", kMaxSaveFileSize);
  const SaveFileRead read = read_save_file(bytes);
  if (!read.file) return "the written file does not read back";
  if (read.trailing_bytes) return "bytes left over after the written file";
  return loaded_game_problem(*read.file, level);
}

}  // namespace vb
