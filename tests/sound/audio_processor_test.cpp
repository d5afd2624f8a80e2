/*
 * Tests the audio front end through the FrontEnd fixture. The fixture opens an AudioProcessor over
 * a synthetic game directory and then plays the audio thread's part: it drains the command ring
 * with sent() and posts replies with answer(). The tests cover opening with audio switched off or
 * through SDL's dummy driver, loading the sound table and the log lines this writes, the commands
 * each frame sends, the menu sound, stopping, the handling of mixer messages and the statistics.
 * Each test opens the fixture, acts on f.audio, and then checks the commands sent, the fields of
 * the processor or the captured log.
 */
#include "sound/audio_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "front_end_fixture.h"
#include "music_fixture.h"
#include "sound/music_playlist.h"
#include "sound/sound_loading.h"
#include "support/std_text.h"

namespace vb {
namespace {

using test::command_kinds;
using test::FrontEnd;

// Lines of the log, each without its line break.
std::vector<std::string> lines_of(const std::string& text) {
  // Text after the last line break is dropped, so "a\nb" yields only {"a"}.
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each pass cuts one line and moves start just past its break.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// With audio off, the sound table is not read at all, so its menu_standard = 0 leaves the menu
// index at kNoMenuSound.
TEST(AudioProcessor, WithAudioSwitchedOffOnlyTheTracksAreSearched) {
  FrontEnd f;
  f.game.loose("track1.wav", "x");
  f.game.loose("GLOS.STD", test::std_text({"odglos 0 a.wav", "menu_standard = 0"}));
  // open(false) pretends no device, so the processor keeps the device_id of 0 that it opened with.
  f.change([](Settings& s) { s.snd_audio_enabled = false; });
  f.open(false);
  EXPECT_EQ(f.printed, "Audio is disabled, skip initializing audio subsystem.\n"
                       "Searching for audio tracks in directory \"" + f.game.path() + "\".\n"
                       "Found a track file \"track1.wav\".\n"
                       "Audio out isn't active, skip loading sounds.\n");
  EXPECT_EQ(f.audio.device_id, 0u);
  EXPECT_TRUE(f.audio.music_tracks.paths[1]);
  EXPECT_FALSE(f.audio.sounds[0]);
  EXPECT_EQ(f.audio.menu_sound_index, kNoMenuSound);

  // Nothing is ever sent.
  update_audio_processor(f.audio, true);
  play_menu_sound(f.audio);
  start_music_playlist(f.audio, 0, 10);
  stop_all_sounds(f.audio);
  EXPECT_FALSE(f.audio.music_running);
  EXPECT_TRUE(f.sent().empty());
}

// Makes SDL open its dummy audio driver, so a device opens without hardware; the variable is
// removed again when the guard goes out of scope.
struct DummyAudioDriver {
  DummyAudioDriver() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  ~DummyAudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

// A damaged sound table may name files with any bytes; the log shows its control bytes.
TEST(AudioProcessor, AMissingSoundNamedWithControlBytesIsLoggedWithThemShown) {
  DummyAudioDriver dummy;
  FrontEnd f;
  // Control bytes are written as \xNN in the log, while the 0xFF bytes are printed as they are.
  // Names are upper-cased, so .wav shows as .WAV.
  f.game.loose("GLOS.STD", test::std_text({"odglos 0 \x01\x1B[2J\x7F.wav", "odglos 1 \xFF\xFF.wav"}));
  f.open(false);
  // Read before the close, which sets device_id back to 0. The ASSERT comes after the close so
  // that a failure cannot return while the real device still runs.
  const bool opened = f.audio.device_id != 0;
  close_audio_processor(f.audio);  // the real device's thread must stop before the mixer goes
  ASSERT_TRUE(opened);
  const std::vector<std::string> lines = lines_of(f.printed);
  // Only the last three lines are compared; the lines before them list whatever devices the driver
  // reports.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"Failed to load file \"\\x01\\x1B[2J\\x7F.WAV\"! Error: not_found",
                                      "Failed to load file \"\xFF\xFF.WAV\"! Error: not_found",
                                      "Loaded 0 sound files with total size 0 bytes."}));
}

// The table names A.WAV three times (entries 0, 1 and 5) and missing.wav twice. The log shows one
// failure for the missing file, and the total of 100 bytes is 30*2 + 20*2 for the two files that
// loaded.
TEST(AudioProcessor, OpensTheDeviceAndLoadsEachSoundFileOnce) {
  DummyAudioDriver dummy;
  for (const bool high_quality : {true, false}) {
    SCOPED_TRACE(high_quality);
    FrontEnd f;
    f.game.loose("GLOS.STD", test::std_text({"odglos 0 a.wav", "odglos 1 A.WAV", "odglos 2 b.wav",
                                             "odglos 3 missing.wav", "odglos 4 empty.wav", "odglos 5 a.wav 9",
                                             "odglos 6 missing.wav", "menu_standard = 2"}));
    f.sound_file("A.WAV", std::vector<std::int16_t>(30, 1));
    f.sound_file("B.WAV", std::vector<std::int16_t>(20, 2));
    f.sound_file("EMPTY.WAV", {});
    f.change([&](Settings& s) { s.snd_high_quality = high_quality; });
    f.open(false);
    ASSERT_NE(f.audio.device_id, 0u);
    // High quality opens at 44100 Hz; otherwise the device opens at 22050 Hz.
    EXPECT_EQ(f.audio.mixer->device_rate, high_quality ? 44100u : 22050u);

    const std::vector<std::string> lines = lines_of(f.printed);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Audio driver: dummy");
    EXPECT_EQ(lines[1], "Available audio devices: ");
    // Skips the device list, whose lines are indented by four spaces and whose length depends on
    // the driver.
    std::size_t at = 2;
    while (at < lines.size() && lines[at].starts_with("    ")) ++at;
    ASSERT_LT(at + 3, lines.size());
    EXPECT_EQ(lines[at], "Opened a default audio device.");
    EXPECT_EQ(lines[at + 1], high_quality ? " frequency: 44100" : " frequency: 22050");
    EXPECT_TRUE(lines[at + 2].starts_with(" buffer size: ")) << lines[at + 2];
    EXPECT_EQ(lines[at + 3], "Searching for audio tracks in directory \"" + f.game.path() + "\".");
    const std::vector<std::string> rest(lines.begin() + at + 4, lines.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"Failed to load file \"MISSING.WAV\"! Error: not_found",
                                              "Sound file \"EMPTY.WAV\" has no samples!",
                                              "Loaded 2 sound files with total size 100 bytes."}));

