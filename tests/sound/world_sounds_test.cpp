/*
 * Tests how world sounds are collected and turned into mixer commands. The fixture builds a level
 * with one actor operation offset and three boxes: two ambient areas and a pool of water. It also
 * sets up a two-map list of ambient sound names with files for two of them, then opens the front
 * end and puts two samples at sound indices 3 and 4. `update` runs `update_world_sounds` once, and
 * `frame`, `channel_frame` and `underwater_sent` read back what that update pushed, filtered by
 * kind. One test checks `collect_world_sounds` directly for ids and volumes. The others step frame
 * by frame, answering with mixer messages through `f.answer`, and follow each source through
 * `playing_sounds`, `stopping_sounds` and `ambient_slots`.
 */
#include "sound/world_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ambient_fixture.h"
#include "data/map_list.h"
#include "entities/entities_description.h"
#include "front_end_fixture.h"
#include "sound/audio_processor.h"
#include "sound/sound_ids.h"

namespace vb {
namespace {

using test::ambient_box;
using test::area_field;
using test::command_kinds;

struct WorldSounds : ::testing::Test {
  test::FrontEnd f;
  LoadedLevel level;
  MapList maps;
  WorldState world;
  CameraControllerState camera;

  WorldSounds() {
    // The player's eye at the origin: the listener stands at (0, -8, 0), facing +y.
    world.player.position = {0, 0, 52};
    // Only description 1 gets an operation with an offset, (10, −4, 2); description 0 is left
    // empty, and description numbers from 2 up are past the end.
    auto entities = std::make_shared<EntitiesDescription>();
    entities->actors.resize(2);
    entities->actors[1].operations.resize(2);
    entities->actors[1].operations[1].relative_position = {.present = 1, .part = {.add_x = 10, .add_y = -4, .add_z = 2}};
    level.entities = entities;
    // Ambient area 0 around the listener, area 1 far away, and a pool of water at x 2000.
    place_boxes({ambient_box({-100, -100, -100}, {100, 100, 100}, area_field(0)),
                 ambient_box({5000, 0, 0}, {5100, 100, 100}, area_field(1)),
                 ambient_box({1900, -100, -100}, {2100, 100, 100}, 0, 1)});
    // Map 0 names two ambient sounds and map 1 one, but only WIND.WAV and RAIN.WAV get files, so
    // drip.wav cannot be loaded and a level index from 2 up has no entry.
    maps.maps.resize(2);
    maps.maps[0].ambient_sounds[0] = copy_upper_file_name("wind.wav");
    maps.maps[0].ambient_sounds[1] = copy_upper_file_name("drip.wav");
    maps.maps[1].ambient_sounds[0] = copy_upper_file_name("rain.wav");
    f.sound_file("WIND.WAV", std::vector<std::int16_t>(100, 1000));
    f.sound_file("RAIN.WAV", std::vector<std::int16_t>(50, 1000));
    f.open();
    // The samples go straight into the sound table after opening, at the indices the tests' slots
    // name.
    f.audio.sounds[3] = test::s16_sample(std::vector<std::int16_t>(1000, 1));
    f.audio.sounds[4] = test::s16_sample(std::vector<std::int16_t>(1000, 2));
  }

  // Replaces both the map objects and the box tree, building the tree from the same boxes so the
  // two describe one set.
  void place_boxes(std::vector<MapObject> objects) {
    auto vox = std::make_shared<ZvoxAnt>();
    vox->objects = std::move(objects);
    level.object_tree = std::make_shared<MapBoxTree>(test::box_tree(vox->objects));
    level.map_objects = vox;
  }

  void update() {
    test::CapturedStdout quiet;  // the ambient sound that cannot be loaded
    // No previous world state is given, so the current one alone places the listener.
    update_world_sounds(f.audio, world, nullptr, level, maps, camera, 0);
  }

