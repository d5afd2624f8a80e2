#pragma once

namespace vb::detail {

// From now on SIGINT, SIGTERM and SIGHUP do not end the process: they ask the run to stop, and
// the copy loops, which look between pieces, end their file with `interrupted`, so that its
// temporary file is removed as after any failure.
void take_stop_signals();

// The number of the first stop signal received, 0 while none was.
int stop_signal();

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* stop_signal_name(int signal);

}  // namespace vb::detail
