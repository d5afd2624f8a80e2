#include <gtest/gtest.h>
#include <unistd.h>

#include "support/game_process.h"

namespace vb::test {
namespace {

// A client whose connection the server has taken but not yet set up (a game opening its
// window while a screenshot ends) is served after the last other client left: a server that
// started over at that moment dropped it, and the game ended as if it had no display.
TEST(VirtualDisplay, AConnectionBeingSetUpIsServedWhenTheLastOtherClientLeaves) {
  const VirtualDisplay display;
  ASSERT_TRUE(display.display()) << "Xvfb did not start";
  const int first = connect_display_socket(*display.display());
  ASSERT_TRUE(set_up_x_connection(first));
  const int waiting = connect_display_socket(*display.display());
  ASSERT_GE(waiting, 0);
  // Set up after the waiting one was taken.
  const int second = connect_display_socket(*display.display());
  ASSERT_TRUE(set_up_x_connection(second));
  close(first);
  close(second);
  // Served once the server has seen both leave.
  const int after = connect_display_socket(*display.display());
  ASSERT_TRUE(set_up_x_connection(after));
  EXPECT_TRUE(set_up_x_connection(waiting));
  close(after);
  close(waiting);
}

}  // namespace
}  // namespace vb::test
