#include "extractor/detail/stop_signal.h"

#include <csignal>

namespace vb::detail {
namespace {

// Written only by the handler (on the main thread, the only one trackpick has) and read by the
// copy loops between pieces.
volatile std::sig_atomic_t g_stop_signal = 0;

void note_stop_signal(int signal) {
  if (g_stop_signal == 0) g_stop_signal = signal;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void take_stop_signals() {
  struct sigaction action {};
  action.sa_handler = note_stop_signal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kStopSignals) {
    // A signal ignored on entry (SIGHUP under nohup) stays ignored.
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

int stop_signal() { return g_stop_signal; }

const char* stop_signal_name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "SIGHUP";
  }
}

}  // namespace vb::detail
