/*
 * Streams a playlist of 16-bit stereo 44100 Hz PCM WAV tracks into an audio sample ring from a
 * pthread of its own. start_music_thread hands the new thread a shared MusicThreadStart.
 * music_thread_main moves the playlist, ring and stop flag out of that record and plays the
 * playlist over and over. For each file, stream_track checks the header through
 * read_music_track_header and then tops the ring up once per period. stop_music_thread sets the
 * shared flag, which the thread reads after each header and each sleep, and then joins the thread.
 * A failed open, header or read ends the thread, not just the track.
 */
#include "sound/music_thread.h"

#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

#include "common/file_handle.h"
#include "common/file_io.h"
#include "common/little_endian.h"

namespace vb {
namespace {

// 0x10000 frames is about 1.49 seconds of audio at 44100 Hz, about six of the default 250 ms
// periods.
constexpr std::uint32_t kRefillBelow = 0x10000;  // refill once at most 0xFFFF frames are left

void say(std::string_view line) {
  std::string text(line);
  text += '\n';
  write_standard_error(text);
}

std::string error_text(std::string_view text, IoErrorKind kind) {
  std::string line(text);
  line += io_error_name(kind);
  line += '.';
  return line;
}

bool stop_requested(const StopFlag& stop) { return stop.set.load(std::memory_order_acquire); }

// The header's checks in their order; the message of the first that fails.
const char* header_problem(const std::uint8_t* header, const std::uint8_t* data_header) {
  // The offsets are those of the standard 44-byte WAV header: format tag at 20, channels at 22,
  // rate at 24 and bits per sample at 34.
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVEfmt ", 8) != 0 ||
      std::memcmp(data_header, "data", 4) != 0) {
    return "Not a WAV file!";
  }
  if (load_u16le(header + 20) != 1) return "Unsupported audio format of WAV file! Expected PCM format.";
  if (load_u16le(header + 22) != 2) return "Unsupported number of channels in WAV file! Expected exactly 2 channels.";
  if (load_u16le(header + 34) != 16) return "Unsupported bitrate in WAV file! Expected 16-bit.";
  if (load_u32le(header + 24) != 44100) return "Unsupported frequency in WAV file! Expected 44100Hz.";
  return nullptr;
}

enum class TrackEnd { finished, stop };

// One track from its header to its last frame in the ring. The buffers are reused.
TrackEnd stream_track(const std::string& path, MusicThreadStart& start, AudioSampleRing& ring, const StopFlag& stop,
                      Bytes& bytes, std::vector<StereoFrame>& frames, bool& streamed) {
  IoResult<FileHandle> file = open_file_for_reading(path);
  if (!file) {
    say(error_text("Failed to open track \"" + path + "\"! Error: ", file.error()));
    return TrackEnd::stop;
  }
  std::string problem;
  const std::optional<std::uint32_t> frame_count = read_music_track_header(file->fd(), problem);
  if (!frame_count) {
    say(problem);
    return TrackEnd::stop;
  }
  if (stop_requested(stop)) return TrackEnd::stop;
  std::uint32_t remaining = *frame_count;
  for (;;) {
    const std::uint32_t fill = audio_ring_fill(ring);
    // A track ends only when the ring has run empty, so the next file opens after the mixer has
    // taken the previous track's last frame.
    if (fill == 0 && remaining == 0) return TrackEnd::finished;
    if (fill < kRefillBelow) {
      // Fills the ring, or takes whatever the track has left: with 10 frames remaining, n is 10.
      const std::uint32_t n = std::min(kAudioSampleRingFrames - fill, remaining);
      if (n > 0) {
        if (bytes.size() < std::size_t{4} * n) bytes.resize(std::size_t{4} * n);
        if (frames.size() < n) frames.resize(n);
        // A short or failed read stops the thread without writing a line to standard error.
        if (!read_exact(file->fd(), std::span<std::uint8_t>(bytes.data(), std::size_t{4} * n))) return TrackEnd::stop;
        for (std::uint32_t i = 0; i < n; ++i) {
          frames[i] = {load_i16le(&bytes[4 * std::size_t{i}]), load_i16le(&bytes[4 * std::size_t{i} + 2])};
        }
        audio_ring_write(ring, std::span<const StereoFrame>(frames.data(), n));
        remaining -= n;
        streamed = true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(start.period_ms));
    if (stop_requested(stop)) return TrackEnd::stop;
  }
}

void* music_thread_entry(void* argument) {
  // The boxed reference moves into a local before the box is deleted, so the thread owns its own
  // reference for as long as it runs.
  std::shared_ptr<MusicThreadStart> start(std::move(*static_cast<std::shared_ptr<MusicThreadStart>*>(argument)));
  delete static_cast<std::shared_ptr<MusicThreadStart>*>(argument);
  music_thread_main(*start);
  return nullptr;
}

}  // namespace

// A format block other than 16 bytes is refused before the data header is read, because the data
// header would not follow it directly. A data size of 176400 bytes gives 44100 frames.
std::optional<std::uint32_t> read_music_track_header(int fd, std::string& problem) {
  std::uint8_t header[36];
  if (IoStatus status = read_exact(fd, header); !status) {
    problem = error_text("Failed to read WAV header! Error: ", status.error());
    return std::nullopt;
  }
  if (load_u32le(header + 16) != 16) {
    problem = "Format block size of WAV has unexpected size! Expected exactly 16.";
    return std::nullopt;
  }
  std::uint8_t data_header[8];
  if (IoStatus status = read_exact(fd, data_header); !status) {
    problem = error_text("Failed to read WAV data header! Error: ", status.error());
    return std::nullopt;
  }
  if (const char* refused = header_problem(header, data_header)) {
    problem = refused;
    return std::nullopt;
  }
  return load_u32le(data_header + 4) / 4;
}

void music_thread_main(MusicThreadStart& start) {
  {
    // The scope ends before finished is set, so the ring reference is gone by then; the mixer ends
    // a stream once it alone holds the ring.
    const std::vector<std::string> playlist = std::move(start.playlist);
    const AudioSampleRingRef ring = std::move(start.ring);
    const std::shared_ptr<StopFlag> stop = std::move(start.stop);
    Bytes bytes;
    std::vector<StereoFrame> frames;
    bool running = !playlist.empty() && ring && stop;
    while (running) {
      bool streamed = false;
      for (const std::string& path : playlist) {
        if (stream_track(path, start, *ring, *stop, bytes, frames, streamed) == TrackEnd::stop) {
          running = false;
          break;
        }
      }
      // A playlist of empty tracks would reopen its files without pause.
      if (running && !streamed) {
        std::this_thread::sleep_for(std::chrono::milliseconds(start.period_ms));
        running = !stop_requested(*stop);
      }
    }
  }
  start.finished.store(true, std::memory_order_release);
}

std::optional<StoppableThread> start_music_thread(std::shared_ptr<MusicThreadStart> start) {
  StoppableThread thread;
  thread.stop = start->stop;
  thread.start = start;
  // The shared_ptr travels boxed on the heap through pthread's void* argument. The thread deletes
  // the box, or this function does when creation fails.
  auto* argument = new std::shared_ptr<MusicThreadStart>(std::move(start));
  pthread_t handle;
  if (pthread_create(&handle, nullptr, music_thread_entry, argument) != 0) {
    delete argument;
    return std::nullopt;
  }
  thread.handle = handle;
  return thread;
}

void stop_music_thread(StoppableThread& thread) {
  if (thread.stop) thread.stop->set.exchange(true, std::memory_order_acq_rel);
  if (thread.handle) {
    const int joined = pthread_join(*thread.handle, nullptr);
    if (joined != 0) pthread_detach(*thread.handle);  // it ends on its own; it holds its own references
  }
  // A second call finds no flag and no handle, and does nothing.
  thread = StoppableThread{};
}

}  // namespace vb
