#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/io_result.h"
#include "data/game_file_source.h"
#include "data/map_record_bytes.h"

namespace vb {

// An entity placed on the map (ZPOZ.ANT array 1). `raw` is the record as stored.
struct EntityPlacement {
  std::uint16_t actor_description = 0;     // 0
  std::array<std::int16_t, 3> position{};  // 2
  std::int16_t angle = 0;                  // 16: 1024ths of a turn
  std::int16_t patrol_list = 0;            // 40: negative or beyond the lists = none
  std::uint16_t in_use = 0;                // 62
  RecordBytes<64> raw{};
};

inline constexpr std::uint32_t kMaxPatrolPoints = 16;

// A patrol route with its area box (ZPOZ.ANT array 2). `raw` is the record as stored.
struct PatrolPointList {
  std::uint32_t point_count = 0;  // 0: at most 16 once validated
  std::array<std::array<std::int32_t, kMaxPatrolPoints>, 3> points{};  // 8, 72, 136: x, y, z per point
  MapIntBox area;                 // 200
  std::uint32_t area_in_use = 0;  // 224
  RecordBytes<328> raw{};
};

// ZPOZ.ANT array 4: a box and bytes kept as stored.
struct PositionBox {
  MapIntBox box;
  RecordBytes<32> raw{};
};

struct ZpozAnt {
  std::vector<EntityPlacement> placements{};  // array 1
  std::vector<PatrolPointList> patrol_lists{};  // array 2
  std::vector<RecordBytes<64>> records_64{};  // array 3
  std::vector<PositionBox> boxes{};              // array 4 (second part)
  std::vector<RecordBytes<16>> records_16{};  // array 5
  std::vector<std::uint32_t> words{};  // array 6
};

// Reads ZPOZ.ANT from the file's position; a file that ends before its second part has
// arrays 4 to 6 empty. A second part whose word count is below four per record is refused
// with `other`.
IoResult<ZpozAnt> read_zpoz_ant(GameFileSource source);

void patch_map_position_data(std::vector<PositionBox>& boxes);

}  // namespace vb