  // One frame's update; the commands it sent, the under-water one left out.
  std::vector<MixerCommand> frame() {
    update();
    // f.sent() returns the commands pushed since it was last called, so each helper sees only this
    // update's commands.
    std::vector<MixerCommand> sent = f.sent();
    // underwater_sent fails when an update lacks SetUnderwater, so every update carries one;
    // leaving it out keeps the expected lists short.
    std::erase_if(sent, [](const MixerCommand& c) { return c.kind == MixerCommandKind::SetUnderwater; });
    return sent;
  }

  // The channel commands alone.
  std::vector<MixerCommand> channel_frame() {
    std::vector<MixerCommand> sent = frame();
    std::erase_if(sent, [](const MixerCommand& c) {
      // Ambient loops travel as fixed-voice commands; without them only the channels of the other
      // sources are left.
      return c.kind == MixerCommandKind::StartFixedVoice || c.kind == MixerCommandKind::SetFixedVoiceVolume ||
             c.kind == MixerCommandKind::StopFixedVoice;
    });
    return sent;
  }

  bool underwater_sent() {
    update();
    for (const MixerCommand& c : f.sent()) {
      // The first SetUnderwater of the update decides; its flag is true while the listener is in
      // water.
      if (c.kind == MixerCommandKind::SetUnderwater) return c.flag;
    }
    ADD_FAILURE() << "no SetUnderwater";
    return false;
  }
};

TEST_F(WorldSounds, EverySourceOfTheWorldWithItsIdAndVolumes) {
  // Slots 0 and 2 share stamp 5 and so one id; slot 4's stamp of 0 marks it empty.
  world.player.sound_slots[0] = {.stamp = 5, .sound = 3, .volume = 255};
  world.player.sound_slots[2] = {.stamp = 5, .sound = 4, .volume = 51};
  world.player.sound_slots[4] = {.stamp = 0, .sound = 4, .volume = 255};  // empty
  world.player.note = {.stamp = 9, .number = 7, .level = 128};
  world.actors.resize(3);
  // Actor 0 keeps its default inactive state, so its slot is not collected.
  world.actors[0].sound_slots[0] = {.stamp = 1, .sound = 1, .volume = 255};  // inactive
  auto place = [&](std::size_t a, std::uint32_t description, Vec3 position) {
    world.actors[a].active = 1;
    world.actors[a].description = description;
    world.actors[a].position = position;
    // Operation 1 is the one given an offset in the fixture, for description 1 only.
    world.actors[a].operation = 1;
  };
  place(1, 1, {0, 500, 0});
  world.actors[1].sound_slots[1] = {.stamp = 2, .sound = 5, .volume = 200};
  place(2, 7, {300, 0, 0});
  world.actors[2].sound_slots[0] = {.stamp = 3, .sound = 6, .volume = 255};
  world.sound_events.events[79] = {.stamp = 4, .sound = 2, .volume = 255, .position = {0, -200, 0}};
  world.moving_objects.resize(2);
  world.moving_object_boxes.resize(1);
  world.moving_objects[0].sound = {.stamp = 6, .sound = 1, .volume = 255};
  world.moving_object_boxes[0] = {.min = {-10, 500, -10}, .max = {10, 520, 10}};
  world.moving_objects[1].sound = {.stamp = 7, .sound = 1, .volume = 255};  // no box: not placed

  // Both values of the last argument give the same list; only the note's volume depends on it.
  for (const bool voice : {true, false}) {
    const WorldSoundScene scene = collect_world_sounds(world, nullptr, level, maps, camera, 0, voice);
    const SoundListener& l = scene.listener;
    EXPECT_EQ(l.position, (Vec3{0, -8, 0}));
    // Actor 1 at (0, 500, 0) plus its operation's offset (10, −4, 2).
    const VolumePair actor = positional_volume(l, {10, 496, 2}, 200);   // at the operation's offset
    const VolumePair stranger = positional_volume(l, {300, 0, 0}, 255);  // no such description
    const VolumePair event = positional_volume(l, {0, -200, 0}, 255);
    // The door's volume averages the centre of its box and its eight corners, hence the division
    // by 9 below.
    VolumePair door = positional_volume(l, {0, 510, 0}, 255);
    for (const float x : {-10.0f, 10.0f}) {
      for (const float y : {500.0f, 520.0f}) {
        for (const float z : {-10.0f, 10.0f}) {
          const VolumePair corner = positional_volume(l, {x, y, z}, 255);
          door.left += corner.left;
          door.right += corner.right;
        }
      }
    }
    // The note's level 128 out of 255 when the flag is set; when it is clear, the note is still
    // listed at volume 0.
    const float v = voice ? 128.0f / 255.0f : 0.0f;
    // In these ids the top byte is the source kind, the next byte the actor or event index (event
    // 79 is 0x4f), and the low bits the stamp: actor 2 with stamp 3 gives 0x20020003. The player's
    // slots carry their volume on both sides: 255 gives 1 and 51 gives 0.2.
    const std::vector<ActiveSound> expected{
        {0x10000005, 1, 1, 3},
        {0x10000005, 0.2f, 0.2f, 4},
        {0x11000009, v, v, 7},
        {0x20010002, actor.left, actor.right, 5},
        {0x20020003, stranger.left, stranger.right, 6},
        {0x304f0004, event.left, event.right, 2},
        {0x40000006, door.left / 9, door.right / 9, 1},
    };
    ASSERT_EQ(scene.sounds.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(scene.sounds[i].id, expected[i].id) << i;
      EXPECT_EQ(scene.sounds[i].sound, expected[i].sound) << i;
      EXPECT_NEAR(scene.sounds[i].left, expected[i].left, 1e-6) << i;
      EXPECT_NEAR(scene.sounds[i].right, expected[i].right, 1e-6) << i;
    }
  }
}

TEST_F(WorldSounds, AFullVolumeSourceStraightAheadAt512UnitsStartsAtAbout027) {
  // The listener stands at (0, −8, 0) facing +y, so the event lies 512 units straight ahead.
  world.sound_events.events[0] = {.stamp = 1, .sound = 3, .volume = 255, .position = {0, 504, 0}};
  f.change([](Settings& s) { s.snd_volume = 1.0f; });
  const std::vector<MixerCommand> sent = channel_frame();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].kind, MixerCommandKind::StartChannel);
  EXPECT_EQ(sent[0].id, event_sound_id(0, 1));
  // 0.654 (the ears turned 2π/25 forward) × (0.5 − 1/12).
  EXPECT_NEAR(sent[0].left, (0.54 + 0.46 * 0.24869) * (0.5 - 1.0 / 12), 1e-6);
  // Straight ahead, both sides hear the same.
  EXPECT_NEAR(sent[0].right, sent[0].left, 1e-6);
  EXPECT_EQ(sent[0].start_offset, 0.0f);
  EXPECT_EQ(sent[0].sample, f.audio.sounds[3]);
  // The record keeps the volume before the settings scale it; it matches the sent one only because
  // snd_volume is 1 here.
  const PlayingSound& playing = f.audio.playing_sounds.at(event_sound_id(0, 1));
  EXPECT_TRUE(playing.playing);
  EXPECT_EQ(playing.sound_index, 3);
  EXPECT_EQ(playing.left, sent[0].left);
}

