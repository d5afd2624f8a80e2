/*
 * Runs programs or functions in forked children for tests: limits are set after the fork, a
 * program's standard output and error go to in-memory files, and the parent waits for the child
 * before reading them back. The read happens only after the wait, from offset zero.
 */
#include "support/run_program.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace vb::test {
namespace {

std::string read_all_from_start(int fd) {
  std::string text;
  char buffer[65536];
  ::lseek(fd, 0, SEEK_SET);
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

// The exit status as the shell sees it, -1 when the child did not exit normally.
int wait_for_child(pid_t child) {
  int status = 0;
  // waitpid is retried until it succeeds, e.g. after a signal interrupts it.
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool apply_program_limits(const ProgramLimits& limits) {
  if (limits.seconds) {
    // The alarm outlives an exec; its signal's default action ends the process.
    if (::signal(SIGALRM, SIG_DFL) == SIG_ERR) return false;
    ::alarm(*limits.seconds);
  }
  if (!limits.file_size) return true;
  // Soft and hard limits are equal, so the child cannot raise its own limit.
  const rlimit limit{*limits.file_size, *limits.file_size};
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

void close_descriptors(const ProgramLimits& limits) {
  for (const int fd : limits.closed_descriptors) ::close(fd);
}

int run_in_child(const std::function<int()>& body, const ProgramLimits& limits) {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Status 126 reports a setup failure; run_program uses it too for a failed chdir.
    if (!apply_program_limits(limits)) ::_exit(126);
    ::_exit(body());
  }
  return wait_for_child(child);
}

ProgramRun run_program(const std::vector<std::string>& arguments, const std::string& working_directory,
                       const ProgramLimits& limits) {
  const int out = ::memfd_create("stdout", 0);
  const int err = ::memfd_create("stderr", 0);
  if (out < 0 || err < 0) throw std::runtime_error("memfd_create failed");
  std::vector<char*> argv;
  // argv points into the arguments' own strings, which outlive the fork; the child works on its
  // copy of them.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (::chdir(working_directory.c_str()) != 0) ::_exit(126);
    if (!apply_program_limits(limits)) ::_exit(126);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // Closing after dup2 lets a named descriptor such as 1 override the captured output, as in the
    // shell's 1>&-.
    close_descriptors(limits);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  // 127 is seen only when exec fails, e.g. for a name not found in PATH.
  ProgramRun run;
  run.exit_status = wait_for_child(child);
  run.standard_output = read_all_from_start(out);
  run.standard_error = read_all_from_start(err);
  return run;
}

}  // namespace vb::test
