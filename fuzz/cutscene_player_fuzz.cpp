// The cut-scene player over arbitrary bytes: the container, its streams and every packet, from
// set-up to the end of the input, with the audio consumed as a mixer would.

#include <memory>
#include <span>

extern "C" {
#include <libavutil/log.h>
}

#include "cutscene/ffmpeg_video_player.h"
#include "data/console_log.h"
#include "fuzz_input.h"
#include "sound/audio_sample_ring.h"

namespace {

// Enough passes for a short clip to end; a longer one is cut off there.
constexpr int kMaxPasses = 400;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vb::fuzz::silence_standard_output();
  av_log_set_level(AV_LOG_QUIET);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto [producer, consumer] = vb::AudioSampleRingRef::create();
  // Small pictures only: the fuzzer is after the handling, not the decoders' memory use.
  const vb::VideoPlayerLimits limits{.max_pixels = 256 * 256};
  std::unique_ptr<vb::VideoPlayer> player =
      vb::open_ffmpeg_video_player(vb::VideoSource::memory(std::span(data, size)), std::make_shared<vb::ConsoleLog>(),
                                   std::move(producer), limits);
  if (player == nullptr) return 0;
  const vb::PixelSize frame = player->frame_size();
  const std::size_t picture_bytes = std::size_t{frame.width} * frame.height * 4;
  for (int pass = 0; pass < kMaxPasses && !player->is_finished(); ++pass) {
    if (const std::optional<vb::VideoPicture> picture = player->decode_step()) {
      if (picture->size() != picture_bytes) __builtin_trap();
    }
    // About 1/15 s of audio per pass; the last passes let go of the ring as a refusing mixer does.
    if (pass == kMaxPasses / 2) consumer.reset();
    if (consumer) vb::audio_ring_skip(*consumer, player->sample_rate() / 15 + 1);
  }
  return 0;
}
