#pragma once

#include <array>
#include <cstdint>

#include "world_state/record_fields.h"
#include "world_state/slot_pool.h"
#include "world_state/world_codes.h"

namespace vb {

// A bird perched in a trigger box; it flies off once its group's scare bit is set.
struct Bird {
  Vec3 position{};
  float yaw = 0;
  std::uint8_t group = 0;       // index of its trigger box
  std::uint8_t pitch = 0;       // in steps of -0.006159986 rad
  std::uint8_t age_offset = 0;  // low 5 bits shorten its flight
  std::uint8_t age = 0;         // ticks flown

  friend bool operator==(const Bird&, const Bird&) = default;
};

template <FieldsOf<Bird> R, class Visit>
void visit_fields(R& b, Visit&& visit) {
  visit(b.position);
  visit(b.yaw);
  visit(b.group);
  visit(b.pitch);
  visit(b.age_offset);
  visit(b.age);
}

// A rat pottering about its trigger box; it panics once its group's scare bit is set.
struct Rat {
  Vec3 position{};
  float yaw = 0;
  std::array<float, 2> target{};  // x, y
  float vertical_speed = 0;
  std::uint8_t group = 0;
  std::uint8_t panic_ticks = 0;

  friend bool operator==(const Rat&, const Rat&) = default;
};

template <FieldsOf<Rat> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.position);
  visit(r.yaw);
  visit(r.target);
  visit(r.vertical_speed);
  visit(r.group);
  visit(r.panic_ticks);
}

using PerchedEntityPool = SlotPool<Bird, 96>;
using RoamingEntityPool = SlotPool<Rat, 32>;

}  // namespace vb
