#pragma once

#include <cstdint>

#include "entities/description_reader.h"

namespace vb {

// Which keyword filled an operation's main animation.
enum class AnimationKind : std::uint8_t {
  none = 0,
  animacja_naprzod = 1,
  animacja_beczki = 2,
  animacja_szkielka = 3,
  animacja_ikony = 4,
  krajobraz = 5,
  animacja_bohatera = 6,
  animacja_owad = 7,
};

// An operation's main or directional animation: frames of an animation file and the actor's
// box, which reaches from add - szer to add + szer around the actor's position.
struct AnimationPart {
  std::uint32_t anim_nr = 0;  // index into animation_files
  std::uint32_t start = 0;
  std::uint32_t liczba_obr = 0;  // 0: the record holds no animation
  std::int32_t add_x = 0;
  std::int32_t add_y = 0;
  std::int32_t add_z = 0;
  std::int32_t szer_x = 0;
  std::int32_t szer_y = 0;
  std::int32_t szer_z = 0;
  std::uint32_t aktywnosc = 0;
  std::uint32_t maska = 0;
  std::uint32_t kierunek = 0;  // 1024ths of a turn

  friend bool operator==(const AnimationPart&, const AnimationPart&) = default;
};

AnimationPart parse_animation_part(DescriptionReader& reader);

}  // namespace vb
