#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pthread.h>

#include "sound/audio_sample_ring.h"

namespace vb {

// Set once by the main thread, read by the music thread after each sleep and before each
// track; shared by both (the thread keeps its own reference).
struct StopFlag {
  std::atomic<bool> set{false};
};

inline constexpr std::uint32_t kMusicRefillPeriodMs = 250;

// What the music thread is started with. Shared: the thread holds a reference, and so does
// the handle until the join; the thread moves the playlist, ring and stop flag out and drops
// them when it ends.
struct MusicThreadStart {
  std::vector<std::string> playlist;
  AudioSampleRingRef ring;  // the producer's reference
  std::shared_ptr<StopFlag> stop;
  std::uint32_t period_ms = kMusicRefillPeriodMs;
  std::atomic<bool> finished{false};  // set by the thread as it returns
};

// A running music thread: its handle and the stop flag.
struct StoppableThread {
  std::optional<pthread_t> handle;
  std::shared_ptr<StopFlag> stop;
  std::shared_ptr<MusicThreadStart> start;
};

// Reads and checks a music track's 44-byte header from the file's position: the number of
// frames its data chunk declares, or nothing with the message that refuses the file.
std::optional<std::uint32_t> read_music_track_header(int fd, std::string& problem);

// Streams the playlist into its ring, over and over, until stopped or a track fails; each
// failure is one line on standard error. Runs on the music thread.
void music_thread_main(MusicThreadStart& start);

// Starts the thread; nothing when it cannot be created (the record's content is released).
std::optional<StoppableThread> start_music_thread(std::shared_ptr<MusicThreadStart> start);

// Sets the stop flag, joins the thread and releases the handle's references. Blocks for at
// most about one period and the read in progress.
void stop_music_thread(StoppableThread& thread);

}  // namespace vb