    // Taken from menu_standard = 2 in the table.
    EXPECT_EQ(f.audio.menu_sound_index, 2u);
    ASSERT_TRUE(f.audio.sounds[0]);
    // The entries share one sample because their names upper-case to the same A.WAV; the trailing
    // 9 on entry 5 does not change which sample it gets.
    EXPECT_EQ(f.audio.sounds[1], f.audio.sounds[0]);
    EXPECT_EQ(f.audio.sounds[5], f.audio.sounds[0]);
    ASSERT_TRUE(f.audio.sounds[2]);
    EXPECT_EQ(f.audio.sounds[2]->samples_s16.size(), 20u);
    // Slots 3 and 6 name a missing file, slot 4 a file with no samples, and slot 7 is not in the
    // table.
    for (std::size_t i : {3u, 4u, 6u, 7u}) EXPECT_FALSE(f.audio.sounds[i]) << i;

    f.audio.sounds[9] = f.audio.sounds[0];  // held past the close: the processor lets go of its own
    close_audio_processor(f.audio);
    EXPECT_EQ(f.audio.device_id, 0u);
    // After the close the slot is empty, even though the test filled it itself.
    EXPECT_EQ(f.audio.sounds[9], nullptr);
  }
}

// 192000 Hz is the highest rate that loads; one hertz more is refused with a log line. The capture
// begins after open, so only that line is caught.
TEST(AudioProcessor, RefusesSoundsTheMixerCannotStep) {
  FrontEnd f;
  test::WavFileSpec fast{.sample_rate = 192001, .bits = 8, .data = {1, 2}};
  const Bytes bytes = test::write_wav_file(fast);
  f.game.loose("FAST.WAV", std::string(bytes.begin(), bytes.end()));
  fast.sample_rate = 192000;
  const Bytes edge = test::write_wav_file(fast);
  f.game.loose("EDGE.WAV", std::string(edge.begin(), edge.end()));
  f.open();
  test::CapturedStdout out;
  EXPECT_FALSE(load_mixable_sound(*f.audio.game_files, *f.log, copy_upper_file_name("fast.wav")));
  EXPECT_TRUE(load_mixable_sound(*f.audio.game_files, *f.log, copy_upper_file_name("edge.wav")));
  EXPECT_EQ(out.take(), "Sound file \"FAST.WAV\" has a sample rate of 192001 Hz, above 192000 Hz!\n");
}

