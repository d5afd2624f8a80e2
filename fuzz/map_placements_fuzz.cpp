/*
 * Reads the input as ZPOZ.ANT, validates it on its own, and traps if any patrol list then counts
 * more than kMaxPatrolPoints points.
 */
#include "data/map_file_validation.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vb::FileHandle file = vb::fuzz::input_file(data, size);
  vb::IoResult<vb::ZpozAnt> zpoz = vb::read_zpoz_ant({file.fd()});
  if (!zpoz) return 0;
  vb::validate_map_files({.zpoz = &*zpoz});
  for (const vb::PatrolPointList& list : zpoz->patrol_lists) {
    if (list.point_count > vb::kMaxPatrolPoints) __builtin_trap();
  }
  return 0;
}
