#pragma once

#include <array>
#include <cstdint>

#include "entities/description_reader.h"

namespace vb {

// "zarowka_gasnaca": shines while the operation's elapsed ticks lie in [parametry[0],
// parametry[1]); parametry[3] is the light's colour word, parametry[4] is added to its z.
struct FadingBulbPart {
  std::array<std::int32_t, 5> parametry{};

  friend bool operator==(const FadingBulbPart&, const FadingBulbPart&) = default;
};

// "odglos": the operation's sound.
struct SoundPart {
  std::uint32_t rodzaj = 0xFFFFFFFF;  // sound number; all ones: no sound
  std::uint32_t moc = 0;

  friend bool operator==(const SoundPart&, const SoundPart&) = default;
};

// "zarowka".
struct BulbPart {
  std::uint32_t moc = 0;

  friend bool operator==(const BulbPart&, const BulbPart&) = default;
};

// "ruch_bohatera".
struct HeroMovementPart {
  std::uint32_t zapas = 0;

  friend bool operator==(const HeroMovementPart&, const HeroMovementPart&) = default;
};

// "regeneracja_przedmiotu".
struct ItemRegenerationPart {
  std::uint32_t param = 0;

  friend bool operator==(const ItemRegenerationPart&, const ItemRegenerationPart&) = default;
};

FadingBulbPart parse_fading_bulb_part(DescriptionReader& reader);
SoundPart parse_sound_part(DescriptionReader& reader);
BulbPart parse_bulb_part(DescriptionReader& reader);
HeroMovementPart parse_hero_movement_part(DescriptionReader& reader);
ItemRegenerationPart parse_item_regeneration_part(DescriptionReader& reader);

}  // namespace vb
