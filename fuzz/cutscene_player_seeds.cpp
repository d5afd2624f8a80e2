/*
 * Writes five short AVI clips through test::write_avi_clip, varying picture size, audio channels,
 * rates and sample format, the number of audio streams, and the video codec.
 */
#include <cstdlib>

#include "common/file_io.h"
#include "fuzz_input.h"
#include "game_files/avi_clip.h"

namespace vb::fuzz {

namespace {

// A clip made by the ffmpeg command line, copied into the corpus.
void clip_seed(const std::string& directory, const std::string& name, const test::ClipSpec& spec) {
  const std::string path = join_path(directory, name);
  // A clip that cannot be made aborts the run instead of leaving the corpus short.
  if (!test::write_avi_clip(path, spec)) std::abort();
}

}  // namespace

void write_seeds(const std::string& directory) {
  clip_seed(directory, "mono", {.seconds = 0.3, .size = "16x16"});
  clip_seed(directory, "stereo", {.seconds = 0.3, .size = "16x8", .audio = {{.channels = "0.25|-0.25", .rate = 8000}}});
  clip_seed(directory, "two_audio", {.seconds = 0.2, .size = "8x8", .audio = {{.rate = 8000}, {.rate = 11025}}});
  // "-bf 2" lets the encoder use B-frames, so pictures are decoded later than their packets
  // arrive.
  clip_seed(directory, "delayed", {.seconds = 0.3, .size = "16x16", .video_codec = "mpeg4", .video_options = "-bf 2"});
  clip_seed(directory, "eight_bit", {.seconds = 0.2, .size = "8x8", .audio = {{.codec = "pcm_u8"}}});
}

}  // namespace vb::fuzz
