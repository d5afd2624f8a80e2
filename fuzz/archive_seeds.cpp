/*
 * Builds five HAL archives with test::build_hal_archive and writes them as seed0 to seed4: an
 * empty one, ordinary entries, names differing in case or holding a NUL, entries given raw numbers
 * up to 0xFFFFFFFF, and a count of 1000 over one entry.
 */
#include <string>

#include "common/file_io.h"
#include "game_files/game_archive_writer.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  using test::hal_entry;
  using test::HalArchive;
  using test::HalEntry;
  const HalArchive seeds[] = {
      {},
      {.entries = {hal_entry("IC.STD", "etap 0\n"), hal_entry("ZMAP01.ANT", "abcdefgh"), hal_entry("EMPTY.DAT", "")}},
      {.entries = {hal_entry("a.dat", "first"), hal_entry("A.DAT", "second"), hal_entry(std::string("B\0x", 3), "hidden")}},
      {.entries = {hal_entry("OK.DAT", "ok"), HalEntry{"PAST.DAT", {}, 10, 60}, HalEntry{"WRAP.DAT", {}, 2, 0xFFFFFFFF}}},
      {.entries = {hal_entry("A.DAT", "a")}, .count = 1000},
  };
  int n = 0;
  for (const HalArchive& seed : seeds) {
    const Bytes bytes = test::build_hal_archive(seed);
    // The first write that fails ends the loop.
    if (!write_whole_file(join_path(directory, "seed" + std::to_string(n++)), bytes)) return;
  }
}

}  // namespace vb::fuzz
