#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "entities/actor_operation.h"
#include "entities/description_reader.h"
#include "entities/optional_part.h"

namespace vb {

// One "aktor" section: a kind of actor with its behaviour values and numbered operations.
struct ActorDescription {
  std::uint32_t health = 0;
  std::uint32_t header_value_2 = 0;
  std::uint8_t flags = 0;
  std::uint8_t dobry_wzrok = 0;
  std::uint8_t automatyczny_alarm = 1;
  std::uint8_t szukaj_amunicji = 0;
  std::uint32_t header_value_4 = 0;
  std::uint32_t actor_type = 0;  // 2: enemy
  std::uint32_t kontakt_bezposredni = 96;
  OptionalGroup<std::uint32_t, 4> param_akt;
  float celnosc = 100.0f;
  std::uint32_t panika = 0;
  std::uint32_t szukaj_apteczek = 0;
  std::uint32_t ilosc_amunicji = 0;
  std::uint32_t losowosc_zranienia = 20;
  std::uint32_t ponowny_atak = 0;
  std::uint32_t trzymaj_dystans = 0;
  std::uint8_t zabron_redukcji = 0;
  std::uint8_t standardowe_odglosy = 1;
  std::vector<ActorOperation> operations;  // index = operation number

  friend bool operator==(const ActorDescription&, const ActorDescription&) = default;
};

// Reads the "aktor" section that is the reader's current line; returns the actor number
// (0 when missing or invalid) with the reader on the first line after the section.
// Operations numbered above kMaxOperationNumber are reported and dropped.
std::pair<std::uint32_t, ActorDescription> parse_actor_description(DescriptionReader& reader);

}  // namespace vb
