/*
 * Runs trackpick: opens the log, then either handles the first argument (help text or a CUE or ISO
 * path) or, with no arguments, searches the working directory for exactly one disc file. Each disc
 * run first clears what killed runs left in Data, then goes to CUE or ISO extraction. A stop
 * signal noted during the run turns the exit status into a failure once the work returns.
 */
#include "extractor/disc_tool_main.h"

#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "common/log_line.h"
#include "common/quoted_name.h"
#include "extractor/cue_extraction.h"
#include "extractor/detail/killed_run_files.h"
#include "extractor/detail/message_text.h"
#include "extractor/detail/stop_signal.h"
#include "extractor/detail/working_directory.h"
#include "extractor/file_extension.h"
#include "extractor/iso_extraction.h"
#include "extractor/revision.h"

namespace vb {
namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = -1;

constexpr std::string_view kHelpText =
    "\n"
    "ABOUT:\n"
    " This tool is designed to extract data of the game \"Brakon\" from its original CD image to be used "
    "later with VarnelBrakon.\n"
    " It supports disk images in BIN/CUE and ISO formats. The first one is recommended to use, since it "
    "provides original audio tracks.\n"
    "\n"
    "USAGE:\n"
    " Simple run this tool in the directory where CD image file(s) is/are located. It will find necessary "
    "files and extract them into \"Data\" directory.\n"
    " Alternatively you can specify disk image to extract explicitly (via command line). It should be a CUE "
    "or an ISO file (but not BIN or IMG).";

constexpr std::string_view kIsoNote = "Processing an ISO file.\nNote that NO audio tracks can be extracted from it.";

int status_of(bool result) { return result ? kSuccess : kFailure; }

bool process_iso_file(int log_fd, std::string_view path) {
  write_log_line(log_fd, kIsoNote);
  // A copy that refused some files counts as a failure here, as does any result other than
  // complete.
  return extract_iso_data(log_fd, path) == DataCopy::complete;
}

bool is_disc_file(const std::string& path) {
  // The extension is compared in any letter case, so "GAME.CUE" and "game.iso" both count.
  return has_extension_ignoring_case(path, "cue") || has_extension_ignoring_case(path, "iso");
}

// A CUE or ISO file. Before the disc's files go into Data, what killed runs left there goes.
int process_disc(int log_fd, const std::string& path) {
  detail::remove_files_of_killed_runs(log_fd, kDataDirectory);
  // is_disc_file has already passed the path, so anything not ending in CUE is taken as an ISO.
  if (has_extension_ignoring_case(path, "cue")) return status_of(process_cue_file(log_fd, path));
  return status_of(process_iso_file(log_fd, path));
}

int process_argument(int log_fd, const std::string& argument) {
  // Only the first argument is looked at; any further ones are ignored.
  if (argument == "-h" || argument == "-help" || argument == "--help") {
    write_log_line(log_fd, kHelpText);
    return kSuccess;
  }
  if (is_disc_file(argument)) return process_disc(log_fd, argument);
  write_log_line(log_fd, "Unsupported input file type! Expected a CUE or an ISO file!");
  return kFailure;
}

int search_working_directory(int log_fd) {
  write_log_line(log_fd, "No arguments provided, searching for a CUE of an ISO file in the current directory.");
  std::vector<std::string> cue_files;
  std::vector<std::string> iso_files;
  // Matches are logged as they are found, in listing order; entries with other extensions pass
  // silently.
  const bool listed = detail::for_each_working_directory_file(log_fd, [&](const std::string& name) {
    if (has_extension_ignoring_case(name, "cue")) {
      write_log_line(log_fd, "Found a CUE file " + quoted_name(name) + ".");
      cue_files.push_back(name);
    } else if (has_extension_ignoring_case(name, "iso")) {
      write_log_line(log_fd, "Found an ISO file " + quoted_name(name) + ".");
      iso_files.push_back(name);
    }
  });
  // A listing that could not be opened fails the run, while one that ended early still goes on
  // with the names it saw.
  if (!listed) return kFailure;
  // Extraction runs only when exactly one disc file was found in all: one CUE with no ISO, or one
  // ISO with no CUE; one of each counts as too many.
  if (cue_files.size() == 1 && iso_files.empty()) return process_disc(log_fd, cue_files.front());
  if (cue_files.empty() && iso_files.size() == 1) return process_disc(log_fd, iso_files.front());
  if (cue_files.empty() && iso_files.empty()) {
    write_log_line(log_fd, "No CUE or ISO file found in current directory!");
    return kFailure;
  }
  write_log_line(log_fd, "Too many CUE or ISO files in current directory. Specify one of them explicitly!");
  return kSuccess;
}

// A run cut short by a stop signal fails, whatever it had got to; what it wrote whole stays.
int run_to_end(int log_fd, std::span<const std::string> arguments) {
  const int status = arguments.empty() ? search_working_directory(log_fd) : process_argument(log_fd, arguments.front());
  // The signal is checked only once the work has returned, whatever status it gave.
  if (const int signal = detail::stop_signal(); signal != 0) {
    write_log_line(log_fd, std::string("Interrupted by signal ") + detail::stop_signal_name(signal) + "!");
    return kFailure;
  }
  return status;
}

}  // namespace

int disc_tool_main(std::span<const std::string> arguments) {
  // A link planted under the log's name must not redirect the truncating write elsewhere.
  IoResult<FileHandle> log_file = open_regular_file_for_writing("trackpick.log", /*no_follow=*/true);
  // Without a log file the run still goes on, with kNoFile as the log descriptor.
  if (!log_file) {
    write_standard_error(detail::with_error("Failed to open log file \"trackpick.log\" for writing", log_file.error()) +
                         "\n");
  }
  const int log_fd = log_file ? log_file->fd() : kNoFile;
  // The version line comes before any other line of the run.
  write_log_line(log_fd, std::string("VarnelBrakon trackpick version ") + kBuildRevision);
  return run_to_end(log_fd, arguments);
}

}  // namespace vb
