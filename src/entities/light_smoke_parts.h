#pragma once

#include <cstdint>

#include "entities/description_reader.h"

namespace vb {

// Times count world ticks from the start of the operation; wspx and wspy turn with the
// actor's facing.

// "swiatlo": on at czas with power moc, falling evenly to zero over delta ticks.
struct LightPart {
  std::int32_t wspx = 0;
  std::int32_t wspy = 0;
  std::int32_t wspz = 0;
  std::uint32_t czas = 0;
  std::uint32_t kolor = 0;  // 32 bits as written
  std::uint32_t moc = 0;
  std::uint32_t delta = 0;

  friend bool operator==(const LightPart&, const LightPart&) = default;
};

// "dymek": a puff with delta 0 is not made.
struct SmokePuffPart {
  std::int32_t wspx = 0;
  std::int32_t wspy = 0;
  std::int32_t wspz = 0;
  std::uint32_t czas = 0;
  std::uint32_t ilosc = 0;
  std::uint32_t delta = 0;

  friend bool operator==(const SmokePuffPart&, const SmokePuffPart&) = default;
};

// "eksplozja_dymowa".
struct SmokeExplosionPart {
  std::uint32_t aktor_nr = 0;
  std::uint32_t czas = 0;

  friend bool operator==(const SmokeExplosionPart&, const SmokeExplosionPart&) = default;
};

LightPart parse_light_part(DescriptionReader& reader);
SmokePuffPart parse_smoke_puff_part(DescriptionReader& reader);
SmokeExplosionPart parse_smoke_explosion_part(DescriptionReader& reader);

}  // namespace vb
