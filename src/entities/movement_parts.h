#pragma once

#include <cstdint>

#include "entities/description_reader.h"

namespace vb {

// Angles are in 1024ths of a turn.

// "pozycja_wzgledna".
struct RelativePositionPart {
  std::int32_t add_x = 0;
  std::int32_t add_y = 0;
  std::int32_t add_z = 0;
  std::uint32_t obrot = 0;

  friend bool operator==(const RelativePositionPart&, const RelativePositionPart&) = default;
};

// "ruch_obiektu": szybkosc units per world tick in direction add_kier from the facing.
struct ObjectMovementPart {
  std::int32_t szybkosc = 0;
  std::uint32_t add_kier = 0;

  friend bool operator==(const ObjectMovementPart&, const ObjectMovementPart&) = default;
};

// "obrot_docelowy".
struct TargetTurnPart {
  std::uint32_t krok = 0;
  std::uint32_t cel_kier = 0;

  friend bool operator==(const TargetTurnPart&, const TargetTurnPart&) = default;
};

// "ruch_kamienia".
struct StoneMovementPart {
  std::uint32_t gdy_kolizja = 0;
  std::uint32_t nic = 0;

  friend bool operator==(const StoneMovementPart&, const StoneMovementPart&) = default;
};

RelativePositionPart parse_relative_position_part(DescriptionReader& reader);
ObjectMovementPart parse_object_movement_part(DescriptionReader& reader);
TargetTurnPart parse_target_turn_part(DescriptionReader& reader);
StoneMovementPart parse_stone_movement_part(DescriptionReader& reader);

}  // namespace vb
