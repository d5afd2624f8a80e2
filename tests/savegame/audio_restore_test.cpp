/*
 * Tests moving audio state into and out of a save. Restoring takes a saved state, rebuilds the
 * playing-sound map and ambient slots of an AudioProcessor held by a test front end, and sends
 * mixer commands, which the test reads back through sent(); capturing copies the processor's state
 * into the saved form. The cases cover which saved sounds are started, kept idle or dropped, how
 * settings shape the sent volumes, how a bad sound name is logged, and that nothing happens
 * without a device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "savegame/audio_section.h"
#include "sound/front_end_fixture.h"

namespace vb {
namespace {

std::shared_ptr<const SoundSample> tone() {
  auto sample = std::make_shared<SoundSample>();
  sample->sample_rate = 22050;
  sample->samples_u8.assign(100, 128);
  return sample;
}

TEST(AudioRestore, SavedSoundsPlayOnFromTheirPositions) {
  test::FrontEnd f;
  f.sound_file("WIND.WAV", {1, 2, 3, 4});
  f.open();
  f.change([](Settings& s) {
    s.snd_volume = 0.5f;
    s.snd_ambient_volume = 2.0f;  // used clamped to 1
    s.snd_flip_stereo = true;
  });
  f.audio.sounds[3] = tone();
  // Sound 7 is marked as still stopping, so it is restored as not playing and sends no command.
  f.audio.stopping_sounds[7] = true;  // its stop is not confirmed yet
  const ShortFileName wind = copy_upper_file_name("WIND.WAV");
  f.audio.ambient_slots[2].sound_name = wind;  // loaded already: no reload
  f.audio.ambient_slots[2].sample = tone();
  const SoundSampleRef kept = f.audio.ambient_slots[2].sample;

  AudioProcessorState state;
  // Only entry 5 yields a channel: 6 is saved as not playing, 7 is stopping, 8 names no sound and
  // 9 has no loaded sample, so 8 and 9 leave no entry in the map.
  state.playing_sounds = {{5, 1, 3, 1.25f, 0.5f, 1.0f},
                          {6, 0, 3, 0.0f, 0.5f, 0.5f},
                          {7, 1, 3, 0.0f, 1.0f, 1.0f},
                          {8, 1, 200, 0.0f, 1.0f, 1.0f},  // no such sound number
                          {9, 1, 4, 0.0f, 1.0f, 1.0f}};   // no sample loaded
  state.ambient_slots[2] = {wind, 1, 3.5f, 0.25f, 0.5f};
  state.ambient_slots[4] = {wind, 0, 1.0f, 1.0f, 1.0f};  // loaded by name
  // Draining the commands sent while opening, so the next call returns only those sent by the
  // restore.
  f.sent();
  restore_audio_processor_state(f.audio, state);
  const std::vector<MixerCommand> sent = f.sent();

  ASSERT_EQ(test::command_kinds(sent), (std::vector<MixerCommandKind>{MixerCommandKind::StartChannel,
                                                                      MixerCommandKind::StartFixedVoice,
                                                                      MixerCommandKind::StartFixedVoice}));
  EXPECT_EQ(sent[0].id, 5u);
  // With flip stereo set, saved right 1.0 times snd_volume 0.5 becomes the left volume, and saved
  // left 0.5 times 0.5 becomes the right.
  EXPECT_EQ(sent[0].left, 0.5f);  // right x snd_volume, exchanged
  EXPECT_EQ(sent[0].right, 0.25f);
  EXPECT_EQ(sent[0].start_offset, 1.25f);
  EXPECT_EQ(sent[1].voice, 2);
  EXPECT_EQ(sent[1].left, 0.5f);
  EXPECT_EQ(sent[1].start_offset, 3.5f);
  // Slot 2 already holds a sample under the same name, so the command reuses that sample.
  EXPECT_EQ(sent[1].sample, kept);
  EXPECT_EQ(sent[2].voice, 4);
  EXPECT_TRUE(sent[2].sample);

  const PlayingSoundMap& playing = f.audio.playing_sounds;
  EXPECT_EQ(playing.size(), 3u);
  EXPECT_TRUE(playing.at(5).playing);
  EXPECT_TRUE(playing.at(5).seen_this_frame);
  EXPECT_FALSE(playing.at(6).playing);
  EXPECT_FALSE(playing.at(7).playing);
  EXPECT_FALSE(playing.contains(8));
  EXPECT_TRUE(f.audio.ambient_slots[2].started);
  EXPECT_EQ(f.audio.ambient_slots[4].seconds_played, 1.0f);
}

// A damaged save's audio section names a sound to load; the log shows its control bytes.
TEST(AudioRestore, ASavedSoundNamedWithControlBytesIsLoggedWithThemShown) {
  test::FrontEnd f;
  f.open();
  AudioProcessorState state;
  ShortFileName name;
  const std::uint8_t bytes[] = {0xFF, 0x01, 0xFF, 0x0A, 0x7F, 'A', 0, 'B'};
  std::copy(std::begin(bytes), std::end(bytes), name.bytes.begin());
  state.ambient_slots[4] = {name, 0, 1.0f, 1.0f, 1.0f};
  const std::uint64_t before = f.log->next_line;
  {
    // Keeps console output from the failed load out of the test run's output.
    test::CapturedStdout quiet;
    restore_audio_processor_state(f.audio, state);
  }
  ASSERT_EQ(f.log->next_line, before + 1);
  // Control bytes are written as escapes, NUL as \0, bytes 0xFF pass through unchanged, and the
  // name continues past the NUL to 'B'.
  EXPECT_EQ(f.log->line(before), "Failed to load file \"\xFF\\x01\xFF\\x0A\\x7FA\\0B\"! Error: not_found");
}

TEST(AudioRestore, NothingWithoutADevice) {
  test::FrontEnd f;
  f.open();
  // With device 0, nothing is restored, even for a sound whose sample is loaded.
  f.audio.device_id = 0;
  f.audio.sounds[3] = tone();
  AudioProcessorState state;
  state.playing_sounds = {{5, 1, 3, 1.25f, 0.5f, 1.0f}};
  restore_audio_processor_state(f.audio, state);
  EXPECT_TRUE(f.audio.playing_sounds.empty());
}

TEST(AudioCapture, PlayingSoundsInIdOrderAndTheEightSlots) {
  AudioProcessor audio;
  audio.playing_sounds[9] = {1, true, true, 0.5f, 0.25f, 2.0f};
  audio.playing_sounds[2] = {4, false, false, 0, 0, 0};
  audio.ambient_slots[1].sound_name = copy_upper_file_name("A.WAV");
  audio.ambient_slots[1].started = true;
  // The map is read in id order, so id 2 comes before 9 though it was inserted later, and started
  // true is saved as 1.
  const AudioProcessorState state = capture_audio_processor_state(audio);
  ASSERT_EQ(state.playing_sounds.size(), 2u);
  EXPECT_EQ(state.playing_sounds[0].id, 2u);
  EXPECT_EQ(state.playing_sounds[1], (SavedPlayingSound{9, 1, 1, 2.0f, 0.5f, 0.25f}));
  EXPECT_EQ(state.ambient_slots[1].started, 1);
  EXPECT_EQ(state.ambient_slots[1].sound_name, copy_upper_file_name("A.WAV"));
}

}  // namespace
}  // namespace vb
