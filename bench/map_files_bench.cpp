// Loads every file of a synthetic map of 1,500 objects and 15,000 polygons from a main.hal,
// against reading the same bytes raw from the archive, and ends with the ratio of the two CPU
// times as a goal line. On a shared machine, run it with --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true: the ratio is then of the medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "data/console_log.h"
#include "data/game_archive.h"
#include "data/game_filesystem.h"
#include "data/map_file_validation.h"
#include "game_files/game_archive_writer.h"
#include "game_files/map_files_writer.h"
#include "game_files/temp_dir.h"
#include "load_average.h"
#include "support/capture_output.h"

namespace vb {
namespace {

// Objects times polygons per object gives the map's 15,000 polygons.
constexpr std::uint32_t kObjects = 1500;
constexpr std::uint32_t kPolygonsPerObject = 10;
// The order matters: `parse` and the archive entries pick each file by its index here.
constexpr const char* kFileNames[] = {"ZVOX.ANT", "ZMAP.ANT", "ZPOZ.ANT", "ZMAP01.LAM", "ZMAP01.LEM"};

// Only the name and contents are filled; the two other fields stay empty.
test::HalEntry entry(const char* name, const Bytes& bytes) { return {name, bytes, {}, {}}; }

// Members are destroyed in reverse order, so `dir` still exists while `files` and its archive are
// torn down.
struct SyntheticMap {
  test::TempDir dir;
  GameFilesystem files;
  // Sum of the entries' contents as written, the figure both timed benchmarks report as bytes
  // processed.
  std::uint64_t bytes = 0;

  SyntheticMap() {
    ZvoxAnt zvox;
    ZmapAnt zmap;
    ZmapLam lam;
    for (std::uint32_t i = 0; i < kObjects; ++i) {
      // Objects are laid out 40 to a row, 256 apart: object 41 sits at (256, 256); 1,500 objects
      // fill 38 rows.
      const auto x = static_cast<std::int32_t>(i % 40) * 256;
      const auto y = static_cast<std::int32_t>(i / 40) * 256;
      // Object i owns the consecutive polygons i * 10 up to i * 10 + 9.
      MapObject object = test::make_map_object({{x, y, 0}, {128, 128, 128}}, i * kPolygonsPerObject, kPolygonsPerObject);
      // Each object's light range is [i, i + 1), the one light pushed for it just below.
      object.first_light = static_cast<std::int32_t>(i);
      object.light_end = static_cast<std::int32_t>(i + 1);
      zvox.objects.push_back(object);
      zvox.lights.push_back({{0, 0, -64}, 0x80, 10});
      for (std::uint32_t p = 0; p < kPolygonsPerObject; ++p) {
        zmap.polygons.push_back(test::make_map_polygon(static_cast<std::uint16_t>(p), 64));
        // One lit mesh for each polygon, with a four-corner and a three-corner face.
        test::add_lit_mesh(lam, 4, {{.corners = 4, .vertices = {0, 1, 2, 3}}, {.corners = 3, .vertices = {0, 2, 3}}});
      }
    }
    // The remaining record tables are sized but left default-filled, so the files reach a fuller
    // size without further generated content.
    zvox.fog_records.resize(20);
    zvox.trigger_boxes.resize(200);
    zvox.records_32.resize(100);
    zvox.object_words.resize(kObjects);
    zmap.grid_records.resize(2000);
    lam.surface_points.resize(500);
    lam.object_entries.resize(kObjects);
    lam.words.resize(1000);
    ZpozAnt zpoz;
    zpoz.placements.resize(400);
    zpoz.patrol_lists.resize(60);
    zpoz.records_64.resize(50);
    zpoz.boxes.resize(200);
    zpoz.records_16.resize(200);
    zpoz.words.resize(100);
    ZmapLem lem;
    lem.records.resize(kObjects);

    test::HalArchive archive;
    archive.entries = {entry(kFileNames[0], test::write_zvox_ant(zvox)), entry(kFileNames[1], test::write_zmap_ant(zmap)),
                       entry(kFileNames[2], test::write_zpoz_ant(zpoz)), entry(kFileNames[3], test::write_zmap_lam(lam)),
                       entry(kFileNames[4], test::write_zmap_lem(lem))};
    for (const test::HalEntry& e : archive.entries) bytes += e.contents.size();
    // The map is written as a real archive and opened from disk; without it no benchmark can run,
    // hence the abort.
    const std::string path = dir.write("main.hal", test::build_hal_archive(archive));
    ConsoleLog log;
    std::optional<GameArchive> opened = open_game_archive(path, log);
    if (!opened) std::abort();
    files.archive = std::move(opened);
  }
};

SyntheticMap& synthetic_map() {
  static SyntheticMap map;
  return map;
}

GameFileSource stream(GameFilesystem& files, const char* name) {
  // The name is upper-cased before the lookup; any failure to open stops the program.
  IoResult<GameFileStream> opened = open_game_file_stream(files, copy_upper_file_name(name));
  if (!opened) std::abort();
  return opened->source();
}

// Each result starts as an error, so a file that was never read tests as failed.
struct ParsedMap {
  IoResult<ZvoxAnt> zvox = IoErrorKind::other;
  IoResult<ZmapAnt> zmap = IoErrorKind::other;
  IoResult<ZpozAnt> zpoz = IoErrorKind::other;
  IoResult<ZmapLam> lam = IoErrorKind::other;
  IoResult<ZmapLem> lem = IoErrorKind::other;