// While music is not running, an update sends only SetPaused, carrying the paused argument. While
// it runs, SetMusicVolume comes first, with the setting clamped to [0, 1]: 2.0 is sent as 1, -1 as
// 0, and NaN as 0.
TEST(AudioProcessor, EachFrameSendsTheMusicVolumeWhileMusicRunsAndThePauseState) {
  FrontEnd f;
  f.open();
  update_audio_processor(f.audio, true);
  std::vector<MixerCommand> sent = f.sent();
  ASSERT_EQ(command_kinds(sent), (std::vector<MixerCommandKind>{MixerCommandKind::SetPaused}));
  EXPECT_TRUE(sent[0].flag);

  f.audio.music_running = true;  // as after a playlist started
  struct Case {
    float setting;
    float sent;
  };
  for (const Case c : {Case{0.25f, 0.25f}, Case{2.0f, 1.0f}, Case{-1.0f, 0.0f},
                       Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    f.change([&](Settings& s) { s.snd_music_volume = c.setting; });
    update_audio_processor(f.audio, false);
    sent = f.sent();
    ASSERT_EQ(command_kinds(sent),
              (std::vector<MixerCommandKind>{MixerCommandKind::SetMusicVolume, MixerCommandKind::SetPaused}));
    EXPECT_EQ(sent[0].volume, c.sent) << c.setting;
    EXPECT_FALSE(sent[1].flag);
  }
  f.audio.music_running = false;
}

// A pending music ring stays pending while the command ring is full. Once a single slot is freed,
// the next update hands the ring over.
TEST(AudioProcessor, AWaitingMusicRingIsHandedOverOnceThereIsRoom) {
  FrontEnd f;
  f.open();
  // Both references point to one ring, which is why start.ring and producer compare equal through
  // get().
  auto [producer, consumer] = AudioSampleRingRef::create();
  f.audio.pending_music = {.pending = true, .ring = std::move(consumer)};
  f.fill_command_ring();
  update_audio_processor(f.audio, false);
  EXPECT_TRUE(f.audio.pending_music.pending);
  take_mixer_command(*f.audio.mixer->command_ring);
  update_audio_processor(f.audio, false);
  EXPECT_FALSE(f.audio.pending_music.pending);
  const std::vector<MixerCommand> sent = f.sent();
  ASSERT_GE(sent.size(), 1u);
  // sent() also drains the filler commands, so the start is the last command.
  const MixerCommand& start = sent[sent.size() - 1];
  EXPECT_EQ(start.kind, MixerCommandKind::StartMusicStream);
  EXPECT_EQ(start.ring.get(), producer.get());
  EXPECT_EQ(start.sample_rate, 44100u);
  EXPECT_EQ(start.volume, 0.5f);
}

// Without a menu index, or with an empty slot at that index, play_menu_sound sends nothing.
// Otherwise it sends one PlayOneShot with snd_volume on both sides.
TEST(AudioProcessor, TheMenuSoundPlaysAtTheEffectsVolumeWithoutTheStereoSwap) {
  FrontEnd f;
  f.open();
  play_menu_sound(f.audio);  // no menu role
  f.audio.menu_sound_index = 3;
  play_menu_sound(f.audio);  // no sound loaded there
  EXPECT_TRUE(f.sent().empty());

  f.audio.sounds[3] = test::s16_sample({1, 2});
  f.change([](Settings& s) {
    s.snd_volume = 0.75f;
    s.snd_flip_stereo = true;
  });
  play_menu_sound(f.audio);
  const std::vector<MixerCommand> sent = f.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].kind, MixerCommandKind::PlayOneShot);
  EXPECT_EQ(sent[0].left, 0.75f);
  EXPECT_EQ(sent[0].right, 0.75f);
  EXPECT_EQ(sent[0].sample, f.audio.sounds[3]);

  f.fill_command_ring();
  const long holders = f.audio.sounds[3].use_count();
  // When the ring is full, the command is dropped and the use count does not grow, so no copy of
  // the sample is kept.
  play_menu_sound(f.audio);  // lost, its reference released
  EXPECT_EQ(f.audio.sounds[3].use_count(), holders);
}