TEST_F(WorldSounds, VolumesAreScaledAndFlippedAsTheSettingsSay) {
  world.sound_events.events[0] = {.stamp = 1, .sound = 3, .volume = 255, .position = {300, -8, 0}};  // right
  f.change([](Settings& s) { s.snd_volume = 0.5f; });
  const std::vector<MixerCommand> first = channel_frame();
  ASSERT_EQ(first.size(), 1u);
  const PlayingSound& playing = f.audio.playing_sounds.begin()->second;
  EXPECT_GT(playing.right, playing.left);
  // snd_volume 0.5 scales what is sent, while the record keeps the unscaled pair.
  EXPECT_EQ(first[0].left, playing.left * 0.5f);
  EXPECT_EQ(first[0].right, playing.right * 0.5f);

  f.change([](Settings& s) {
    s.snd_volume = 3.0f;
    s.snd_flip_stereo = true;
  });
  const std::vector<MixerCommand> second = channel_frame();
  // The channel already plays, so only its volume is sent again.
  ASSERT_EQ(command_kinds(second), (std::vector<MixerCommandKind>{MixerCommandKind::SetChannelVolume}));
  // The sides swap, and the values are the unscaled ones, so a snd_volume of 3 scales here as 1
  // does.
  EXPECT_EQ(second[0].left, playing.right);
  EXPECT_EQ(second[0].right, playing.left);
}

