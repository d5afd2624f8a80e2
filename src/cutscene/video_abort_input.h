#pragma once

#include <cstdint>

namespace vb {

struct ConsoleLog;

// The event pump of a cut-scene: takes SDL's queued events until it is empty (true: play on)
// or one ends the playback (false), each such event logged. Return, Escape, Space and mouse
// buttons are consumed; a quit or window-close request is put back for the main loop, so
// every later cut-scene also ends at its first poll. Other events are discarded.
bool poll_video_abort_input(ConsoleLog& log);

// The abort input of one playback, asked between packets and from inside FFmpeg's reads, which
// can take minutes on a damaged file: once an event has ended the playback, it stays ended (the
// key that ended it is consumed).
struct VideoAbortWatch {
  ConsoleLog& log;
  bool ended = false;
  std::uint64_t last_poll_ms = 0;  // SDL_GetTicks64 of the last poll from inside a read
};

// poll_video_abort_input, unless the playback has already ended: false from then on.
bool keep_playing(VideoAbortWatch& watch);
// The same for FFmpeg's interrupt callback, which a read calls for every block: it polls at
// most every few milliseconds.
bool keep_reading(VideoAbortWatch& watch);

}  // namespace vb
