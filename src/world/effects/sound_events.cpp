/*
 * Turns game happenings into sounds in two ways. Positional events go into a fixed ring whose
 * slots are overwritten in turn. Channel sounds go into a small slot table: a sound that is
 * already playing restarts in its own slot, and otherwise the slot with the lowest stamp is
 * reused. Impact loudness scales with strike speed against the tool's launch speed, and the
 * surface's sound may be added. Bird and rat boxes sound only once, guarded by bits in a scare
 * mask that the caller keeps between calls.
 */
#include "world/effects/sound_events.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"

namespace vb {

void emit_sound_event(SoundEventRing& ring, std::uint8_t sound, std::uint8_t volume, const Vec3& position) {
  // A loaded state may hold any index; one beyond the ring starts it over.
  const std::uint32_t index = ring.next < kSoundEventCount ? ring.next : 0;
  // The write position wraps to 0 after the last slot, so with N slots the event after the Nth
  // lands on slot 0 again.
  ring.next = index + 1 < kSoundEventCount ? index + 1 : 0;
  SoundEvent& event = ring.events[index];
  // The stamp rises on every write, so the same sound written twice into one slot still shows up
  // as a new event.
  ++event.stamp;
  event.sound = sound;
  event.volume = volume;
  event.position = position;
}

void play_sound_on_channel(std::uint32_t sound, std::span<SoundSlot> slots, std::uint32_t limit) {
  // Sounds from the smaller of `limit` and 256 upward are dropped. With limit 128, sound 130 is
  // dropped; with limit 300, everything from 256 is still dropped, which also keeps the byte cast
  // lossless.
  if (sound >= std::min(limit, kEventSoundLimit)) return;
  start_sound_on_slots(static_cast<std::uint8_t>(sound), slots);
}

void start_sound_on_slots(std::uint8_t sound, std::span<SoundSlot> slots) {
  if (slots.empty()) return;
  std::uint16_t newest = 0;
  // The new stamp is one above the highest in the table, so the slot that gets it becomes the most
  // recent.
  for (const SoundSlot& slot : slots) newest = std::max(newest, slot.stamp);
  const auto stamp = static_cast<std::uint16_t>(newest + 1);  // wraps through 0 after 65535
  // A sound that is already on a slot restarts there instead of taking a second slot.
  auto target = std::find_if(slots.begin(), slots.end(), [&](const SoundSlot& slot) { return slot.sound == sound; });
  if (target != slots.end()) {
    target->stamp = stamp;
    target->volume = 255;
    return;
  }
  target = std::min_element(slots.begin(), slots.end(),
                            [](const SoundSlot& a, const SoundSlot& b) { return a.stamp < b.stamp; });
  *target = SoundSlot{stamp, sound, 255};
}

void emit_impact_sound(SoundEventRing& ring, const ToolDescription& tool, const MaterialProperty& surface,
                       const Vec3& position, const Vec3& velocity) {
  const auto sound = static_cast<std::uint32_t>(tool.hitwall);
  // A tool sound outside the byte range stops everything, including the surface sound.
  if (sound >= kEventSoundLimit) return;
  // A tool without a launch speed has no measure of loudness: no sound at all.
  if (tool.predkosc == 0) return;
  const float speed = f32_sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
  // Loudness is the strike speed as a share of the launch speed, on a 0..255 scale. With predkosc
  // 400, a strike at 200 gives about 127; one at 50 gives about 31 and is dropped below. Strikes
  // faster than launch are clamped to 255.
  const std::int32_t loudness = saturating_f32_to_i32(speed * 255.0f / static_cast<float>(tool.predkosc));
  if (loudness < 64) return;
  emit_sound_event(ring, static_cast<std::uint8_t>(sound), static_cast<std::uint8_t>(std::min(loudness, 255)),
                   position);
  const auto surface_sound = static_cast<std::uint32_t>(surface.kolizja_mur[1]);
  // The surface sound is added only for tools whose own kolizja_mur is 0.
  if (tool.kolizja_mur == 0 && surface_sound < kEventSoundLimit) {
    // The volume is split by the shot count, capped at 6. Three shots give 85 each, none or one
    // gives 255, and more than six give 42.
    const std::size_t shots = tool.shots.empty() ? 1 : std::min<std::size_t>(tool.shots.size(), 6);
    emit_sound_event(ring, static_cast<std::uint8_t>(surface_sound), static_cast<std::uint8_t>(255 / shots),
                     position);
  }
}

void set_off_creature_trigger(const SoundDescriptions& sounds, const TriggerBox& box, std::uint32_t index,
                              std::uint32_t& scare_mask, SoundEventRing& ring) {
  const std::uint32_t bit = trigger_bit(index);
  if ((scare_mask & bit) != 0) return;
  // The bit is set before the sound is looked up, so a box whose sound is out of range still
  // counts as gone off and stays silent afterward.
  scare_mask |= bit;
  const auto sound = static_cast<std::uint32_t>(
      sounds.role(box.kind == kBirdTriggerKind ? SoundRole::start_ptakow : SoundRole::panika_szczurow));
  if (sound >= kEventSoundLimit) return;
  const Vec3 centre{static_cast<float>(box.box.centre[0]), static_cast<float>(box.box.centre[1]),
                    static_cast<float>(box.box.centre[2])};
  emit_sound_event(ring, static_cast<std::uint8_t>(sound), 255, centre);
}

void trigger_proximity_sounds(const SoundDescriptions& sounds, std::span<const TriggerBox> boxes,
                              std::uint32_t& scare_mask, SoundEventRing& ring, const Vec3& point) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const TriggerBox& box = boxes[i];
    if (box.kind != kBirdTriggerKind && box.kind != kRatTriggerKind) continue;
    bool near = true;
    // Each axis widens the box's half extent by 256, with inclusive bounds. A centre of 0 and a
    // half extent of 100 accept points from -356 to 356. The loop stops at the first axis that is
    // out of reach.
    for (std::size_t axis = 0; axis < 3 && near; ++axis) {
      const float centre = static_cast<float>(box.box.centre[axis]);
      const float reach = static_cast<float>(box.box.half_extent[axis]) + 256.0f;
      near = centre - reach <= point[axis] && point[axis] <= centre + reach;
    }
    if (!near) continue;
    // The list position serves as the box index and so picks its scare bit.
    set_off_creature_trigger(sounds, box, static_cast<std::uint32_t>(i), scare_mask, ring);
  }
}

}  // namespace vb
