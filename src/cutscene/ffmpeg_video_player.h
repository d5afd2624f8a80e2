#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "cutscene/video_player.h"
#include "cutscene/video_source.h"
#include "sound/audio_sample_ring.h"

namespace vb {

struct ConsoleLog;

// No real cut-scene comes near these: a picture past them is refused (at the start, or when a
// stream changes to it midway), so that the ten queued pictures and the decoders' own take
// about 100 MB at most, whatever size a file claims.
inline constexpr int kMaxCutsceneSide = 4096;
inline constexpr std::int64_t kMaxCutscenePixels = std::int64_t{1920} * 1200;

// The most FFmpeg may allocate at once while a cut-scene plays: far above any real packet or
// picture buffer (a raw picture of the largest size at 8 bytes a pixel takes 18 MB), yet one
// chunk claiming gigabytes is refused before it is read ("Cannot allocate memory"). FFmpeg
// serves only the cut-scenes, so the bound is set for the whole process.
inline constexpr std::size_t kMaxCutsceneAllocation = std::size_t{32} << 20;

// No real cut-scene's audio is faster; a rate in the millions would outrun the ring that holds
// 0.1 s of audio ahead of the pictures, and the whole input would be decoded at once.
inline constexpr int kMaxCutsceneSampleRate = 192000;

struct VideoPlayerLimits {
  // The largest picture (width x height) the decoders accept, also while the stream info is
  // probed; 0 leaves FFmpeg's own limit.
  std::int64_t max_pixels = kMaxCutscenePixels;
};

// Asked by FFmpeg while it reads a file (not a memory source), often: true ends the read.
using VideoReadInterrupt = std::function<bool()>;

// The set-up of one playback: opens the source as an AVI file (with FFmpeg's file protocol and
// AVI demuxer only, so that no playlist names further inputs; a file past the size of a game
// file is refused unread), takes the last video and the last audio stream, opens their decoders
// and the scaler, and accepts only 16-bit little-endian PCM audio, mono or stereo, at up to
// kMaxCutsceneSampleRate. Each step is logged; a failure is logged and gives nothing, freeing
// what was made. A read that `interrupt` ended ends the set-up without a failure line, or later
// the input. The player writes its audio into `ring` (the producer's reference) at the audio's
// own rate and is the only writer.
std::unique_ptr<VideoPlayer> open_ffmpeg_video_player(const VideoSource& source, std::shared_ptr<ConsoleLog> log,
                                                      AudioSampleRingRef ring, const VideoPlayerLimits& limits = {},
                                                      VideoReadInterrupt interrupt = {});

}  // namespace vb