TEST_F(WorldSounds, TwoSlotsWithOneStampShareTheirChannel) {
  world.player.sound_slots[0] = {.stamp = 5, .sound = 3, .volume = 255};
  world.player.sound_slots[1] = {.stamp = 5, .sound = 4, .volume = 51};
  const std::vector<MixerCommand> sent = channel_frame();
  ASSERT_EQ(command_kinds(sent),
            (std::vector<MixerCommandKind>{MixerCommandKind::StartChannel, MixerCommandKind::SetChannelVolume}));
  EXPECT_EQ(sent[0].sample, f.audio.sounds[3]);
  EXPECT_EQ(sent[1].id, sent[0].id);
  // The shared channel starts with slot 0's sample, then takes slot 1's volume: 51/255 = 0.2,
  // times the default snd_volume 0.5.
  EXPECT_EQ(sent[1].left, 0.2f * 0.5f);
}

TEST_F(WorldSounds, AnEndedSoundIsNotRestartedUntilItsSlotGetsANewStamp) {
  world.player.sound_slots[0] = {.stamp = 5, .sound = 3, .volume = 255};
  EXPECT_EQ(command_kinds(channel_frame()), (std::vector<MixerCommandKind>{MixerCommandKind::StartChannel}));
  // The mixer reports the channel's end; the record stays, with playing cleared.
  f.answer(MixerMessage::channel_finished(player_sound_id(5), f.audio.sounds[3]));
  // The same stamp on later frames does not restart the sound.
  EXPECT_TRUE(channel_frame().empty());
  EXPECT_TRUE(channel_frame().empty());
  EXPECT_FALSE(f.audio.playing_sounds.at(player_sound_id(5)).playing);

  world.player.sound_slots[0].stamp = 6;
  const std::vector<MixerCommand> sent = channel_frame();
  ASSERT_EQ(command_kinds(sent), (std::vector<MixerCommandKind>{MixerCommandKind::StartChannel}));
  EXPECT_EQ(sent[0].id, player_sound_id(6));
  EXPECT_FALSE(f.audio.playing_sounds.contains(player_sound_id(5)));  // forgotten without a stop
  EXPECT_TRUE(f.audio.stopping_sounds.empty());
}

TEST_F(WorldSounds, AVanishedSoundIsStoppedAndWaitsForItsEndBeforeItCanStartAgain) {
  world.player.sound_slots[0] = {.stamp = 5, .sound = 3, .volume = 255};
  channel_frame();
  // A stamp of 0 empties the slot.
  world.player.sound_slots[0].stamp = 0;
  std::vector<MixerCommand> sent = channel_frame();
  ASSERT_EQ(command_kinds(sent), (std::vector<MixerCommandKind>{MixerCommandKind::StopChannel}));
  EXPECT_EQ(sent[0].id, player_sound_id(5));
  EXPECT_TRUE(f.audio.playing_sounds.empty());
  // The record moves from playing_sounds to stopping_sounds, marked true once its StopChannel has
  // been pushed.
  EXPECT_TRUE(f.audio.stopping_sounds.at(player_sound_id(5)));

  world.player.sound_slots[0].stamp = 5;
  // The same stamp again starts nothing while the old channel's end is unreported.
  EXPECT_TRUE(channel_frame().empty());
  // The finished message need not carry a sample.
  f.answer(MixerMessage::channel_finished(player_sound_id(5), nullptr));
  EXPECT_EQ(command_kinds(channel_frame()), (std::vector<MixerCommandKind>{MixerCommandKind::StartChannel}));
}

