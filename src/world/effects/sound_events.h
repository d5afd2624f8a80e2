#pragma once

#include <cstdint>
#include <span>

#include "data/map_geometry.h"
#include "data/material_properties.h"
#include "data/sound_descriptions.h"
#include "entities/tool_description.h"
#include "world_state/sound_slot.h"

namespace vb {

// Sound numbers the positional events accept (the ring stores them in a byte) and those the
// sound channels accept.
inline constexpr std::uint32_t kEventSoundLimit = 256;
inline constexpr std::uint32_t kChannelSoundLimit = 128;

// Writes the next event of the ring over its oldest one and raises that slot's stamp.
void emit_sound_event(SoundEventRing& ring, std::uint8_t sound, std::uint8_t volume, const Vec3& position);

// Starts `sound` on a table of channels: the channel already playing it, else the least
// recently started one (the first of equals), gets the next stamp and full volume.
void start_sound_on_slots(std::uint8_t sound, std::span<SoundSlot> slots);

// The same for the sounds a channel accepts: nothing starts from `limit` on (128 unless the
// caller's sounds, such as a weapon's own, may take any byte).
void play_sound_on_channel(std::uint32_t sound, std::span<SoundSlot> slots,
                           std::uint32_t limit = kChannelSoundLimit);

// The sound of a projectile of `tool` striking a surface at `velocity`: the tool's own sound,
// as loud as the strike is fast, and the surface's sound too when the tool asks for it.
void emit_impact_sound(SoundEventRing& ring, const ToolDescription& tool, const MaterialProperty& surface,
                       const Vec3& position, const Vec3& velocity);

// Sets off bird or rat trigger box `index` unless its scare bit is already set: the bit is set
// (which makes its creatures flee) and its take-off or panic sound sounds at its centre.
void set_off_creature_trigger(const SoundDescriptions& sounds, const TriggerBox& box, std::uint32_t index,
                              std::uint32_t& scare_mask, SoundEventRing& ring);

// Something happened at `point`: every bird or rat trigger box within 256 units of it that
// has not gone off yet goes off now (its scare bit is set) with its take-off or panic sound.
void trigger_proximity_sounds(const SoundDescriptions& sounds, std::span<const TriggerBox> boxes,
                              std::uint32_t& scare_mask, SoundEventRing& ring, const Vec3& point);

// Trigger box kinds with creatures that flee.
inline constexpr std::uint32_t kBirdTriggerKind = 4;
inline constexpr std::uint32_t kRatTriggerKind = 6;

// The bit of trigger box `index` in the scare mask and the once-masks (indices 32 apart share).
constexpr std::uint32_t trigger_bit(std::uint32_t index) { return std::uint32_t{1} << (index % 32); }

}  // namespace vb
