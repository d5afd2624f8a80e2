/*
 * Starts and watches external programs for end-to-end tests. VirtualDisplay forks a private Xvfb
 * server, reads its display number from a pipe and polls until an X connection setup succeeds;
 * screenshots and xdotool then run against that display. GameProcess forks the game into its
 * working directory with output redirected to stdout.txt and stderr.txt, optionally through a
 * forked tee. It polls the game with waitpid, and running() is the only place the exit status is
 * recorded. Destructors kill and reap any child still running.
 */
#include "support/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "game_files/run_command.h"

namespace vb::test {
namespace {

// A file that cannot be opened yields an empty string, because the stream reads nothing.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int connect_display_socket(const std::string& display) {
  // The display number is everything after the colon, so ":3" gives /tmp/.X11-unix/X3.
  const std::string path = "/tmp/.X11-unix/X" + display.substr(display.find(':') + 1);
  // As X clients connect: the abstract name first, then the file.
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte, which the zeroed sun_path already holds, so the
    // name is copied from offset 1.
    const std::size_t offset = abstract ? 1 : 0;
    // Leaves room for the leading zero byte or, for the file name, the terminating one.
    if (path.size() + offset >= sizeof(address.sun_path)) return -1;
    path.copy(address.sun_path + offset, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // The abstract name's length counts exactly its bytes, while the file name's length includes
    // its terminating zero. For the 17-byte "/tmp/.X11-unix/X3", both addresses come to the header
    // plus 18 bytes.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return fd;
    close(fd);
  }
  // Neither the abstract name nor the file accepted a connection.
  return -1;
}

bool set_up_x_connection(int fd) {
  // Little-endian byte order, protocol 11.0, no authorization; the answer's first byte is 1
  // on success.
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  unsigned char answer = 0;
  // A short send, a failed read or any other first byte counts as failure. MSG_NOSIGNAL stops a
  // server that already closed from raising SIGPIPE in the test process.
  return send(fd, setup, sizeof setup, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof setup) &&
         read(fd, &answer, 1) == 1 && answer == 1;
}

// On any failure display_ stays empty: pipe, fork or exec failing, no number written, the server
// exiting, or 30 seconds passing.
VirtualDisplay::VirtualDisplay() {
  int fds[2];
  if (pipe(fds) != 0) return;
  server_ = fork();
  if (server_ == 0) {
    close(fds[0]);
    // The server's own messages are discarded.
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1);
    dup2(devnull, 2);
    const std::string fd = std::to_string(fds[1]);
    // -noreset: by default the server starts over whenever its last client leaves, and drops
    // the connections it has taken but not yet set up (the game's, as a screenshot ends).
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           nullptr);
    // Reached only when exec fails; 127 is the shell's code for a command not found.
    _exit(127);
  }
  // With the parent's write end closed, the read below sees end of file if the server dies without
  // writing a number.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // Empty when exec failed or the server ended before writing its number.
  if (number.empty()) return;
  // The number is written once the server listens; a client is taken only when it also answers
  // one, which is what the game's first connection needs.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto accepts_clients = [&number] {
    const int fd = connect_display_socket(":" + number);
    const bool served = fd >= 0 && set_up_x_connection(fd);
    if (fd >= 0) close(fd);
    return served;
  };
  // Polls every 20 ms until the 30-second deadline.
  while (!accepts_clients()) {
    // A server that has already exited is reaped and server_ reset, so the destructor never
    // signals a pid that may have been reused.
    if (waitpid(server_, nullptr, WNOHANG) == server_) {
      server_ = -1;
      return;
    }
    if (std::chrono::steady_clock::now() >= end) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  display_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  // Only a server that was started and not already reaped is terminated and waited for.
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

std::vector<unsigned char> VirtualDisplay::screenshot() const { return window_screenshot("root"); }

std::vector<unsigned char> VirtualDisplay::window_screenshot(const std::string& window) const {
  // The pid in the name keeps test processes running in parallel from sharing the file.
  const std::string path = "/tmp/vb_screen_" + std::to_string(getpid()) + ".rgb";
  // ImageMagick's rgb: format is headerless raw bytes, so the full 1024 × 768 screen comes to 1024
  // × 768 × 3 = 2359296 bytes.
  run_command("import -display " + *display_ + " -window " + window + " -depth 8 rgb:" + path);
  const std::string bytes = read_file(path);
  // The file is removed once read, whether or not import succeeded.
  std::remove(path.c_str());
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

int VirtualDisplay::xdotool(const std::string& arguments) const {
  // xdotool can wait on a window for ever (a --sync on one that went away).
  return run_command("DISPLAY=" + *display_ + " timeout 30 xdotool " + arguments + " >/dev/null 2>&1").status;
}

GameProcess::GameProcess(const std::vector<std::string>& arguments, const std::string& working_directory,
                         const std::map<std::string, std::string>& environment, const ProgramLimits& limits,
                         GameOutput output)
    : directory_(working_directory) {
  int pipe_ends[2] = {-1, -1};
  // The tee child is forked first. It reads the pipe's read end as its standard input and writes
  // stdout.txt in the working directory; its own output goes to /dev/null.
  if (output == GameOutput::tee_pipe) {
    // If the pipe cannot be made, no game is started and pid_ stays -1.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return;
    tee_ = fork();
    if (tee_ == 0) {
      // A child that cannot be set up exits with 126; an exec failure gives 127.
      if (chdir(working_directory.c_str()) != 0) _exit(126);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(pipe_ends[0], 0);
      dup2(devnull, 1);
      execlp("tee", "tee", "stdout.txt", nullptr);
      _exit(127);
    }
  }
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(working_directory.c_str()) != 0) _exit(126);
    if (!apply_program_limits(limits)) _exit(126);
    // In file mode, stdout.txt is created in the directory just changed to.
    const int out = output == GameOutput::tee_pipe ? pipe_ends[1] : open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // dup2 clears close-on-exec on the new descriptor, so standard output survives execv while the
    // O_CLOEXEC originals close.
    dup2(out, 1);
    dup2(err, 2);
    close_descriptors(limits);
    // The program must see SIGINT (and SIGTERM and SIGHUP) as a user would send it, whatever
    // the test runner ignores.
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) ::signal(number, SIG_DFL);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The first argument is the program's path; execv does not search PATH.
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Only the game writes into the pipe and only the tee reads it.
  for (const int end : pipe_ends) {
    // If the parent kept a write end open, the tee would never see end of file after the game
    // ends.
    if (end >= 0) close(end);
  }
}

