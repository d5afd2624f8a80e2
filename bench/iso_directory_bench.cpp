// Reading the directory tree of crafted images, whose cost must stay linear in the image: one
// whose blocks each name a directory reaching to the image's end, and one of many one-block
// directories read out of block order. Each reports the time per read and the most heap bytes
// held during a read (goal for 8 MiB: under 1 s and 64 MiB). Then one directory filling the
// image with 34-byte records that each claim a 255-byte identifier, as files and as directories
// overlapping it (goal for 80 MiB: under 2 s and 64 MiB), and the same records made whole with
// one-byte identifiers, the most entries a directory's bytes can give.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "common/little_endian.h"
#include "game_files/temp_dir.h"
#include "extractor/iso_directory.h"
#include "load_average.h"
#include "support/disc_image.h"
#include "support/memory_file.h"

namespace vb {
namespace {

constexpr std::uint32_t kBlock = 2048;

std::uint32_t blocks_in(const benchmark::State& state) {
  return static_cast<std::uint32_t>(state.range(0) * 1024 / kBlock);
}

// Root at block 1 naming one directory over all the blocks after it, each of which names the
// next block's directory to the end.
Bytes overlapping_image(std::uint32_t blocks) {
  const std::uint32_t chain = blocks - 3;
  Bytes image;
  test::place_bytes(image, kBlock,
                    test::iso_directory_records({{{0}, 1, kBlock, true}, {{1}, 1, kBlock, true},
                                       {test::to_bytes("CHAIN"), 2, chain * kBlock, true}}));
  test::place_bytes(image, 2 * kBlock, test::overlapping_directory_blocks(2, chain));
  test::place_bytes(image, std::uint64_t{blocks} * kBlock - 1, {0});
  return image;
}

// A root naming every later block as a directory of one block, last block first, so that each
// directory lies before the one read just ahead of it.
Bytes scattered_image(std::uint32_t blocks) {
  constexpr std::uint32_t kRecordsPerBlock = kBlock / 42;  // "D" and up to 7 digits, padded
  const std::uint32_t root_blocks = (blocks + kRecordsPerBlock - 1) / kRecordsPerBlock;
  const std::uint32_t first = 1 + root_blocks;
  const std::uint32_t last = blocks - 2;
  std::vector<test::IsoRecordSpec> root = {{{0}, 1, root_blocks * kBlock, true}, {{1}, 1, root_blocks * kBlock, true}};
  for (std::uint32_t block = last; block >= first; --block) {
    root.push_back({test::to_bytes("D" + std::to_string(block)), block, kBlock, true});
  }
  Bytes image;
  for (std::size_t r = 0; r * kRecordsPerBlock < root.size(); ++r) {
    const auto begin = root.begin() + static_cast<std::ptrdiff_t>(r * kRecordsPerBlock);
    const auto end = root.begin() + static_cast<std::ptrdiff_t>(std::min(root.size(), (r + 1) * kRecordsPerBlock));
    test::place_bytes(image, (1 + r) * kBlock, test::iso_directory_records({begin, end}));
  }
  for (std::uint32_t block = first; block <= last; ++block) {
    test::place_bytes(image, std::uint64_t{block} * kBlock,
                      test::iso_directory_records({{{0}, block, kBlock, true}, {{1}, 1, kBlock, true},
                                                   {test::to_bytes("FILE"), 0, 1, false}}));
  }
  test::place_bytes(image, std::uint64_t{blocks} * kBlock - 1, {0});
  return image;
}

// Root at block 1, one directory over every block after it, filled with 34-byte records; each
// identifier is one byte long, or claims 255 bytes when overlong is set.
Bytes shortest_records_image(std::uint32_t blocks, bool overlong, bool directories) {
  constexpr std::size_t kRecord = 34;
  const std::uint32_t root_blocks = blocks - 2;
  const std::uint32_t length = root_blocks * kBlock;
  Bytes block_bytes(kBlock, 0);
  Bytes image(std::size_t{blocks} * kBlock, 0);
  for (std::uint32_t block = 1; block <= root_blocks; ++block) {
    std::fill(block_bytes.begin(), block_bytes.end(), 0);
    std::size_t used = 0;
    if (block == 1) {
      const Bytes dots = test::iso_directory_records({{{0}, 1, length, true}, {{1}, 1, length, true}});
      std::copy(dots.begin(), dots.end(), block_bytes.begin());
      used = dots.size();
    }
    for (; used + kRecord <= kBlock; used += kRecord) {
      Bytes record = test::iso_directory_record({test::to_bytes("R"), directories ? block : 0, kBlock, directories});
      if (overlong) record[32] = 255;
      std::copy(record.begin(), record.end(), block_bytes.begin() + static_cast<std::ptrdiff_t>(used));
    }
    std::copy(block_bytes.begin(), block_bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(block) * kBlock);
  }
  return image;
}

std::size_t count_entries(const std::vector<IsoDirectoryEntry>& entries) {
  std::size_t count = entries.size();
  for (const IsoDirectoryEntry& entry : entries) count += count_entries(entry.children);
  return count;
}

// The root directory's record sits at the start of block 1, its "." record.
void read_tree_each_time(benchmark::State& state, const Bytes& image) {
  const std::uint32_t root_length = load_u32le(image.data() + kBlock + 10);
  const FileHandle fd = test::memory_file(image);
  std::uint64_t peak = 0;
  std::size_t entries = 0;
  std::size_t lines = 0;
  for (auto _ : state) {
    bench::reset_peak_bytes();
    const std::uint64_t before = bench::peak_bytes_since_reset();
    std::size_t messages = 0;
    IoResult<std::vector<IsoDirectoryEntry>> tree =
        read_primary_directory_tree(fd.fd(), kBlock, 1, root_length, [&messages](std::string_view) { ++messages; },
                                    [] { return false; });
    if (!tree) state.SkipWithError("the tree was not read");
    peak = std::max(peak, bench::peak_bytes_since_reset() - before);
    entries = tree ? count_entries(*tree) : 0;
    lines = messages;
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
  state.counters["peak_heap_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["heap_per_image_byte"] = static_cast<double>(peak) / static_cast<double>(image.size());
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["lines"] = static_cast<double>(lines);
  state.SetLabel("load " + load_average());
}

void BM_OverlappingDirectories(benchmark::State& state) { read_tree_each_time(state, overlapping_image(blocks_in(state))); }
void BM_ScatteredDirectories(benchmark::State& state) { read_tree_each_time(state, scattered_image(blocks_in(state))); }

void BM_OverlongIdentifierFiles(benchmark::State& state) {
  read_tree_each_time(state, shortest_records_image(blocks_in(state), true, false));
}
void BM_OverlongIdentifierOverlappingDirectories(benchmark::State& state) {
  read_tree_each_time(state, shortest_records_image(blocks_in(state), true, true));
}
void BM_ShortestWholeRecordFiles(benchmark::State& state) {
  read_tree_each_time(state, shortest_records_image(blocks_in(state), false, false));
}

// The argument is the image's size in KiB.
BENCHMARK(BM_OverlappingDirectories)->Arg(256)->Arg(1024)->Arg(8192)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatteredDirectories)->Arg(256)->Arg(1024)->Arg(8192)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlongIdentifierFiles)->Arg(80 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlongIdentifierOverlappingDirectories)->Arg(80 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortestWholeRecordFiles)->Arg(8192)->Arg(80 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vb