TEST_F(WorldSounds, RefusedPushesAreRepeatedInLaterFrames) {
  world.player.sound_slots[0] = {.stamp = 5, .sound = 3, .volume = 255};
  // With the ring full, this frame's StartChannel is refused.
  f.fill_command_ring();
  frame();
  EXPECT_TRUE(f.audio.playing_sounds.empty());  // not recorded: tried again
  // Drains the ring, filler commands included, so the next frame's push fits.
  f.sent();
  EXPECT_EQ(command_kinds(channel_frame()), (std::vector<MixerCommandKind>{MixerCommandKind::StartChannel}));

  world.player.sound_slots[0].stamp = 0;
  f.fill_command_ring();
  frame();
  // The stop is recorded but marked undelivered, so a later frame pushes it again.
  EXPECT_FALSE(f.audio.stopping_sounds.at(player_sound_id(5)));
  f.sent();
  const std::vector<MixerCommand> sent = channel_frame();
  ASSERT_EQ(command_kinds(sent), (std::vector<MixerCommandKind>{MixerCommandKind::StopChannel}));
  EXPECT_TRUE(f.audio.stopping_sounds.at(player_sound_id(5)));
  EXPECT_TRUE(channel_frame().empty());  // delivered: not sent again
}

TEST_F(WorldSounds, SoundsWithoutALoadedSampleAreNotStarted) {
  world.player.sound_slots[0] = {.stamp = 1, .sound = 9, .volume = 255};    // nothing loaded
  world.player.sound_slots[1] = {.stamp = 2, .sound = 200, .volume = 255};  // beyond the table
  EXPECT_TRUE(channel_frame().empty());
  EXPECT_TRUE(f.audio.playing_sounds.empty());
}

TEST_F(WorldSounds, TheFilterFollowsTheListenerIntoTheWater) {
  EXPECT_FALSE(underwater_sent());
  // The listener moves to (2000, 0, 0), inside the water box that spans 1900 to 2100 on x and −100
  // to 100 on y and z.
  world.player.position = {2000, 8, 52};
  EXPECT_TRUE(underwater_sent());
}

