/*
 * Forwards SIGHUP to SIGTERM by installing a handler that raises it, leaving SIGHUP alone when it
 * is already ignored or cannot be queried.
 */
#include "program/hang_up_signal.h"

#include <csignal>

namespace vb {
namespace {

void raise_terminate(int) { ::raise(SIGTERM); }

}  // namespace

void take_hang_up_as_terminate() {
  struct sigaction former {};
  if (::sigaction(SIGHUP, nullptr, &former) != 0 || former.sa_handler == SIG_IGN) return;
  struct sigaction forward {};
  forward.sa_handler = raise_terminate;
  sigemptyset(&forward.sa_mask);
  forward.sa_flags = SA_RESTART;
  ::sigaction(SIGHUP, &forward, nullptr);
}

}  // namespace vb
