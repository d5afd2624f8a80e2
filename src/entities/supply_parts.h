#pragma once

#include <cstdint>

#include "entities/description_reader.h"

namespace vb {

// "emisja_zapasow": what comes out of the actor at time czas.
struct SupplyEmissionPart {
  std::uint32_t czas = 0;
  std::uint32_t los_energia = 0;
  std::uint32_t los_oslona = 0;
  std::uint32_t los_bron = 0;
  std::uint32_t los_ammo = 0;
  std::uint32_t ob_specjalny = 0xFFFFFFFF;  // actor number of the emitted actor; all ones: none

  friend bool operator==(const SupplyEmissionPart&, const SupplyEmissionPart&) = default;
};

// "zawartosc_skrzynki": the contents of a crate.
struct CrateContentsPart {
  std::uint8_t przedmiot = 0;  // a ToolType value, 0: none
  std::uint8_t aktywizacja = 0;
  std::uint32_t ilosc = 0;
  std::int32_t ammotyp = 0;
  std::uint32_t ammo = 0;
  std::uint32_t efekt = 0;
  std::uint32_t klucz = 0;
  std::uint32_t zapas = 0;

  friend bool operator==(const CrateContentsPart&, const CrateContentsPart&) = default;
};

SupplyEmissionPart parse_supply_emission_part(DescriptionReader& reader);
CrateContentsPart parse_crate_contents_part(DescriptionReader& reader);

}  // namespace vb
