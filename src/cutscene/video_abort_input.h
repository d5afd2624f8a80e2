#pragma once

namespace vb {

struct ConsoleLog;

// The event pump of a cut-scene: takes SDL's queued events until it is empty (true: play on)
// or one ends the playback (false), each such event logged. Return, Escape, Space and mouse
// buttons are consumed; a quit or window-close request is put back for the main loop, so
// every later cut-scene also ends at its first poll. Other events are discarded.
bool poll_video_abort_input(ConsoleLog& log);

}  // namespace vb
