/*
 * Writes two save-file seeds for the fuzzer: an empty world that holds only an autosave title and
 * map number, and a small running game with a few records in the world, the audio and the
 * navigation graph. The small game is run through validate_loaded_game against save_file_level()
 * before it is written, and the program aborts if the checks reject it. The small game therefore
 * starts from a file the loader accepts.
 */
#include "fuzz_input.h"
#include "save_file_level.h"
#include "savegame/loaded_game_validation.h"
#include "savegame/save_file.h"
#include "savegame/save_slots.h"

namespace vb::fuzz {

namespace {

// Serializes the file with write_save_file and copies the finished buffer into a Bytes for
// write_seed.
Bytes bytes_of(const SaveFile& file) {
  const SaveByteBuffer buffer = write_save_file(file);
  return Bytes(buffer.bytes().begin(), buffer.bytes().end());
}

}  // namespace

void write_seeds(const std::string& directory) {
  SaveFile file;
  file.summary.title = autosave_title();
  file.map_number = 1;
  write_seed(directory, "empty_world", bytes_of(file));

  // A small running game that passes the checks against save_file_level().
  WorldState& world = file.world;
  // Actor 1 keeps its default state between the two actors that are set up.
  world.actors.resize(3);
  world.actors[0] = ActorState{.active = 1, .description = 1, .position = {1, 2, 3}, .health = 10};
  // Description 3 is the last of the four actor descriptions in save_file_level(), and box_index 1
  // is the second entity box below, whose owner is 2.
  world.actors[2] = ActorState{.active = 1, .description = 3, .operation = 1, .box_index = 1, .target = kPlayerOwner};
  world.actors[2].last_seen = Vec3{4, 5, 6};
  // The first box belongs to the player, matching player.box_index 0. The second names owner 2,
  // the actor whose box_index is 1.
  world.entity_boxes = {{{0, 0, 0}, {1, 1, 1}, kPlayerOwner}, {{2, 2, 2}, {3, 3, 3}, 2}};
  world.player.box_index = 0;
  world.player.death_view = DeathView{};
  world.player.weapon_use.shot_counter = 3;
  world.moving_objects.resize(1);
  world.moving_object_boxes = {{{0, 0, 0}, {8, 8, 8}, 5}};
  world.actor_routes.resize(1);
  world.actor_routes[0].route[0] = 1;
  world.hits.push_back({2, {}, {}, 0, 0, 0, kPlayerOwner});
  allocate_pool_slot(world.projectiles, Projectile{1, 0, 4, {}, {}});
  allocate_pool_slot(world.birds, Bird{{}, 0, 2});
  allocate_pool_slot(world.stuck_effects, StuckEffect{{}, 0, {}, 1});
  file.audio.playing_sounds.push_back({7, 1, 3, 0.5f, 1, 1});
  GlobalNavigationGraph& graph = file.navigation;
  // The two nodes lie 64 apart on x, which is the 64 given to each link.
  graph.nodes = {{{0, 0, 0}, 0, 1, kNavNodeLarge}, {{64, 0, 0}, 1, 1, 0}};
  graph.links = {make_nav_link(1, 64), make_nav_link(0, 64)};
  graph.patrol_infos.resize(1);
  graph.node_tree.items = {0, 1};
  graph.node_tree.nodes = {{{}, 0, 1, 2}, {{}, 1, 0, 1}, {{}, 1, 1, 1}};
  // The program aborts here rather than write a seed that the checks reject, so a change to the
  // checks that breaks this state shows up when the seeds are made.
  if (!validate_loaded_game(file, save_file_level())) std::abort();
  write_seed(directory, "small_game", bytes_of(file));
}

}  // namespace vb::fuzz
