// The rings between the sound threads, and the music thread feeding the mixer, under load:
// every record and frame arrives once and in order, and every reference comes back.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <thread>
#include <vector>

#include "front_end_fixture.h"
#include "game_files/temp_dir.h"
#include "mixer_harness.h"
#include "music_fixture.h"
#include "sound/audio_sample_ring.h"
#include "sound/mixer_rings.h"
#include "sound/music_playlist.h"
#include "sound/music_thread.h"
#include "sound/sound_mixer.h"
#include "support/std_text.h"

namespace vb {
namespace {

void pause_briefly() { std::this_thread::sleep_for(std::chrono::microseconds(50)); }

TEST(SoundThreads, CommandsAndMessagesCrossInOrderAndGiveEveryReferenceBack) {
  constexpr std::uint32_t kCount = 40000;
  auto [main_commands, audio_commands] = MixerCommandRingRef::create();
  auto [audio_messages, main_messages] = MixerMessageRingRef::create();
  SoundSampleRef sample = test::s16_sample({1, 2, 3});

  // The audio side: takes each command and answers it, handing its sample back.
  std::thread audio([&commands = audio_commands, &messages = audio_messages] {
    std::uint32_t expected = 1;
    while (expected <= kCount) {
      std::optional<MixerCommand> command = take_mixer_command(*commands);
      if (!command) {
        pause_briefly();
        continue;
      }
      EXPECT_EQ(command->id, expected);
      MixerMessage answer = MixerMessage::channel_finished(command->id, std::move(command->sample));
      while (!post_mixer_message(*messages, answer)) pause_briefly();
      ++expected;
    }
  });

  std::uint32_t next_id = 1;
  std::uint32_t answered = 0;
  while (answered < kCount) {
    while (next_id <= kCount && mixer_command_ring_has_room(*main_commands)) {
      ASSERT_TRUE(push_mixer_command(*main_commands, MixerCommand::start_channel(next_id, 1, 1, 0, sample)));
      ++next_id;
    }
    while (std::optional<MixerMessage> message = take_mixer_message(*main_messages)) {
      ASSERT_EQ(message->id, answered + 1);
      ASSERT_EQ(message->sample, sample);
      ++answered;
    }
  }
  audio.join();
  EXPECT_EQ(sample.use_count(), 1);
}

TEST(SoundThreads, SampleFramesArriveOnceAndInOrder) {
  constexpr std::uint32_t kFrames = 1500000;
  auto [writer, reader] = AudioSampleRingRef::create();
  // Start near the wrap of the positions.
  writer->write_position = 0xfff00000u;
  writer->read_position = 0xfff00000u;
  std::thread producer([&ring = writer] {
    std::vector<StereoFrame> chunk;
    std::uint32_t next = 0;
    std::uint32_t size = 1;
    while (next < kFrames) {
      size = size * 7 % 9973 + 1;
      chunk.resize(std::min(size, kFrames - next));
      for (std::size_t i = 0; i < chunk.size(); ++i) {
        const auto v = static_cast<std::int16_t>(next + i);
        chunk[i] = {v, static_cast<std::int16_t>(~v)};
      }
      next += audio_ring_write(*ring, chunk);
      if (audio_ring_fill(*ring) > kAudioSampleRingFrames / 2) pause_briefly();
    }
    ring.reset();  // the producer lets go
  });
  std::vector<StereoFrame> chunk(5000);
  std::uint32_t seen = 0;
  std::uint32_t size = 3;
  for (;;) {
    size = size * 13 % 4999 + 1;
    const std::uint32_t n = audio_ring_read(*reader, std::span<StereoFrame>(chunk.data(), size));
    for (std::uint32_t i = 0; i < n; ++i, ++seen) {
      const auto v = static_cast<std::int16_t>(seen);
      ASSERT_EQ(chunk[i], (StereoFrame{v, static_cast<std::int16_t>(~v)})) << seen;
    }
    if (n == 0 && reader.references() == 1 && audio_ring_fill(*reader) == 0) break;
    if (n == 0) pause_briefly();
  }
  producer.join();
  EXPECT_EQ(seen, kFrames);
}

TEST(SoundThreads, MusicStreamsThroughTheMixerUntilItIsStopped) {
  test::TempDir dir;
  const std::vector<StereoFrame> first = test::counting_frames(3000, 1);
  const std::vector<StereoFrame> second = test::counting_frames(2000, 10001);
  auto start = std::make_shared<MusicThreadStart>();
  start->playlist = {dir.write("track1.wav", test::music_track_file(first)),
                     dir.write("track2.wav", test::music_track_file(second))};
  start->stop = std::make_shared<StopFlag>();
  start->period_ms = 1;
  auto [producer, consumer] = AudioSampleRingRef::create();
  start->ring = std::move(producer);

  test::MixerHarness h;
  ASSERT_TRUE(h.push(MixerCommand::start_music_stream(std::move(consumer), 44100, 1.0f)));

  // The audio thread: callbacks of 256 frames, the left side of each kept.
  constexpr std::size_t kKept = 1 << 20;
  std::vector<float> heard(kKept);
  std::atomic<std::size_t> heard_frames{0};
  std::atomic<bool> closing{false};
  std::thread audio([&] {
    std::vector<float> buffer(512);
    std::size_t at = 0;
    while (!closing.load()) {
      audio_mixer_callback(h.mixer.get(), reinterpret_cast<std::uint8_t*>(buffer.data()), 2048);
      for (std::size_t k = 0; k < 256 && at < kKept; ++k) heard[at++] = buffer[2 * k];
      heard_frames.store(at);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });

  std::optional<StoppableThread> music = start_music_thread(start);
  ASSERT_TRUE(music);
  // Wait for two rounds of the playlist to be heard.
  const auto count_sound = [&] {
    std::size_t n = 0;
    const std::size_t frames = heard_frames.load();
    for (std::size_t k = 0; k < frames; ++k) n += heard[k] != 0;
    return n;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (count_sound() < 2 * (first.size() + second.size()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    h.drain();
  }
  stop_music_thread(*music);
  EXPECT_TRUE(start->finished);

  // The mixer notices the thread is gone and gives its ring back.
  bool stream_finished = false;
  while (!stream_finished && std::chrono::steady_clock::now() < deadline) {
    for (const MixerMessage& message : h.drain()) stream_finished |= message.kind == MixerMessageKind::StreamFinished;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  closing = true;
  audio.join();
  EXPECT_TRUE(stream_finished);
  EXPECT_FALSE(h.mixer->streams[kMusicStreamSlot].active);

  // Everything heard, silences left out, is the playlist again and again.
  std::vector<float> round;
  for (const auto* track : {&first, &second}) {
    for (const StereoFrame& frame : *track) round.push_back(static_cast<float>(frame.left) / 32768.0f);
  }
  std::size_t matched = 0;
  for (std::size_t k = 0; k < heard_frames.load(); ++k) {
    if (heard[k] == 0) continue;
    ASSERT_EQ(heard[k], round[matched % round.size()]) << matched;
    ++matched;
  }
  EXPECT_GE(matched, 2 * (first.size() + second.size()));
}

TEST(SoundThreads, APlaylistStreamsIntoTheMixerUntilTheMusicIsStopped) {
  test::FrontEnd f;
  for (const int track : {2, 4}) {
    const Bytes bytes = test::music_track_file(test::counting_frames(500, track * 1000));
    f.game.loose("track" + std::to_string(track) + ".wav", std::string(bytes.begin(), bytes.end()));
  }
  f.open();
  // The test plays the audio thread: the first sound the mixer makes.
  std::vector<float> out(2 * 256);
  const auto first_heard = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      mix_audio(*f.audio.mixer, out);
      if (out[0] != 0) return out[0];
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0.0f;
  };

  // A range without tracks starts nothing.
  start_music_playlist(f.audio, 5, 9);
  EXPECT_FALSE(f.audio.music_running);
  EXPECT_FALSE(f.audio.pending_music.pending);

  // Two tracks: the shuffle always swaps them, and the fourth track plays first.
  std::string printed;
  {
    test::CapturedStdout log;
    start_music_playlist(f.audio, 2, 5);
    printed = log.take();
  }
  EXPECT_EQ(printed, "Playing tracks \"" + (f.game / "track4.wav") + "\", \"" + (f.game / "track2.wav") + "\", \n");
  EXPECT_TRUE(f.audio.music_running);
  EXPECT_FALSE(f.audio.pending_music.pending);
  EXPECT_EQ(first_heard(), 4000.0f * 0.5f / 32768.0f);  // at snd_music_volume

  // A new playlist replaces the running one; with the command ring full its ring waits for
  // the frame update.
  f.fill_command_ring();
  start_music_playlist(f.audio, 2, 3);
  EXPECT_TRUE(f.audio.music_running);
  EXPECT_TRUE(f.audio.pending_music.pending);
  mix_audio(*f.audio.mixer, out);  // the mixer empties the ring; the old stream has ended
  EXPECT_FALSE(f.audio.mixer->streams[kMusicStreamSlot].active);
  update_audio_processor(f.audio, false);
  EXPECT_FALSE(f.audio.pending_music.pending);
  EXPECT_EQ(first_heard(), 2000.0f * 0.5f / 32768.0f);

  // Stopped: the thread is joined and the mixer gives its ring back at its next callback.
  stop_music(f.audio);
  EXPECT_FALSE(f.audio.music_running);
  mix_audio(*f.audio.mixer, out);
  EXPECT_EQ(out, std::vector<float>(out.size(), 0.0f));
  EXPECT_FALSE(f.audio.mixer->streams[kMusicStreamSlot].active);
  std::size_t rings_back = 0;
  while (std::optional<MixerMessage> message = take_mixer_message(*f.audio.message_ring)) {
    rings_back += message->kind == MixerMessageKind::StreamFinished;
  }
  EXPECT_EQ(rings_back, 1u);  // the old stream's ring came back with the frame update

  // Music running at shut-down is stopped there (by the fixture's close).
  start_music_playlist(f.audio, 0, 10);
  EXPECT_TRUE(f.audio.music_running);
}

// SDL's disk driver runs the callback on its own thread and writes what it mixes to a file.
TEST(SoundThreads, TheDiskDriverWritesTheMenuSound) {
  test::TempDir out_dir;
  const std::string raw = out_dir / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  test::FrontEnd f;
  f.game.loose("GLOS.STD", test::std_text({"odglos 4 click.wav", "menu_standard = 4"}));
  f.sound_file("CLICK.WAV", std::vector<std::int16_t>(3000, 16384));
  f.change([](Settings& s) { s.snd_high_quality = true; });
  f.open(false);
  ASSERT_NE(f.audio.device_id, 0u);
  EXPECT_NE(f.printed.find("Audio driver: disk\n"), std::string::npos) << f.printed;
  const std::uint32_t rate = f.audio.mixer->device_rate;

  play_menu_sound(f.audio);  // at snd_volume 0.5
  // The sound takes 3000 × rate / 22050 frames; wait for them and a few buffers more.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const std::size_t wanted = 8 * (3000u * rate / 22050u + 8 * 1024);
  while (test::read_text_file(raw).size() < wanted && std::chrono::steady_clock::now() < deadline) {
    update_audio_processor(f.audio, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  close_audio_processor(f.audio);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");

  const std::string bytes = test::read_text_file(raw);
  std::vector<float> samples(bytes.size() / 4);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
  const std::size_t loud = std::count(samples.begin(), samples.end(), 0.25f);
  const std::size_t silent = std::count(samples.begin(), samples.end(), 0.0f);
  // A 22050 Hz sound: every frame but the last source sample's, on both sides.
  EXPECT_EQ(loud, 2 * static_cast<std::size_t>(std::ceil(2999.0 * rate / 22050.0)));
  EXPECT_EQ(loud + silent, samples.size());
}

}  // namespace
}  // namespace vb
