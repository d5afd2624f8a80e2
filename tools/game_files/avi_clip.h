#pragma once

#include <string>
#include <vector>

namespace vb::test {

// One audio stream of a clip: an FFmpeg aevalsrc expression per channel ("0.25|-0.25" is
// stereo; 0.25 becomes the sample 8192), its rate and codec.
struct ClipAudio {
  std::string channels = "0.25";
  int rate = 22050;
  std::string codec = "pcm_s16le";
};

// An AVI clip made by the ffmpeg command line: a picture whose top half is `colour` and bottom
// half blue, and its audio streams in order. `video_options` go to the encoder as they are
// (e.g. "-bf 2" for pictures that a decoder gives back late).
struct ClipSpec {
  double seconds = 2;
  int fps = 15;
  std::string size = "32x24";
  std::string video_codec = "cinepak";
  std::string video_options{};
  bool video = true;
  std::string colour = "red";
  // An FFmpeg lavfi video source ("testsrc") drawn in place of the two-colour picture.
  std::string video_source{};
  std::vector<ClipAudio> audio = {ClipAudio{}};
};

// The ffmpeg command that writes the clip to `path`.
std::string avi_clip_command(const std::string& path, const ClipSpec& clip);

// Writes the clip; false when ffmpeg failed.
bool write_avi_clip(const std::string& path, const ClipSpec& clip);

}  // namespace vb::test
