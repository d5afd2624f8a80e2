#pragma once

#include <array>
#include <cstdint>

#include "entities/description_reader.h"

namespace vb {

// "wybuch_benzyny": four explosions, the flames and the area of effect.
// The most debris pieces a burst may ask for; each costs three attempts of four draws, and
// the debris pool holds far fewer anyway.
inline constexpr std::int32_t kMaxDebrisCount = 4096;

struct PetrolExplosionPart {
  std::array<std::int32_t, 3> wybuch_a{};
  std::array<std::int32_t, 3> wybuch_b{};
  std::array<std::int32_t, 3> wybuch_c{};
  std::array<std::int32_t, 3> wybuch_d{};
  std::array<std::int32_t, 4> plomienie{};  // tick, count (at most kMaxDebrisCount), height, unused
  std::array<std::uint32_t, 2> pole_razenia{};

  friend bool operator==(const PetrolExplosionPart&, const PetrolExplosionPart&) = default;
};

// One "emisja_dymu" block; an operation may hold any number of them.
struct SmokeEmitter {
  std::int32_t poz_x = 0;
  std::int32_t poz_y = 0;
  std::int32_t poz_z = 0;
  std::int32_t predkosc_x = 0;
  std::int32_t predkosc_y = 0;
  std::int32_t predkosc_z = 0;
  std::uint32_t and_czas = 0;
  std::uint32_t model_dymu = 0;

  friend bool operator==(const SmokeEmitter&, const SmokeEmitter&) = default;
};

PetrolExplosionPart parse_petrol_explosion_part(DescriptionReader& reader);
SmokeEmitter parse_smoke_emitter(DescriptionReader& reader);

}  // namespace vb
