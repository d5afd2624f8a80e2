// Writing and reading the game state section of a world at full occupancy (every pool slot
// live, every optional part present, a few hundred actors, boxes and routes), and a whole
// save file through save_game's encoding.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "game_files/temp_dir.h"
#include "savegame/detail/world_state_items.h"
#include "savegame/save_file.h"
#include "savegame/save_game.h"
#include "savegame/save_slots.h"
#include "savegame/state_filler.h"
#include "savegame/world_state_section.h"
#include "sound/audio_processor.h"
#include "support/capture_output.h"

namespace vb {
namespace {

WorldState full_world(std::size_t list_length) {
  WorldState world;
  std::mt19937 random(15);
  test::RandomFiller filler{random, true, list_length};
  save_detail::world_state_items(filler, world);
  return world;
}

void BM_WriteWorldState(benchmark::State& state) {
  const WorldState world = full_world(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    SaveByteBuffer buffer;
    write_world_state(buffer, world);
    bytes = buffer.length();
    benchmark::DoNotOptimize(buffer.bytes().data());
  }
  state.counters["section_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteWorldState)->Arg(0)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_ReadWorldState(benchmark::State& state) {
  SaveByteBuffer buffer;
  write_world_state(buffer, full_world(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    SaveByteCursor cursor(buffer.bytes());
    std::optional<WorldState> world = read_world_state(cursor);
    if (!world) state.SkipWithError("the section did not read back");
    benchmark::DoNotOptimize(world->tick);
  }
  state.counters["section_bytes"] = static_cast<double>(buffer.length());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.length()));
}
BENCHMARK(BM_ReadWorldState)->Arg(0)->Arg(256)->Unit(benchmark::kMicrosecond);

// The whole file as save_game builds it and as load_saved_game reads it, with a graph of 4,000
// nodes.
void BM_SaveFileRoundTrip(benchmark::State& state) {
  SaveFile file;
  file.world = full_world(256);
  file.navigation.nodes.resize(4000);
  file.navigation.links.resize(16000);
  file.navigation.node_tree.items.resize(4000);
  file.navigation.node_tree.nodes.resize(1000);
  for (auto _ : state) {
    const SaveByteBuffer bytes = write_save_file(file);
    const SaveFileRead read = read_save_file(bytes.bytes());
    if (!read.file) state.SkipWithError("the file did not read back");
    benchmark::DoNotOptimize(read.file->map_number);
  }
}
BENCHMARK(BM_SaveFileRoundTrip)->Unit(benchmark::kMicrosecond);

// What the autosave adds to its frame, less the thumbnail: the whole file built and written
// (a temporary file flushed to disk, then renamed over game00).
void BM_SaveGameToFile(benchmark::State& state) {
  test::TempDir directory;
  test::ScopedWorkingDirectory working_directory(directory.path());
  GameSession session;
  session.settings = std::make_shared<SharedSettings>();
  session.log = std::make_shared<ConsoleLog>();
  session.resources.map_list = std::make_shared<MapList>();
  session.resources.game_params = std::make_shared<GameParams>();
  LoadedLevel level;
  level.entities = std::make_shared<EntitiesDescription>();
  level.placements = std::make_shared<ZpozAnt>();
  level.navigation_graph.nodes.resize(4000);
  level.navigation_graph.links.resize(16000);
  session.level = std::move(level);
  session.current_world = full_world(256);
  session.current_world->player.health = 100;
  AudioProcessor audio;
  test::CapturedStdout quiet;  // one line per save
  for (auto _ : state) {
    if (!save_game(session, autosave_title(), kAutosaveStem, audio)) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_SaveGameToFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vb
