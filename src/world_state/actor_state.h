#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/filled_array.h"
#include "world_state/record_fields.h"
#include "world_state/sound_slot.h"
#include "world_state/world_codes.h"

namespace vb {

inline constexpr std::size_t kActorSoundSlotCount = 2;

// One actor. While `active` is 0 the other members carry no meaning.
struct ActorState {
  std::uint8_t active = 0;
  std::uint32_t description = 0;  // ActorDescription index
  Vec3 position{};
  float yaw = 0;  // facing (-sin yaw, cos yaw)
  std::int32_t health = 0;  // 0 = dead
  std::int32_t armour = 0;
  std::int32_t ammunition = 0;
  std::uint32_t operation = 0;        // current ActorOperation index
  std::uint32_t operation_ticks = 0;  // ticks spent in it
  std::uint32_t route_index = kNoIndex;  // ActorRoute and patrol record; out of range = none
  std::uint8_t alerted = 0;
  std::uint8_t alarm_raised = 0;
  std::uint8_t sees_target = 0;
  std::uint8_t hit_this_tick = 0;
  std::array<std::uint32_t, 2> previous_frames{};  // frame and next_frame before this tick
  std::uint32_t frame = 0;
  std::uint32_t next_frame = 0;
  std::uint32_t directional_frame = 0;
  std::uint32_t directional_next_frame = 0;
  std::uint32_t control_ticks = 0;  // mind-controlled while above 0
  float speed = 0;                  // falling speed, -54..54
  std::uint32_t box_index = kNoIndex;
  std::uint32_t target = kNoIndex;  // target code
  std::optional<Vec3> last_seen;    // the target's position when last seen
  std::uint32_t item_goal = kNoIndex;
  std::array<SoundSlot, kActorSoundSlotCount> sound_slots{};

  friend bool operator==(const ActorState&, const ActorState&) = default;
};

template <FieldsOf<ActorState> R, class Visit>
void visit_fields(R& a, Visit&& visit) {
  visit(a.active);
  if (a.active == 0) return;  // the other members carry no meaning
  visit(a.description);
  visit(a.position);
  visit(a.yaw);
  visit(a.health);
  visit(a.armour);
  visit(a.ammunition);
  visit(a.operation);
  visit(a.operation_ticks);
  visit(a.route_index);
  visit(a.alerted);
  visit(a.alarm_raised);
  visit(a.sees_target);
  visit(a.hit_this_tick);
  visit(a.previous_frames);
  visit(a.frame);
  visit(a.next_frame);
  visit(a.directional_frame);
  visit(a.directional_next_frame);
  visit(a.control_ticks);
  visit(a.speed);
  visit(a.box_index);
  visit(a.target);
  visit(a.last_seen);
  visit(a.item_goal);
  visit(a.sound_slots);
}

inline constexpr std::size_t kRouteLength = 16;

// An actor's navigation record; the defaults are those of a new map.
struct ActorRoute {
  std::uint32_t search_tick = 0;  // tick of the latest route search
  std::uint16_t goal_node = kNoNode;
  std::uint16_t current_node = kNoNode;
  std::array<std::uint16_t, kRouteLength> route =
      filled_array<std::uint16_t, kRouteLength>(kNoNode);  // nodes after current_node
  std::uint8_t point_index = 0;

  friend bool operator==(const ActorRoute&, const ActorRoute&) = default;
};

template <FieldsOf<ActorRoute> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.search_tick);
  visit(r.goal_node);
  visit(r.current_node);
  visit(r.route);
  visit(r.point_index);
}

}  // namespace vb
