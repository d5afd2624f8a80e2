#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"

// The game program run as a player would: on its own X server, with SDL's dummy audio driver.
namespace vb::test {

// An Xvfb server of its own for one test; absent display() when it could not start.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  // ":N"
  const std::optional<std::string>& display() const { return display_; }
  // The whole screen as 8-bit RGB rows, top row first (1024 x 768).
  std::vector<unsigned char> screenshot() const;
  // One window (an X window id) as 8-bit RGB rows, top row first, at its own size; the parts
  // another window covers are not its own.
  std::vector<unsigned char> window_screenshot(const std::string& window) const;
  // Runs xdotool with the arguments on this display; its exit status.
  int xdotool(const std::string& arguments) const;

 private:
  pid_t server_ = -1;
  std::optional<std::string> display_;
};

// A socket connected to an X display's local socket (":N"); -1 when the display takes none.
int connect_display_socket(const std::string& display);
// Sends an X connection setup without authorization on the socket; true when the server
// answers with success.
bool set_up_x_connection(int fd);

inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 768;

// Where the game's standard output goes: straight into stdout.txt, or into a pipe that `tee`
// copies into stdout.txt, as a player's `varnel_brakon | tee log` in a terminal.
enum class GameOutput { file, tee_pipe };

// The game started in the background in a working directory, its standard output and error
// going to files there.
class GameProcess {
 public:
  GameProcess(const std::vector<std::string>& arguments, const std::string& working_directory,
              const std::map<std::string, std::string>& environment, const ProgramLimits& limits = {},
              GameOutput output = GameOutput::file);
  ~GameProcess();  // ends a game (and a tee) still running with SIGKILL
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t pid() const { return pid_; }
  std::string output() const;
  std::string error_output() const;
  // Waits until the standard output holds the text; false after the timeout or when the game
  // ended.
  bool wait_for_output(const std::string& text, std::chrono::seconds timeout);
  // Waits for the end; the exit status (0..255, -1 when a signal ended it), or nothing when it
  // did not end in time.
  std::optional<int> wait_for_exit(std::chrono::seconds timeout);
  void signal(int number) const;
  // Ends the tee of GameOutput::tee_pipe with SIGKILL, as closing the terminal does, and waits
  // for it: the game's standard output is then a pipe without a reader.
  void end_output_reader();
  bool running();
  // The signal that ended the game; 0 while it runs or when it exited.
  int end_signal() const { return end_signal_; }

 private:
  pid_t pid_ = -1;
  pid_t tee_ = -1;
  std::optional<int> status_;
  int end_signal_ = 0;
  std::string directory_;
};

}  // namespace vb::test
