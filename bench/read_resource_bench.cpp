/*
 * Times read_resource fetching one file of 256 bytes, 64 KiB or 4 MiB, first from inside the
 * archive and then as a loose file. Each benchmark builds its own game directory, opens the
 * archive and indexes the loose files before timing. It then reads the same name on every
 * iteration and reports bytes per second.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "data/console_log.h"
#include "data/game_archive.h"
#include "data/game_directory_search.h"
#include "data/game_filesystem.h"
#include "game_files/game_directory_builder.h"
#include "support/capture_output.h"

namespace vb {
namespace {

// One file of the given size, both archived (A.DAT) and loose (L.DAT), among a few others.
struct Fixture {
  test::GameDirectoryBuilder game;
  GameFilesystem files;

  // The archive holds the test file between two small neighbours. CapturedStdout silences whatever
  // opening and indexing print, and the local log is dropped once set-up ends.
  explicit Fixture(std::size_t size) {
    const std::string contents(size, 'x');
    game.archived("OTHER1.DAT", "1234").archived("A.DAT", contents).archived("OTHER2.DAT", "5678");
    game.loose("L.DAT", contents);
    game.write_archive();
    ConsoleLog log;
    test::CapturedStdout quiet;
    files.archive = open_game_archive(game / "main.hal", log);
    index_loose_files(log, game.path(), files.loose_files);
  }
};

void read_each_time(benchmark::State& state, std::string_view name) {
  Fixture fixture(static_cast<std::size_t>(state.range(0)));
  // The upper-case key is built once, outside the loop, so only the lookup and the read are timed.
  const ShortFileName key = copy_upper_file_name(name);
  for (auto _ : state) {
    IoResult<Bytes> bytes = read_resource(fixture.files, key, test::kTestFileSizeLimit);
    // A failed read marks the run as errored but does not stop the loop.
    if (!bytes) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_ReadResourceFromArchive(benchmark::State& state) { read_each_time(state, "A.DAT"); }
void BM_ReadResourceFromLooseFile(benchmark::State& state) { read_each_time(state, "L.DAT"); }

// The sizes are 256 bytes, 65,536 bytes and 4,194,304 bytes.
BENCHMARK(BM_ReadResourceFromArchive)->Arg(256)->Arg(64 << 10)->Arg(4 << 20);
BENCHMARK(BM_ReadResourceFromLooseFile)->Arg(256)->Arg(64 << 10)->Arg(4 << 20);

}  // namespace
}  // namespace vb
