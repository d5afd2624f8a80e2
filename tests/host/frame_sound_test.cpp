#include "host/frame_sound.h"

#include <gtest/gtest.h>

#include <numbers>

#include "host/host_rig.h"
#include "host/level_start_sound.h"
#include "level_start/level_start.h"
#include "sound/front_end_fixture.h"
#include "sound/sound_ids.h"

namespace vb {
namespace {

using test::command_kinds;

// The host's game (maps 1..3 plain rooms) with a sound front end that pretends to have a
// device, sound 3 loaded.
struct FrameSound : ::testing::Test {
  test::HostRig rig;
  test::FrontEnd f;
  test::CapturedStdout quiet;

  FrameSound() {
    f.open();
    f.audio.sounds[3] = test::s16_sample(std::vector<std::int16_t>(4000, 100));
  }

  void go(std::uint32_t map) {
    const std::unique_ptr<LevelStartAudio> level_audio = level_start_audio_for(f.audio);
    go_to_map(rig.session, map, 1, nullptr, *level_audio);
    ASSERT_TRUE(rig.session.game_active());
  }
  WorldState& world() { return *rig.session.current_world; }

  // An event 100 units along +x from the player's eye.
  void event_beside_the_player() {
    const Vec3 p = world().player.position;
    world().sound_events.events[5] = {.stamp = 9, .sound = 3, .volume = 255, .position = {p[0] + 100, p[1], p[2] - 52}};
  }

  std::vector<MixerCommand> frame() {
    update_frame_sounds(f.audio, rig.session);
    return f.sent();
  }

  static const MixerCommand* find(const std::vector<MixerCommand>& sent, MixerCommandKind kind) {
    for (const MixerCommand& c : sent) {
      if (c.kind == kind) return &c;
    }
    return nullptr;
  }
};

TEST_F(FrameSound, NothingIsSentWithoutALevelAndAGame) {
  EXPECT_TRUE(frame().empty());
  go(1);
  rig.session.current_world.reset();
  EXPECT_TRUE(frame().empty());
}

TEST_F(FrameSound, APlayerSoundPlaysUntilALevelChangeStopsIt) {
  go(1);
  f.sent();
  world().player.sound_slots[2] = {.stamp = 7, .sound = 3, .volume = 255};
  std::vector<MixerCommand> sent = frame();
  EXPECT_EQ(command_kinds(sent), (std::vector{MixerCommandKind::SetUnderwater, MixerCommandKind::StartChannel}));
  const MixerCommand* start = find(sent, MixerCommandKind::StartChannel);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->id, player_sound_id(7));
  EXPECT_EQ(start->sample, f.audio.sounds[3]);
  EXPECT_FLOAT_EQ(start->left, 0.5f);  // snd_volume's default
  EXPECT_FLOAT_EQ(start->right, 0.5f);
  // The next frame only follows its volume.
  EXPECT_EQ(command_kinds(frame()), (std::vector{MixerCommandKind::SetUnderwater, MixerCommandKind::SetChannelVolume}));

  go(2);
  sent = f.sent();
  const MixerCommand* stop = find(sent, MixerCommandKind::StopChannel);
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->id, player_sound_id(7));
  EXPECT_TRUE(f.audio.playing_sounds.empty());
  // The new level's world is silent; the old channel does not come back.
  EXPECT_EQ(command_kinds(frame()), std::vector{MixerCommandKind::SetUnderwater});
}

// The listener is turned by the session's camera, or in the death view by the death angles
// blended by the logic clock's fraction from the previous world state.
TEST_F(FrameSound, TheListenerFollowsTheCameraAndTheDeathView) {
  constexpr float kPi = std::numbers::pi_v<float>;
  go(1);
  event_beside_the_player();
  struct Case {
    const char* name;
    float camera_yaw;
    std::optional<float> death_yaw, previous_death_yaw;
    float clock;
    int louder;  // 1 right, -1 left, 0 neither
  };
  const Case cases[] = {
      {"facing +y", 0, {}, {}, 0, 1},
      {"facing -y", kPi, {}, {}, 0, -1},
      {"death view facing -y", 0, kPi, {}, 0, -1},
      {"death view halfway to facing -y: the event is ahead", 0, kPi, 0.0f, 0.5f, 0},
      {"death view at the previous angle", kPi, kPi, 0.0f, 3.0f, 1},
  };
  for (const Case& c : cases) {
    rig.session.camera.yaw = c.camera_yaw;
    rig.session.logic_clock = c.clock;
    world().player.death_view.reset();
    if (c.death_yaw) world().player.death_view = DeathView{.yaw = *c.death_yaw};
    rig.session.previous_world.reset();
    if (c.previous_death_yaw) {
      rig.session.previous_world = world();
      rig.session.previous_world->player.death_view = DeathView{.yaw = *c.previous_death_yaw};
    }
    f.audio.playing_sounds.clear();
    const std::vector<MixerCommand> sent = frame();
    const MixerCommand* start = find(sent, MixerCommandKind::StartChannel);
    ASSERT_NE(start, nullptr) << c.name;
    EXPECT_EQ(start->id, event_sound_id(5, 9)) << c.name;
    if (c.louder == 0) {
      EXPECT_NEAR(start->left, start->right, 1e-3f) << c.name;
    } else {
      EXPECT_GT((start->right - start->left) * static_cast<float>(c.louder), 0.1f) << c.name;
    }
  }
}

}  // namespace
}  // namespace vb
