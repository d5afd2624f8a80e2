#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "game_files/temp_dir.h"
#include "level_start/level_start.h"
#include "level_start/level_start_audio.h"
#include "savegame/save_file.h"
#include "savegame/state_filler.h"
#include "session/game_session.h"
#include "sound/audio_processor.h"
#include "support/capture_output.h"
#include "support/world/test_game.h"
#include "support/world/world_driver.h"
#include "world/world_tick.h"

namespace vb::test {

// Map 1 of this game: the sample level with birds and rats in two trigger boxes, an enemy
// placed at once and one that waits in a patrol area; maps 0 and 2 are the plain sample level.
inline TestGameSetup save_test_game_setup() {
  LevelBuilder level = sample_level();
  level.trigger_box({600, 100, 100}, {900, 300, 250}, 4);
  level.trigger_box({100, 300, 150}, {400, 500, 256}, 6);
  const std::uint32_t area = level.patrol_area({0, 200, 150}, {200, 320, 256});
  level.place(1, {150, 250, 256}, 0, static_cast<std::int16_t>(area));
  level.place(1, {800, 400, 256}, 512);
  TestGameSetup setup;
  setup.maps = {{sample_level(), "", ""}, {level, "", "gatunek_gry 1 Saved map\n"}, {sample_level(), "", ""}};
  return setup;
}

inline constexpr std::uint32_t kSavedMap = 1;
inline constexpr std::uint32_t kPlainMap = 2;

// A game session over a test game, run in a fresh working directory (saves go to ./saves),
// with a sound front end that has no device.
struct SaveSession {
  TempDir directory;
  ScopedWorkingDirectory working_directory{directory.path()};
  TestGame game;
  GameSession session;
  AudioProcessor audio;
  SilentLevelStartAudio level_audio;

  explicit SaveSession(const TestGameSetup& setup = save_test_game_setup()) : game(setup) {
    session.settings = std::make_shared<SharedSettings>();
    // The exact reachability check makes the graph build the slowest part of these tests.
    session.settings->borrow_exclusive()->g_debug_global_navigation_graph_use_fast_but_incorrect_reachability_check =
        true;
    session.loader = game.shared_loader();
    session.log = game.shared_loader()->log;
    session.resources = game.resources();
    audio.settings = session.settings;
    audio.console_log = session.log;
  }

  // Starts the map as the console's map command does, then leaves spectator mode.
  void start(std::uint32_t map = kSavedMap, std::uint32_t skill = 2) {
    CapturedStdout quiet;
    console_change_map(session, map, skill, level_audio);
    game.take_log();
  }

  // Runs the scripted commands from `first` on (so that a run can be cut in two), one tick
  // each.
  void run(std::size_t first, std::size_t count) {
    const std::vector<PlayerCommand> commands = scripted_commands(first + count);
    CapturedStdout quiet;
    for (std::size_t i = first; i < first + count; ++i) {
      world_tick(session.resources, *session.level, commands[i], *session.current_world,
                 session.navigation.route_search);
    }
  }

  // Effects in flight in several pools, owned by the player and by actor 1.
  void add_effects() {
    WorldState& world = *session.current_world;
    for (std::uint32_t i = 0; i < 16; ++i) {
      const float f = static_cast<float>(i);
      const Vec3 at{120 + 16 * f, 180, 140};
      allocate_pool_slot(world.projectiles, Projectile{0, kPlayerOwner, i, at, {f, 1, 0}});
      allocate_pool_slot(world.flames, Flame{i % 2 == 0 ? kPlayerOwner : 1, i, {0, 0, -8}});
      allocate_pool_slot(world.debris, Debris{at, {f - 8, 2, -3}, 0, 1});
      allocate_pool_slot(world.explosions, Explosion{at, 1.5f, i, 0});
      allocate_pool_slot(world.trail_puffs, TrailPuff{1 + i % 3, at, 0});
      allocate_pool_slot(world.droplets, Particle{at, {0, 0, 1}, 0});
      allocate_pool_slot(world.impact_puffs, ImpactPuff{static_cast<std::uint8_t>(i % 2), at, 0});
    }
  }

  // The bytes of saves/<stem>.vbg.
  Bytes saved(std::string_view stem) {
    IoResult<Bytes> bytes = read_whole_file("saves/" + std::string(stem) + ".vbg", kMaxSaveFileSize);
    return bytes ? *bytes : Bytes{};
  }

  std::vector<std::string> take_log() { return game.take_log(); }
};

// The bytes of a save file as a plain list.
inline Bytes file_bytes(const SaveFile& file) {
  const SaveByteBuffer buffer = write_save_file(file);
  return Bytes(buffer.bytes().begin(), buffer.bytes().end());
}

// Where a field lies in the file: the first byte that changes when `change` is applied.
inline std::size_t offset_of(const SaveFile& file, const std::function<void(SaveFile&)>& change) {
  const Bytes before = file_bytes(file);
  SaveFile changed = file;
  change(changed);
  const Bytes after = file_bytes(changed);
  std::size_t i = 0;
  while (i < before.size() && i < after.size() && before[i] == after[i]) ++i;
  return i;
}

// 64-bit FNV-1a of some bytes: pins a file or a record byte for byte.
inline std::uint64_t fnv1a(const Bytes& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace vb::test
