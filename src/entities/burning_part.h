#pragma once

#include <cstdint>

#include "entities/description_reader.h"

namespace vb {

// "spalanie" and "dopalanie": a fire of one form, kept in two members of the operation.
struct BurningPart {
  std::uint32_t rozmiar_pocz = 0;  // initial size
  std::int32_t krok = 0;
  std::int32_t add_x = 0;
  std::int32_t add_y = 0;
  std::int32_t add_z = 0;
  std::int32_t szer_x = 0;
  std::int32_t szer_y = 0;
  std::int32_t szer_z = 0;
  std::uint32_t aktywnosc = 0;
  std::uint32_t maska = 0;

  friend bool operator==(const BurningPart&, const BurningPart&) = default;
};

BurningPart parse_burning_part(DescriptionReader& reader);

}  // namespace vb
