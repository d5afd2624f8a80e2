#include "extractor/detail/killed_run_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/log_line.h"
#include "common/quoted_name.h"
#include "extractor/detail/message_text.h"
#include "extractor/detail/output_file.h"

namespace vb::detail {
namespace {

bool has_ended(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

// The names in the open directory that a process which has ended gave its temporary files, in
// name order.
std::vector<std::string> names_of_ended_runs(DIR* listing) {
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::optional<pid_t> pid = temporary_file_process(entry->d_name);
    if (pid && has_ended(*pid)) names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

void remove_files_of_killed_runs(int log_fd, std::string_view directory) {
  // Opened once and used by its descriptor, so that the directory looked at is the one whose
  // files are removed, even if a link takes its name meanwhile.
  const int fd = ::open(std::string(directory).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return;
  }
  for (const std::string& name : names_of_ended_runs(listing)) {
    struct stat info {};
    if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    const std::string path = join_path(directory, name);
    if (::unlinkat(fd, name.c_str(), 0) == 0) {
      write_log_line(log_fd, "Removed " + quoted_name(path) + ", left by a run that was killed.");
    } else if (errno != ENOENT) {
      write_log_line(log_fd, with_error("Failed to remove file " + quoted_name(path), io_error_from_errno(errno)));
    }
  }
  ::closedir(listing);
}

}  // namespace vb::detail