  // Dereferences all five results, so it may only be called on a value `parse` returned, which it
  // does only when all five succeeded.
  MapFileSet files() { return {&*zvox, &*zmap, &*zpoz, &*lam, &*lem}; }
};

ParsedMap parse(SyntheticMap& map) {
  ParsedMap parsed;
  // The zvox file is read and checked first because the zmap reader takes the parsed zvox, and the
  // lam reader takes the object count.
  parsed.zvox = read_zvox_ant(stream(map.files, kFileNames[0]));
  if (!parsed.zvox) std::abort();
  parsed.zmap = read_zmap_ant(stream(map.files, kFileNames[1]), *parsed.zvox);
  parsed.zpoz = read_zpoz_ant(stream(map.files, kFileNames[2]));
  parsed.lam = read_zmap_lam(stream(map.files, kFileNames[3]), kObjects);
  parsed.lem = read_zmap_lem(stream(map.files, kFileNames[4]));
  if (!parsed.zmap || !parsed.zpoz || !parsed.lam || !parsed.lem) std::abort();
  return parsed;
}

void BM_ParseMapFiles(benchmark::State& state) {
  SyntheticMap& map = synthetic_map();
  for (auto _ : state) {
    ParsedMap parsed = parse(map);
    // A nonzero result from the checks counts as a failed load and stops the program, so a timed
    // figure always belongs to a valid map.
    if (validate_map_files(parsed.files()) != 0) std::abort();
    benchmark::DoNotOptimize(parsed.lam->mesh_words.data());
  }
  // Each iteration loads all five files, so the figure is iterations times the total size of the
  // entries.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * map.bytes));
}

// The share of the checks in the load.
void BM_ValidateMapFiles(benchmark::State& state) {
  // Parsed once outside the loop, so only the checks are timed.
  ParsedMap parsed = parse(synthetic_map());
  for (auto _ : state) {
    if (validate_map_files(parsed.files()) != 0) std::abort();
  }
}

void BM_ReadMapFilesRaw(benchmark::State& state) {
  SyntheticMap& map = synthetic_map();
  for (auto _ : state) {
    for (const char* name : kFileNames) {
      // The same bytes read whole through the archive with no parsing, the baseline of the goal
      // ratio.
      IoResult<Bytes> bytes = read_resource(map.files, copy_upper_file_name(name), test::kTestFileSizeLimit);
      if (!bytes) std::abort();
      benchmark::DoNotOptimize(bytes->data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * map.bytes));
}

BENCHMARK(BM_ParseMapFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateMapFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMapFilesRaw)->Unit(benchmark::kMillisecond);

// Keeps the CPU time per iteration of each run (the last repetition's, or the median's when
// repetitions are asked for).
class CpuTimeReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only when standard output is a terminal, so redirected output carries no escape codes.
  CpuTimeReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Failed or empty runs leave no time behind, and `main` then prints no ratio.
      if (run.error_occurred || run.iterations == 0) continue;
      // Runs are keyed by function name, so a later entry overwrites an earlier one; the median
      // aggregate is reported after its repetitions and so is the one kept.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) {
        // CPU time per iteration in the run's own unit; both benchmarks of the ratio use
        // milliseconds, so their units match.
        cpu_ms[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
    }
    // The console output is left as the base reporter prints it.
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> cpu_ms;
};

}  // namespace
}  // namespace vb

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Any argument the library did not take stops the program before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string load_before = vb::load_average();
  vb::CpuTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto parse = reporter.cpu_ms.find("BM_ParseMapFiles");
  const auto raw = reporter.cpu_ms.find("BM_ReadMapFilesRaw");
  // No goal line when either benchmark was filtered out or failed, or the raw time is zero, which
  // would divide by zero.
  if (parse == reporter.cpu_ms.end() || raw == reporter.cpu_ms.end() || raw->second <= 0) return 0;
  std::printf("\nload average %s before, %s after\n", load_before.c_str(), vb::load_average().c_str());
  // For example, parsing at 6 ms against a raw read at 2 ms prints 3.00, over the target.
  std::printf("goal level_load_parse_over_raw_cpu: %.2f (target <= 2)\n", parse->second / raw->second);
  return 0;
}
