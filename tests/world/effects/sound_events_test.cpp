/*
 * Tests the sound side of the world: emit_sound_event writes into an 80-slot ring at next and
 * raises that slot's 16-bit stamp, and play_sound_on_channel puts a sound into one of five channel
 * slots chosen by stamp. emit_impact_sound writes a tool's impact sound, and optionally a surface
 * sound, with a volume from the impact speed, and trigger_proximity_sounds marks trigger boxes in
 * a bit mask and sounds each bit once. Each test builds its ring or slots fresh and reads back
 * next, stamps, sounds, volumes and positions.
 */
#include "world/effects/sound_events.h"

#include <array>

#include <gtest/gtest.h>

namespace vb {
namespace {

TEST(EmitSoundEvent, TenEventsFromIndex75WrapAroundTheRing) {
  SoundEventRing ring;
  ring.next = 75;
  // Ten events from 75 fill slots 75 to 79 and then 0 to 4, leaving next at 5, which fixes the
  // ring size at 80; each written slot's stamp goes from 0 to 1.
  for (std::uint8_t i = 0; i < 10; ++i) emit_sound_event(ring, i, 200, Vec3{1, 2, static_cast<float>(i)});
  EXPECT_EQ(ring.next, 5u);
  for (std::uint32_t slot = 0; slot < kSoundEventCount; ++slot) {
    const bool written = slot >= 75 || slot < 5;
    EXPECT_EQ(ring.events[slot].stamp, written ? 1 : 0) << slot;
  }
  EXPECT_EQ(ring.events[75].sound, 0);
  EXPECT_EQ(ring.events[79].sound, 4);
  EXPECT_EQ(ring.events[0].sound, 5);
  EXPECT_EQ(ring.events[4].sound, 9);
  EXPECT_EQ(ring.events[4].volume, 200);
  EXPECT_EQ(ring.events[4].position, (Vec3{1, 2, 9}));

  // 80 more events start at slot 5 and end back at 5.
  for (int i = 0; i < 80; ++i) emit_sound_event(ring, 1, 1, Vec3{});
  EXPECT_EQ(ring.events[4].stamp, 2);  // once more around: every slot's stamp rose by one
  EXPECT_EQ(ring.events[5].stamp, 1);
}

TEST(EmitSoundEvent, StampsWrapAndAnIndexBeyondTheRingStartsItOver) {
  SoundEventRing ring;
  // 0xffff is the largest 16-bit stamp, so the next write wraps it to 0.
  ring.events[0].stamp = 0xffff;
  ring.next = 1000;  // a damaged saved state
  // A next of 1000 lies past the ring, so the event goes to slot 0 and next becomes 1.
  emit_sound_event(ring, 3, 4, Vec3{});
  EXPECT_EQ(ring.events[0].stamp, 0);
  EXPECT_EQ(ring.events[0].sound, 3);
  EXPECT_EQ(ring.next, 1u);
}

std::array<SoundSlot, 5> channels(std::array<std::uint16_t, 5> stamps) {
  std::array<SoundSlot, 5> slots{};
  // Sounds 10 to 14 match the slot indices plus 10, and volume 100 marks slots not yet touched.
  for (std::size_t i = 0; i < 5; ++i) slots[i] = SoundSlot{stamps[i], static_cast<std::uint8_t>(10 + i), 100};
  return slots;
}

TEST(PlaySoundOnChannel, ReplacesTheOldestAndRefreshesTheSameSound) {
  std::array<SoundSlot, 5> slots = channels({7, 3, 3, 9, 5});
  // Stamps 7, 3, 3, 9, 5: the lowest, 3, is tied at slots 1 and 2 and slot 1 wins; it gets sound
  // 42, volume 255 and stamp 10, one past the highest stamp 9. Playing 42 again refreshes slot 1
  // to stamp 11 instead of taking slot 2.
  play_sound_on_channel(42, slots);
  EXPECT_EQ(slots[1], (SoundSlot{10, 42, 255}));
  EXPECT_EQ(slots[2], (SoundSlot{3, 12, 100}));
  play_sound_on_channel(42, slots);
  EXPECT_EQ(slots[1], (SoundSlot{11, 42, 255}));
  EXPECT_EQ(slots[2], (SoundSlot{3, 12, 100}));

  play_sound_on_channel(13, slots);  // already on channel 3: only refreshed
  // Sound 13 is slot 3's own sound, so only its stamp and volume change.
  EXPECT_EQ(slots[3], (SoundSlot{12, 13, 255}));
  EXPECT_EQ(slots[2], (SoundSlot{3, 12, 100}));
}

TEST(PlaySoundOnChannel, SoundsFrom128OnAreIgnoredAndStampsWrapThroughZero) {
  std::array<SoundSlot, 5> slots = channels({0xffff, 1, 2, 3, 4});
  const std::array<SoundSlot, 5> before = slots;
  // Sound numbers from 128 up, including the largest 32-bit value, leave every slot untouched.
  play_sound_on_channel(128, slots);
  play_sound_on_channel(0xffffffffu, slots);
  EXPECT_EQ(slots, before);
  // The next stamp after 65535 is 0: the slot with stamp 0 is then the oldest again.
  play_sound_on_channel(99, slots);
  // The highest stamp is 65535, so the new stamp is 0 and the slot with the lowest stamp, 1 at
  // slot 1, is replaced.
  EXPECT_EQ(slots[1], (SoundSlot{0, 99, 255}));
}

// One impact sound case: the tool's hitwall sound, launch speed and kolizja_mur, the count of shot
// entries, the surface sound, and the expected (sound, volume) events in order.
struct ImpactCase {
  const char* name;
  float speed;           // along x
  std::uint32_t launch;  // predkosc
  std::int32_t hitwall;
  std::int32_t kolizja_mur;
  std::size_t shot_entries;
  std::int32_t surface_sound;
  std::vector<std::array<int, 2>> events;  // sound, volume
};

TEST(EmitImpactSound, LoudnessAndTheSurfaceSound) {
  // Volume is impact speed over launch speed times 255, heard from 64 and capped at 255:
  // 64/255*100 + 0.001 at launch 100 gives 64. With tool kolizja_mur 0 the surface sound follows
  // at 255, 127 or 42 for 0, 2 or 8 shot entries; a surface sound of -1 or 256 is skipped, and a
  // tool sound of -1 or 256, zero launch speed or zero impact speed emit nothing.
  const std::vector<ImpactCase> cases = {
      {"loud enough", 64.0f / 255.0f * 100.0f + 0.001f, 100, 7, -1, 0, 9, {{7, 64}}},
      {"63.99 is quiet", 63.99f / 255.0f * 100.0f, 100, 7, -1, 0, 9, {}},
      {"capped at 255", 300, 100, 7, -1, 0, 9, {{7, 255}}},
      {"surface, no shot entries", 100, 100, 7, 0, 0, 9, {{7, 255}, {9, 255}}},
      {"surface, 2 entries", 100, 100, 7, 0, 2, 9, {{7, 255}, {9, 127}}},
      {"surface, 8 entries", 100, 100, 7, 0, 8, 9, {{7, 255}, {9, 42}}},
      {"surface without a sound", 100, 100, 7, 0, 1, -1, {{7, 255}}},
      {"surface sound 256", 100, 100, 7, 0, 1, 256, {{7, 255}}},
      {"no tool sound: nothing at all", 100, 100, -1, 0, 1, 9, {}},
      {"tool sound 256", 100, 100, 256, 0, 1, 9, {}},
      {"no launch speed", 100, 0, 7, 0, 1, 9, {}},
      {"standing still", 0, 100, 7, 0, 1, 9, {}},
  };
  for (const ImpactCase& c : cases) {
    ToolDescription tool;
    tool.hitwall = c.hitwall;
    tool.predkosc = c.launch;
    tool.kolizja_mur = c.kolizja_mur;
    // Only the count of shot entries matters here; the entries stay default.
    tool.shots.resize(c.shot_entries);
    MaterialProperty surface;
    surface.kolizja_mur = {0, c.surface_sound};
    SoundEventRing ring;
    emit_impact_sound(ring, tool, surface, Vec3{5, 6, 7}, Vec3{c.speed, 0, 0});
    ASSERT_EQ(ring.next, c.events.size()) << c.name;
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      EXPECT_EQ(ring.events[i].sound, c.events[i][0]) << c.name;
      EXPECT_EQ(ring.events[i].volume, c.events[i][1]) << c.name;
      EXPECT_EQ(ring.events[i].position, (Vec3{5, 6, 7})) << c.name;
    }
  }
}

TEST(EmitImpactSound, LoudnessIsTruncated) {
  // 25.1 units per tick of a tool launched at 100 is 64.005: heard; 25.09 is 63.98: not.
  ToolDescription tool;
  tool.hitwall = 1;
  tool.predkosc = 100;
  // The same truncation holds with the speed along z as along x in the table.
  for (const auto& [speed, heard] : {std::pair{25.1f, true}, std::pair{25.09f, false}}) {
    SoundEventRing ring;
    emit_impact_sound(ring, tool, MaterialProperty{}, Vec3{}, Vec3{0, 0, speed});
    EXPECT_EQ(ring.next, heard ? 1u : 0u) << speed;
  }
}

TriggerBox trigger(std::array<std::int32_t, 3> centre, std::array<std::int32_t, 3> half, std::uint32_t kind) {
  TriggerBox box;
  box.box.centre = centre;
  box.box.half_extent = half;
  box.kind = kind;
  return box;
}

TEST(TriggerProximitySounds, BoxesWithin256UnitsGoOffOnce) {
  SoundDescriptions sounds;
  sounds.roles[static_cast<std::size_t>(SoundRole::start_ptakow)] = 20;
  sounds.roles[static_cast<std::size_t>(SoundRole::panika_szczurow)] = 21;
  // Kind 0 filler boxes at the origin pad the list to 34 so that index 33 exists and lands on a
  // bit already in use.
  std::vector<TriggerBox> boxes(34, trigger({0, 0, 0}, {10, 10, 10}, 0));
  boxes[1] = trigger({1000, 0, 0}, {100, 50, 50}, kBirdTriggerKind);
  boxes[2] = trigger({-1000, 0, 0}, {100, 50, 50}, kRatTriggerKind);
  boxes[33] = trigger({1000, 0, 0}, {100, 50, 50}, kBirdTriggerKind);  // shares the bit of box 1
  std::uint32_t scare = 0;
  SoundEventRing ring;

  // Reach is counted from the box face: 100 half extent plus 256 along x. 0.01 beyond sets
  // nothing; exactly at the limit sets bit 1 and emits sound 20 at volume 255 from the box centre.
  trigger_proximity_sounds(sounds, boxes, scare, ring, Vec3{1000 + 100 + 256.01f, 0, 0});
  EXPECT_EQ(scare, 0u);
  trigger_proximity_sounds(sounds, boxes, scare, ring, Vec3{1000 + 100 + 256, 0, 0});  // on the limit
  EXPECT_EQ(scare, 0b10u);
  ASSERT_EQ(ring.next, 1u);
  EXPECT_EQ(ring.events[0].sound, 20);
  EXPECT_EQ(ring.events[0].volume, 255);
  EXPECT_EQ(ring.events[0].position, (Vec3{1000, 0, 0}));

  // Inside boxes 1 and 33, whose bit is already set, nothing more is emitted.
  trigger_proximity_sounds(sounds, boxes, scare, ring, Vec3{1000, 0, 0});  // box 1 and box 33: done
  EXPECT_EQ(ring.next, 1u);

  // Above the rat box, 306 minus its half height 50 is exactly 256, so bit 2 is set and sound 21
  // is emitted.
  trigger_proximity_sounds(sounds, boxes, scare, ring, Vec3{-1000, 0, 306});
  EXPECT_EQ(scare, 0b110u);
  EXPECT_EQ(ring.events[1].sound, 21);
  EXPECT_EQ(ring.next, 2u);
}

TEST(TriggerProximitySounds, WithoutASoundTheBitIsStillSet) {
  const std::vector<TriggerBox> boxes = {trigger({0, 0, 0}, {1, 1, 1}, kRatTriggerKind)};
  std::uint32_t scare = 0;
  SoundEventRing ring;
  // With no sound assigned to the role, the box's bit is set but no event is written.
  trigger_proximity_sounds(SoundDescriptions{}, boxes, scare, ring, Vec3{});
  EXPECT_EQ(scare, 1u);
  EXPECT_EQ(ring.next, 0u);
}

}  // namespace
}  // namespace vb