// A stop goes only to sounds that are playing and not already stopping, which leaves out 11 and
// 12. Started ambient slots get StopFixedVoice. playing_sounds is then cleared, and
// stopping_sounds records each id with whether its stop was delivered.
TEST(AudioProcessor, StopAllSoundsStopsWhatPlaysAndRemembersUndeliveredStops) {
  FrontEnd f;
  f.open();
  f.audio.playing_sounds[10] = {.playing = true};
  f.audio.playing_sounds[11] = {.playing = false};
  f.audio.playing_sounds[12] = {.playing = true};
  f.audio.stopping_sounds[12] = true;
  f.audio.ambient_slots[3].started = true;
  stop_all_sounds(f.audio);
  const std::vector<MixerCommand> sent = f.sent();
  ASSERT_EQ(command_kinds(sent),
            (std::vector<MixerCommandKind>{MixerCommandKind::StopChannel, MixerCommandKind::StopFixedVoice}));
  EXPECT_EQ(sent[0].id, 10u);
  EXPECT_EQ(sent[1].voice, 3);
  EXPECT_TRUE(f.audio.playing_sounds.empty());
  EXPECT_EQ(f.audio.stopping_sounds, (StoppingSoundSet{{10, true}, {12, true}}));
  EXPECT_TRUE(f.audio.ambient_slots[3].stop_sent);

  f.audio.playing_sounds[20] = {.playing = true};
  f.audio.ambient_slots[3].stop_sent = false;
  // With the ring full, the stop for 20 is recorded as false, meaning not delivered, and the
  // slot's stop_sent stays false.
  f.fill_command_ring();
  stop_all_sounds(f.audio);
  EXPECT_FALSE(f.audio.stopping_sounds.at(20));
  EXPECT_FALSE(f.audio.ambient_slots[3].stop_sent);
}

TEST(AudioProcessor, MessagesUpdateWhatThePlayingSoundsAndAmbientSlotsRecord) {
  FrontEnd f;
  f.open();
  f.audio.playing_sounds[7] = {.playing = true};
  f.audio.stopping_sounds[8] = true;
  f.audio.ambient_slots[2] = {.started = true, .stop_sent = true, .seconds_played = 4};
  SoundSampleRef sample = test::s16_sample({1});
  f.answer(MixerMessage::channel_progress(7, 1.5f));
  // An id that has no entry is ignored; no entry is made for it, so the size stays 1.
  f.answer(MixerMessage::channel_progress(99, 2.5f));
  f.answer(MixerMessage::fixed_voice_progress(1, 3.0f));
  f.answer(MixerMessage::one_shot_finished(sample));
  update_audio_processor(f.audio, false);
  EXPECT_EQ(f.audio.playing_sounds.at(7).seconds_played, 1.5f);
  EXPECT_EQ(f.audio.playing_sounds.size(), 1u);
  EXPECT_EQ(f.audio.ambient_slots[1].seconds_played, 3.0f);
  // one_shot_finished releases the message's reference, leaving the test as the only holder.
  EXPECT_EQ(sample.use_count(), 1);

  f.answer(MixerMessage::channel_finished(7, sample));
  f.answer(MixerMessage::channel_finished(8, nullptr));
  f.answer(MixerMessage::fixed_voice_finished(2, sample));
  update_audio_processor(f.audio, false);
  // channel_finished clears playing and seconds_played but keeps the entry. It also removes 8 from
  // stopping_sounds, and fixed_voice_finished resets slot 2.
  EXPECT_FALSE(f.audio.playing_sounds.at(7).playing);  // the entry stays while its slot lists it
  EXPECT_EQ(f.audio.playing_sounds.at(7).seconds_played, 0.0f);
  EXPECT_TRUE(f.audio.stopping_sounds.empty());
  EXPECT_FALSE(f.audio.ambient_slots[2].started);
  EXPECT_FALSE(f.audio.ambient_slots[2].stop_sent);
  EXPECT_EQ(f.audio.ambient_slots[2].seconds_played, 0.0f);
  EXPECT_EQ(sample.use_count(), 1);
}

// Both entries count as active and one as playing. The ambient bytes are 10 s16 samples * 2 + 7 u8
// samples * 1 = 27.
TEST(AudioProcessor, StatisticsCountTheSoundsAndTheAmbientBytes) {
  FrontEnd f;
  f.open();
  f.audio.playing_sounds[1] = {.playing = true};
  f.audio.playing_sounds[2] = {.playing = false};
  f.audio.ambient_slots[0].sample = test::s16_sample(std::vector<std::int16_t>(10));
  f.audio.ambient_slots[5].sample = test::u8_sample(std::vector<std::uint8_t>(7));
  EXPECT_EQ(sound_statistics_text(sound_statistics(f.audio)),
            "active sounds: 2\nplaying sounds: 1\nambient sounds: 2\ntotal bytes of ambient sounds: 27\n");
}

}  // namespace
}  // namespace vb
