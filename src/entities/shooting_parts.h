#pragma once

#include <cstdint>

#include "entities/description_reader.h"

namespace vb {

// "obrot_do_strzalu": turn towards the target, then nowa_opl when the target lies within
// minkat of the facing, else nowa_opp; a negative operation number switches to none.
struct TurnToShotPart {
  std::uint32_t obrot = 0;
  std::uint32_t zegar = 0;
  std::int32_t nowa_opl = 0;
  std::int32_t nowa_opp = 0;
  std::uint32_t minkat = 0;

  friend bool operator==(const TurnToShotPart&, const TurnToShotPart&) = default;
};

// "strzal_kierunkowy": tool przedmiot fired at time czas from (wspx, wspy, wspz), the first
// two turned with the actor's facing.
struct DirectionalShotPart {
  std::uint32_t czas = 0;
  std::uint32_t przedmiot = 0;  // tool number, as written
  std::int32_t wspx = 0;
  std::int32_t wspy = 0;
  std::int32_t wspz = 0;
  std::uint32_t stozek = 0;

  friend bool operator==(const DirectionalShotPart&, const DirectionalShotPart&) = default;
};

TurnToShotPart parse_turn_to_shot_part(DescriptionReader& reader);
DirectionalShotPart parse_directional_shot_part(DescriptionReader& reader);

}  // namespace vb
