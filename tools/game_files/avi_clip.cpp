/*
 * Builds an ffmpeg command that generates a synthetic AVI clip from lavfi sources, and runs it.
 * Every source is its own input, and `input` counts them so the -map options take video from input
 * 0 when present and each audio stream from the inputs after it, in order. All audio streams are
 * encoded with the first stream's codec.
 */
#include "game_files/avi_clip.h"

#include <sstream>

#include "game_files/run_command.h"

namespace vb::test {

std::string avi_clip_command(const std::string& path, const ClipSpec& clip) {
  std::ostringstream command;
  const std::string seconds = std::to_string(clip.seconds);
  command << "ffmpeg -nostdin -v error -y";
  std::string maps;
  int input = 0;
  if (clip.video) {
    const std::string timing = ":s=" + clip.size + ":r=" + std::to_string(clip.fps) + ":d=" + seconds;
    command << " -f lavfi -i "
            << shell_quote(clip.video_source.empty()
                               ? "color=c=" + clip.colour + timing + ",drawbox=x=0:y=ih/2:w=iw:h=ih/2:color=blue:t=fill"
                               : clip.video_source + "=" + timing.substr(1));
    maps += " -map " + std::to_string(input++) + ":v";
  }
  for (const ClipAudio& audio : clip.audio) {
    command << " -f lavfi -i "
            << shell_quote("aevalsrc=" + audio.channels + ":s=" + std::to_string(audio.rate) + ":d=" + seconds);
    maps += " -map " + std::to_string(input++) + ":a";
  }
  command << maps;
  if (clip.video) command << " -c:v " << clip.video_codec << " " << clip.video_options;
  if (!clip.audio.empty()) command << " -c:a " << clip.audio.front().codec;
  command << " -f avi " << shell_quote(path);
  return command.str();
}

bool write_avi_clip(const std::string& path, const ClipSpec& clip) {
  return run_command(avi_clip_command(path, clip)).status == 0;
}

}  // namespace vb::test
