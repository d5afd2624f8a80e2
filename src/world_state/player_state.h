#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "entities/tool_description.h"
#include "world_state/record_fields.h"
#include "world_state/sound_slot.h"
#include "world_state/world_codes.h"

namespace vb {

inline constexpr std::uint8_t kToolUseFiring = 5;
inline constexpr std::uint32_t kWeaponFullyUp = 12;
inline constexpr std::size_t kPlayerSoundSlotCount = 5;

// Use of the weapon in hand or of the kick.
struct ToolUseState {
  float blend = 0;  // how far the weapon is lowered, 0..1
  std::uint8_t state = 0;  // animation state 0..5; kToolUseFiring = firing
  std::uint32_t frame = 0;
  std::uint32_t frame_a = 0;  // the two model frames of the current animation position
  std::uint32_t frame_b = 0;
  std::optional<std::uint32_t> shot_counter;  // present while firing

  friend bool operator==(const ToolUseState&, const ToolUseState&) = default;
};

template <FieldsOf<ToolUseState> R, class Visit>
void visit_fields(R& t, Visit&& visit) {
  visit(t.blend);
  visit(t.state);
  visit(t.frame);
  visit(t.frame_a);
  visit(t.frame_b);
  visit(t.shot_counter);
}

// The note picture to show; a note trigger raises the stamp.
struct NoteState {
  std::uint16_t stamp = 0;
  std::uint8_t number = 0;  // 1..254
  std::uint8_t level = 0;

  friend bool operator==(const NoteState&, const NoteState&) = default;
};

template <FieldsOf<NoteState> R, class Visit>
void visit_fields(R& n, Visit&& visit) {
  visit(n.stamp);
  visit(n.number);
  visit(n.level);
}

// Camera of the dead player.
struct DeathView {
  std::uint32_t tick = 0;  // of death
  float yaw = 0;
  float pitch = 0;
  float roll = 0;
  float pitch_at_death = 0;

  friend bool operator==(const DeathView&, const DeathView&) = default;
};

template <FieldsOf<DeathView> R, class Visit>
void visit_fields(R& d, Visit&& visit) {
  visit(d.tick);
  visit(d.yaw);
  visit(d.pitch);
  visit(d.roll);
  visit(d.pitch_at_death);
}

// The player; the defaults are those of a new map before its start position and inventory.
struct PlayerState {
  Vec3 position{};  // feet
  float yaw = 0;
  Vec3 velocity{};
  std::uint8_t noclip = 0;
  std::uint8_t invisible = 0;
  std::uint8_t invulnerable = 0;
  std::uint8_t on_ground = 0;
  std::uint8_t in_liquid = 0;
  ToolType key_message = ToolType::none;  // key card lacked at a locked door
  std::array<SoundSlot, kPlayerSoundSlotCount> sound_slots{};
  NoteState note;
  float friction = 0;
  float crouch = 0;  // 0 standing .. 1 crouched
  std::int32_t health = 0;
  std::int32_t armour = 0;
  std::uint32_t box_index = kNoIndex;
  std::array<std::int32_t, kToolTypeCount> inventory{};  // amount per ToolType
  std::uint32_t weapon_switch_timer = kWeaponFullyUp;   // 0..12
  ToolType weapon_slot = ToolType::none;                // weapon in hand
  ToolType chosen_weapon_slot = ToolType::none;         // weapon asked for
  ToolUseState weapon_use;
  ToolUseState kick_use;
  ToolType selected_item = ToolType::none;
  std::uint8_t acid_suit_on = 0;
  std::uint8_t night_vision_on = 0;
  std::uint8_t infrared_on = 0;
  std::uint32_t item_change_tick = 0;
  std::uint8_t flashlight_on = 0;
  std::uint8_t jetpack_on = 0;
  std::uint8_t camouflage_on = 0;
  std::uint32_t key_message_tick = 0;
  std::uint32_t trigger_once_mask = 0;  // bit i % 32: one-time trigger i has fired
  std::uint32_t secret_tick = 0;
  std::uint32_t underwater_ticks = 0;
  float step_distance = 0;
  float damage_flash = 0;
  std::optional<DeathView> death_view;

  friend bool operator==(const PlayerState&, const PlayerState&) = default;
};

template <FieldsOf<PlayerState> R, class Visit>
void visit_fields(R& p, Visit&& visit) {
  visit(p.position);
  visit(p.yaw);
  visit(p.velocity);
  visit(p.noclip);
  visit(p.invisible);
  visit(p.invulnerable);
  visit(p.on_ground);
  visit(p.in_liquid);
  visit(p.key_message);
  visit(p.sound_slots);
  visit(p.note);
  visit(p.friction);
  visit(p.crouch);
  visit(p.health);
  visit(p.armour);
  visit(p.box_index);
  visit(p.inventory);
  visit(p.weapon_switch_timer);
  visit(p.weapon_slot);
  visit(p.chosen_weapon_slot);
  visit(p.weapon_use);
  visit(p.kick_use);
  visit(p.selected_item);
  visit(p.acid_suit_on);
  visit(p.night_vision_on);
  visit(p.infrared_on);
  visit(p.item_change_tick);
  visit(p.flashlight_on);
  visit(p.jetpack_on);
  visit(p.camouflage_on);
  visit(p.key_message_tick);
  visit(p.trigger_once_mask);
  visit(p.secret_tick);
  visit(p.underwater_ticks);
  visit(p.step_distance);
  visit(p.damage_flash);
  visit(p.death_view);
}

}  // namespace vb
