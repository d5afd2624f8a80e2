#include "sound/sound_listener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "sound/sound_ids.h"

namespace vb {
namespace {

TEST(SoundListener, AtZeroAnglesForwardIsPlusYAndTheListenerStandsBehindTheEye) {
  const SoundListener l = listener_from_view({10, 20, 30}, 0, 0, 0);
  EXPECT_EQ(l.position, (Vec3{10, 12, 30}));
  EXPECT_EQ(l.left_ear, (Vec3{-0.968583f, 0.24869f, 0}));
  EXPECT_EQ(l.right_ear, (Vec3{0.968583f, 0.24869f, 0}));

  // Turned a quarter to the left (yaw +π/2): forward is -x, the right ear points along +y.
  const SoundListener turned = listener_from_view({0, 0, 0}, 1.5707964f, 0, 0);
  EXPECT_NEAR(turned.position[0], 8, 1e-5);
  EXPECT_NEAR(turned.right_ear[1], 0.968583f, 1e-5);
  EXPECT_NEAR(turned.right_ear[0], -0.24869f, 1e-5);
  // Looking down (pitch > 0: forward gains +z, and z points down) puts the listener above the eye.
  EXPECT_NEAR(listener_from_view({0, 0, 0}, 0, 0.5f, 0).position[2], -8 * std::sin(0.5f), 1e-5);
}

TEST(SoundListener, PositionalVolumes) {
  const SoundListener l = listener_from_view({0, 8, 0}, 0, 0, 0);  // listener at the origin
  struct Case {
    Vec3 source;
    std::uint8_t volume;
    float left;
    float right;
  };
  const Case cases[] = {
      // Straight ahead at 512 units: 0.654 × (0.5 − 1/12) on both sides.
      {{0, 512, 0}, 255, 0.2725f, 0.2725f},
      // To the right at 512: 0.99 of the gain on that side, 0.09 on the other.
      {{512, 0, 0}, 255, 0.0394f, 0.4106f},
      // Gain 1 at about 236 units, and each side is cut at 1.
      {{0, 236, 0}, 255, 0.6553f, 0.6553f},
      {{100, 0, 0}, 255, 0.2339f, 1.0f},
      // Silent from 3072 units, and at half volume from half that distance.
      {{0, 3072, 0}, 255, 0, 0},
      {{0, 1536, 0}, 128, 0, 0},
      // A source at the listener counts as 0.1 units away.
      {{0, 0, 0}, 255, 1.0f, 1.0f},
      {{0, 0, 0}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const VolumePair v = positional_volume(l, c.source, c.volume);
    EXPECT_NEAR(v.left, c.left, 5e-4) << c.source[0] << " " << c.source[1];
    EXPECT_NEAR(v.right, c.right, 5e-4) << c.source[0] << " " << c.source[1];
  }
}

TEST(SoundListener, AnglesBlendTheShorterWayRound) {
  EXPECT_FLOAT_EQ(interpolate_angle(0.5f, 1.5f, 0.25f), 0.75f);
  EXPECT_NEAR(interpolate_angle(3.0f, -3.0f, 0.5f), 3.0f + 0.141593f, 1e-5);
  EXPECT_NEAR(interpolate_angle(-3.0f, 3.0f, 0.5f), -3.0f - 0.141593f, 1e-5);
  EXPECT_NEAR(interpolate_angle(1.0f, 1.0f + 6.2831855f, 0.5f), 1.0f, 1e-5);
  EXPECT_FLOAT_EQ(interpolate_angle(0.0f, 2.0f, 1.0f), 2.0f);
}

TEST(SoundIds, KeepTheHistoricalFormBelow4096) {
  EXPECT_EQ(player_sound_id(5), 0x10000005u);
  EXPECT_EQ(voice_sound_id(65535), 0x1100ffffu);
  EXPECT_EQ(actor_sound_id(3, 7), 0x20030007u);
  EXPECT_EQ(actor_sound_id(4095, 1), 0x2fff0001u);
  EXPECT_EQ(event_sound_id(79, 2), 0x304f0002u);
  EXPECT_EQ(moving_object_sound_id(12, 9), 0x400c0009u);
  EXPECT_EQ(actor_sound_id(4096, 1), 0x50000001u);
  EXPECT_EQ(actor_sound_id(16383, 1), 0x7fff0001u);
  EXPECT_EQ(moving_object_sound_id(4096, 3), 0x80000003u);
  EXPECT_EQ(moving_object_sound_id(36863, 3), 0xffff0003u);
}

TEST(SoundIds, AreUniqueForEveryActorTheWorldCanHold) {
  std::unordered_set<std::uint32_t> ids;
  std::size_t made = 0;
  auto add = [&](std::uint32_t id) {
    EXPECT_NE(id, 0u);
    ids.insert(id);
    ++made;
  };
  for (std::uint16_t stamp : {std::uint16_t{1}, std::uint16_t{0x8000}, std::uint16_t{0xffff}}) {
    add(player_sound_id(stamp));
    add(voice_sound_id(stamp));
    for (std::uint32_t a = 0; a < 16384; ++a) add(actor_sound_id(a, stamp));
    for (std::uint32_t e = 0; e < 80; ++e) add(event_sound_id(e, stamp));
    for (std::uint32_t b = 0; b < 36864; ++b) add(moving_object_sound_id(b, stamp));
  }
  EXPECT_EQ(ids.size(), made);
}

}  // namespace
}  // namespace vb
