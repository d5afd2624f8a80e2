#pragma once

#include <cstdint>

#include "entities/description_reader.h"
#include "entities/optional_part.h"

namespace vb {

// "sternik": how an actor steers itself while the operation runs; the groups are named after
// the situation they belong to.
struct SteeringPart {
  std::uint32_t tryb_pracy = 0;  // working mode
  std::uint32_t szybkosc = 0;    // speed
  std::uint32_t obrot = 0;       // turn
  OptionalGroup<std::int32_t, 3> gracz_widoczny;
  OptionalGroup<std::uint32_t, 3> w_zasiegu_strzalu_a;
  OptionalGroup<std::uint32_t, 3> w_zasiegu_strzalu_b;
  OptionalGroup<std::int32_t, 3> utrata_energi;
  OptionalGroup<std::uint32_t, 2> timeout;
  OptionalGroup<std::uint32_t, 3> dogodna_pozycja;
  OptionalGroup<std::int32_t, 5> losowosc;
  OptionalGroup<std::int32_t, 5> przedmiot;
  OptionalGroup<std::uint32_t, 4> przemiana;
  OptionalGroup<std::uint32_t, 2> w_zasiegu_widocznosci;

  friend bool operator==(const SteeringPart&, const SteeringPart&) = default;
};

SteeringPart parse_steering_part(DescriptionReader& reader);

}  // namespace vb