GameProcess::~GameProcess() {
  // A game already reaped by running() is not killed again. A live one is killed and reaped so
  // that no zombie remains.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  end_output_reader();
}

void GameProcess::end_output_reader() {
  // A value of 0 or less means no tee was forked or it has already ended, so a second call does
  // nothing.
  if (tee_ <= 0) return;
  kill(tee_, SIGKILL);
  waitpid(tee_, nullptr, 0);
  tee_ = -1;
}

// The file is read afresh on each call, so it holds whatever the game has flushed so far.
std::string GameProcess::output() const { return read_file(directory_ + "/stdout.txt"); }

std::string GameProcess::error_output() const { return read_file(directory_ + "/stderr.txt"); }

bool GameProcess::running() {
  // Only the first waitpid that reaps the game sees its end. That result is kept in status_ and
  // later calls answer from it.
  if (status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    // A game ended by a signal records status -1 and the signal number; SIGKILL, for example,
    // gives -1 and 9.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    end_signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return false;
  }
  return true;
}

bool GameProcess::wait_for_output(const std::string& text, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (output().find(text) != std::string::npos) return true;
    // The file is checked once more after the end, since the last output may have arrived after
    // the previous read.
    if (!running()) return output().find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::optional<int> GameProcess::wait_for_exit(std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Reached only once running() has set status_; the timeout alone yields nullopt.
  return status_;
}

// The signal goes to the game only, never to the tee.
void GameProcess::signal(int number) const { kill(pid_, number); }

}  // namespace vb::test
