#pragma once

#include <cstdint>

#include "entities/description_reader.h"

namespace vb {

// Times count world ticks since the operation began; operation numbers name operations of
// the same actor, kNoOperation none.
inline constexpr std::uint32_t kNoOperation = 0xFFFFFFFF;

// "stoper": a repeating timer that hands the actor to another operation.
struct StopwatchPart {
  std::uint32_t czas = 0;  // period
  std::uint32_t nowa_op = kNoOperation;

  friend bool operator==(const StopwatchPart&, const StopwatchPart&) = default;
};

// "jesli_zyje": at time czas, one operation for a living actor, another otherwise.
struct IfAlivePart {
  std::uint32_t czas = 0;
  std::uint32_t nowa_op_alive = kNoOperation;
  std::uint32_t nowa_op_otherwise = kNoOperation;

  friend bool operator==(const IfAlivePart&, const IfAlivePart&) = default;
};

// "obrot_obiektu": a steady turn, with a switch to nowa_op at time czas.
struct ObjectRotationPart {
  std::uint32_t rotacja = 0;  // 1024ths of a turn per world tick
  std::uint32_t czas = 0;
  std::uint32_t nowa_op = 0;  // operation 0 unless given

  friend bool operator==(const ObjectRotationPart&, const ObjectRotationPart&) = default;
};

StopwatchPart parse_stopwatch_part(DescriptionReader& reader);
IfAlivePart parse_if_alive_part(DescriptionReader& reader);
ObjectRotationPart parse_object_rotation_part(DescriptionReader& reader);

}  // namespace vb
