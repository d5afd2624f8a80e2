#pragma once

#include <cstdint>
#include <string_view>

namespace vb {

struct AudioProcessor;
class VideoFrameDrawer;

// What one playback did.
struct VideoPlaybackSummary {
  bool played = false;           // set up, and its loop ran
  bool aborted = false;          // ended by the player or by a quit or close request
  bool drained_locally = false;  // no mixer took the audio: it was consumed at wall-clock speed
  std::uint32_t pictures_shown = 0;
  std::uint32_t frames_taken = 0;  // pictures shown or skipped
  double seconds = 0;              // time in the loop
  double longest_pass = 0;         // longest time between two passes of the loop
};

// Plays one AVI cut-scene on the calling (main) thread in a loop of its own, its pictures
// following the audio clock, until it ends or the player aborts it (see
// poll_video_abort_input). Stops the music first; it stays off afterwards. The audio goes to
// the mixer as a stream when there is a device and room in the command ring, else it is
// consumed here unheard. The world's sounds stay paused meanwhile. Logs to the sound front
// end's console log; every failure is logged and ends the playback early.
VideoPlaybackSummary play_video(VideoFrameDrawer& drawer, std::string_view path, AudioProcessor& audio);

// play_video for callers that need no summary.
void play_video_file(VideoFrameDrawer& drawer, std::string_view path, AudioProcessor& audio);

}  // namespace vb
