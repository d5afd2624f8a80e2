#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "entities/tool_description.h"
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

// The note picture to show; a note trigger raises the stamp.
struct NoteState {
  std::uint16_t stamp = 0;
  std::uint8_t number = 0;  // 1..254
  std::uint8_t level = 0;

  friend bool operator==(const NoteState&, const NoteState&) = default;
};

// Camera of the dead player.
struct DeathView {
  std::uint32_t tick = 0;  // of death
  float yaw = 0;
  float pitch = 0;
  float roll = 0;
  float pitch_at_death = 0;

  friend bool operator==(const DeathView&, const DeathView&) = default;
};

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

}  // namespace vb
