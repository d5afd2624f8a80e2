// The music thread's function run on the test thread: the cases in which it ends by itself.

#include <gtest/gtest.h>

#include "game_files/temp_dir.h"
#include "music_fixture.h"
#include "sound/music_thread.h"
#include "support/capture_output.h"

namespace vb {
namespace {

// Holds what one run of the thread function needs: a temporary directory for the tracks, the ring
// end the test reads, and the start record the function reads.
struct MusicRun {
  test::TempDir dir;
  AudioSampleRingRef consumer;
  std::shared_ptr<MusicThreadStart> start = std::make_shared<MusicThreadStart>();

  MusicRun() {
    // The producer end goes to the thread and the other end stays with the test. Once the thread
    // has ended, references() of 1 shows that only the test still holds the ring.
    auto [producer, mixer_side] = AudioSampleRingRef::create();
    start->ring = std::move(producer);
    consumer = std::move(mixer_side);
    start->stop = std::make_shared<StopFlag>();
    start->period_ms = 1;
  }

  // Runs the thread's function over the playlist; what it wrote on standard error.
  std::string run(std::vector<std::string> playlist) {
    start->playlist = std::move(playlist);
    test::CapturedStderr err;
    // Runs on the test thread and returns only when the function ends by itself.
    music_thread_main(*start);
    return err.take();
  }
};

// Lets the TEST_F cases use MusicRun's members directly.
struct MusicStream : ::testing::Test, MusicRun {};

TEST(MusicTrackChecks, ARefusedTrackEndsTheThreadWithItsMessage) {
  const test::WavFileSpec good = test::music_track_spec(test::counting_frames(4));
  struct Case {
    const char* name;
    Bytes file;
    std::string message;
  };
  // Copies the good description, applies one change and writes the file.
  auto changed = [&](auto change) {
    test::WavFileSpec spec = good;
    change(spec);
    return test::write_wav_file(spec);
  };
  const Bytes whole = test::write_wav_file(good);
  // The header is 44 bytes, so 20 bytes cut the format block and 40 bytes cut the data chunk
  // header. A LIST chunk placed between the format block and data is refused as not a WAV file.
  const Case cases[] = {
      {"short", Bytes(whole.begin(), whole.begin() + 20), "Failed to read WAV header! Error: unexpected_end_of_file."},
      {"format18", changed([](auto& s) { s.format_size = 18; }),
       "Format block size of WAV has unexpected size! Expected exactly 16."},
      {"nodata", Bytes(whole.begin(), whole.begin() + 40),
       "Failed to read WAV data header! Error: unexpected_end_of_file."},
      {"list", changed([](auto& s) { s.chunks_before_data = {{"LIST", Bytes(4, 0)}}; }), "Not a WAV file!"},
      {"riff", changed([](auto& s) { s.riff = "RIFX"; }), "Not a WAV file!"},
      {"float", changed([](auto& s) { s.format_tag = 3; }),
       "Unsupported audio format of WAV file! Expected PCM format."},
      {"mono", changed([](auto& s) { s.channels = 1; }),
       "Unsupported number of channels in WAV file! Expected exactly 2 channels."},
      {"8bit", changed([](auto& s) { s.bits = 8; }), "Unsupported bitrate in WAV file! Expected 16-bit."},
      {"22050", changed([](auto& s) { s.sample_rate = 22050; }),
       "Unsupported frequency in WAV file! Expected 44100Hz."},
      // Two faults at once: the channel count is checked before the rate.
      {"mono22050", changed([](auto& s) { 
         s.channels = 1;
         s.sample_rate = 22050;
        }),
       "Unsupported number of channels in WAV file! Expected exactly 2 channels."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh run per case, so each case has its own ring, stop flag and directory.
    MusicRun fresh;
    const std::string path = fresh.dir.write(std::string(c.name) + ".wav", c.file);
    EXPECT_EQ(fresh.run({path}), c.message + "\n");
    EXPECT_TRUE(fresh.start->finished);
    EXPECT_EQ(fresh.consumer.references(), 1u);  // the thread's reference is gone
    EXPECT_EQ(audio_ring_fill(*fresh.consumer), 0u);
  }
}

TEST_F(MusicStream, AMissingTrackEndsTheThread) {
  // The file is never written, so opening it fails with not_found.
  const std::string path = dir / "track1.wav";
  EXPECT_EQ(run({path}), "Failed to open track \"" + path + "\"! Error: not_found.\n");
  EXPECT_EQ(consumer.references(), 1u);
}

TEST_F(MusicStream, AShortDataChunkEndsTheThreadSilently) {
  test::WavFileSpec spec = test::music_track_spec(test::counting_frames(100));
  // The header claims 4000 data bytes, while 100 frames give only 400. The thread ends without a
  // message and puts nothing in the ring.
  spec.data_size = 4000;
  EXPECT_EQ(run({dir.write("track1.wav", test::write_wav_file(spec))}), "");
  EXPECT_EQ(audio_ring_fill(*consumer), 0u);
  EXPECT_EQ(consumer.references(), 1u);
}

TEST_F(MusicStream, AStopBeforeTheTrackStreamsEndsTheThreadAfterTheHeaderChecks) {
  // With the stop set in advance, the header is still checked (the good file prints nothing) but
  // no frame reaches the ring.
  start->stop->set = true;
  EXPECT_EQ(run({dir.write("track1.wav", test::music_track_file(test::counting_frames(10)))}), "");
  EXPECT_EQ(audio_ring_fill(*consumer), 0u);
  EXPECT_TRUE(start->finished);
}

TEST_F(MusicStream, AnEmptyPlaylistEndsAtOnce) {
  // With nothing to play, the function returns without printing anything and lets go of its ring.
  EXPECT_EQ(run({}), "");
  EXPECT_EQ(consumer.references(), 1u);
}

}  // namespace
}  // namespace vb
