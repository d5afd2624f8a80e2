#pragma once

#include <cstdint>
#include <memory>

#include "cutscene/video_player.h"
#include "cutscene/video_source.h"
#include "sound/audio_sample_ring.h"

namespace vb {

struct ConsoleLog;

struct VideoPlayerLimits {
  // The largest picture (width x height) the decoders accept; 0 leaves FFmpeg's own limit.
  std::int64_t max_pixels = 0;
};

// The set-up of one playback: opens the source (with FFmpeg's file protocol only), takes the
// last video and the last audio stream, opens their decoders and the scaler, and accepts only
// 16-bit little-endian PCM audio, mono or stereo. Each step is logged; a failure is logged and
// gives nothing, freeing what was made. The player writes its audio into `ring` (the
// producer's reference) at the audio's own rate and is the only writer.
std::unique_ptr<VideoPlayer> open_ffmpeg_video_player(const VideoSource& source, std::shared_ptr<ConsoleLog> log,
                                                      AudioSampleRingRef ring, const VideoPlayerLimits& limits = {});

}  // namespace vb
