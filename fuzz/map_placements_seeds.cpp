/*
 * Writes one ZPOZ.ANT with each list given one or two records, once whole and once with false
 * passed to test::write_zpoz_ant.
 */
#include "fuzz_input.h"
#include "game_files/map_files_writer.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  ZpozAnt zpoz;
  zpoz.placements.resize(2);
  zpoz.patrol_lists.resize(1);
  zpoz.patrol_lists[0].point_count = 3;
  zpoz.records_64.resize(1);
  zpoz.boxes.resize(2);
  zpoz.records_16.resize(2);
  zpoz.words = {1, 2};
  write_seed(directory, "full", test::write_zpoz_ant(zpoz));
  write_seed(directory, "first_part", test::write_zpoz_ant(zpoz, false));
}

}  // namespace vb::fuzz