TEST_F(WorldSounds, AmbientLoopsFollowTheAreasAroundTheListener) {
  std::vector<MixerCommand> sent = frame();
  ASSERT_EQ(command_kinds(sent), (std::vector<MixerCommandKind>{MixerCommandKind::StartFixedVoice}));
  // Voice 0 plays ambient area 0, the box around the listener.
  EXPECT_EQ(sent[0].voice, 0);
  const AmbientSlot& wind = f.audio.ambient_slots[0];
  ASSERT_TRUE(wind.sample);
  EXPECT_EQ(sent[0].sample, wind.sample);
  EXPECT_GT(wind.left, 0.0f);
  EXPECT_EQ(sent[0].left, wind.left * 0.5f);  // snd_ambient_volume
  EXPECT_EQ(sent[0].right, wind.right * 0.5f);
  EXPECT_EQ(sent[0].start_offset, 0.0f);
  // Area 1 lies far away, and its sound cannot be loaded: named, silent.
  EXPECT_EQ(f.audio.ambient_slots[1].sound_name, copy_upper_file_name("drip.wav"));
  EXPECT_FALSE(f.audio.ambient_slots[1].sample);

  // The mixer's progress report is stored in the slot; the voice already runs, so only its volume
  // is sent.
  f.answer(MixerMessage::fixed_voice_progress(0, 2.5f));
  sent = frame();
  ASSERT_EQ(command_kinds(sent), (std::vector<MixerCommandKind>{MixerCommandKind::SetFixedVoiceVolume}));
  EXPECT_EQ(wind.seconds_played, 2.5f);

  // Switched off: stopped once; its end resets the position, so it starts again from 0.
  f.change([](Settings& s) { s.snd_ambient_sound_enabled = false; });
  EXPECT_EQ(command_kinds(frame()), (std::vector<MixerCommandKind>{MixerCommandKind::StopFixedVoice}));
  // Nothing more is sent until the voice's end is reported.
  EXPECT_TRUE(frame().empty());
  f.answer(MixerMessage::fixed_voice_finished(0, nullptr));
  f.change([](Settings& s) { s.snd_ambient_sound_enabled = true; });
  sent = frame();
  ASSERT_EQ(command_kinds(sent), (std::vector<MixerCommandKind>{MixerCommandKind::StartFixedVoice}));
  EXPECT_EQ(sent[0].start_offset, 0.0f);

  // Another map: the voice is stopped first, renamed and reloaded once it has finished.
  level.level_index = 1;
  EXPECT_EQ(command_kinds(frame()), (std::vector<MixerCommandKind>{MixerCommandKind::StopFixedVoice}));
  // The old name stays until the mixer reports that the voice has finished.
  EXPECT_EQ(wind.sound_name, copy_upper_file_name("wind.wav"));
  EXPECT_TRUE(frame().empty());
  f.answer(MixerMessage::fixed_voice_finished(0, nullptr));
  sent = frame();
  ASSERT_EQ(command_kinds(sent), (std::vector<MixerCommandKind>{MixerCommandKind::StartFixedVoice}));
  EXPECT_EQ(wind.sound_name, copy_upper_file_name("rain.wav"));
  // The reloaded sample is the 50 samples written for RAIN.WAV.
  EXPECT_EQ(wind.sample->samples_s16.size(), 50u);

  // A map the list does not know has no ambient sounds.
  level.level_index = 5;
  EXPECT_EQ(command_kinds(frame()), (std::vector<MixerCommandKind>{MixerCommandKind::StopFixedVoice}));
  f.answer(MixerMessage::fixed_voice_finished(0, nullptr));
  EXPECT_TRUE(frame().empty());
  EXPECT_TRUE(wind.sound_name.empty());
  EXPECT_FALSE(wind.sample);
}

TEST_F(WorldSounds, WithoutADeviceNothingIsSent) {
  world.player.sound_slots[0] = {.stamp = 5, .sound = 3, .volume = 255};
  // A device id of 0 means no audio device is open.
  f.audio.device_id = 0;
  update();
  EXPECT_TRUE(f.sent().empty());
  EXPECT_TRUE(f.audio.playing_sounds.empty());
  // Not even the ambient names are looked up.
  EXPECT_TRUE(f.audio.ambient_slots[0].sound_name.empty());
}

TEST_F(WorldSounds, TheDeathViewTurnsTheListenerTheShorterWayRound) {
  world.player.death_view = DeathView{.yaw = -3.0f, .pitch = 0, .roll = 0};
  WorldState previous = world;
  previous.player.death_view->yaw = 3.0f;
  camera.yaw = 1.0f;  // not used during the death view
  const SoundListener now = world_listener(world, &previous, camera, 0.5f);
  // The yaw goes from 3 to −3, and the short way crosses ±π: 2π − 6 ≈ 0.28319 in all, so half of
  // it at 0.5 gives 3 + 0.14159.
  const SoundListener expected = listener_from_view({0, 0, 0}, 3.0f + 0.14159f, 0, 0);
  // Only x and y are compared; the listener sits 8 units behind the eye, so its x and y follow the
  // yaw.
  EXPECT_NEAR(now.position[0], expected.position[0], 1e-4);
  EXPECT_NEAR(now.position[1], expected.position[1], 1e-4);
  // Without a previous death view the current angles count.
  const SoundListener alone = world_listener(world, nullptr, camera, 0.5f);
  EXPECT_NEAR(alone.position[0], listener_from_view({0, 0, 0}, -3.0f, 0, 0).position[0], 1e-6);
  // Crouching lowers the eye.
  world.player.death_view.reset();
  world.player.crouch = 1.0f;
  // The standing listener is at z 0, as in the fixture; at full crouch the expected z is 32.5.
  EXPECT_EQ(world_listener(world, nullptr, camera, 0).position[2], 32.5f);
}

}  // namespace
}  // namespace vb
