/*
 * Locates the game's data directory and builds the GameFilesystem over it. find_game_directory
 * walks a fixed list of candidate directories, search_candidate tries each one's data
 * sub-directory before the candidate itself, and find_game_data decides from a single listing
 * whether a directory qualifies. The first match gets its archive opened and every loose file
 * below it indexed. Every listing goes through visit_listing, which logs open and read failures
 * and ends that listing, so an unreadable directory simply yields no data.
 */
#include "data/game_directory_search.h"

#include <sys/stat.h>

#include <array>

#include "common/directory_listing.h"
#include "data/console_log.h"
#include "data/game_archive.h"

namespace vb {
namespace {

// Folds only the ASCII letters a to z to upper case, so "Data" matches "DATA" while all other
// bytes must be identical; strings of different lengths never match.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

std::string quoted_directory_line(std::string_view before, std::string_view directory, std::string_view after) {
  std::string line(before);
  line += '"';
  line.append(directory);
  line += '"';
  line.append(after);
  return line;
}

void log_open_failure(ConsoleLog& log, std::string_view directory, IoErrorKind kind) {
  std::string line = quoted_directory_line("Failed to open directory ", directory, " for iteration: ");
  line.append(io_error_name(kind));
  console_log_line(log, std::move(line));
}

void log_entry_failure(ConsoleLog& log, IoErrorKind kind) {
  std::string line = "Failed to get directory entry: ";
  line.append(io_error_name(kind));
  console_log_line(log, std::move(line));
}

// An entry taken as a file: one listed as neither a directory nor a link, or a link to a
// regular file. Links to anything else, directories above all (they could loop), are not.
bool is_file_entry(std::string_view directory, const DirectoryEntry& entry) {
  if (entry.kind == DirectoryEntryKind::other) return true;
  if (entry.kind != DirectoryEntryKind::symbolic_link) return false;
  // stat follows the link, so the test is on what the link leads to; a broken link makes stat fail
  // and counts as not a file.
  const std::string path = join_path(directory, entry.name);
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Hands each entry of the directory, in listing order, to visit until it returns false.
// Failures to open the directory or to read an entry are logged and end the listing.
template <class Visit>
void visit_listing(ConsoleLog& log, std::string_view directory, Visit visit) {
  IoResult<DirectoryListing> listing = open_directory(directory);
  if (!listing) {
    log_open_failure(log, directory, listing.error());
    return;
  }
  for (;;) {
    IoResult<std::optional<DirectoryEntry>> entry = next_directory_entry(*listing);
    if (!entry) {
      log_entry_failure(log, entry.error());
      return;
    }
    // An empty optional marks the end of the listing; a false from visit stops early and leaves
    // the remaining entries unread.
    if (!*entry || !visit(**entry)) return;
  }
}

// The name of the first data sub-directory in listing order, if any.
std::optional<std::string> find_data_subdirectory(ConsoleLog& log, std::string_view directory) {
  std::optional<std::string> found;
  visit_listing(log, directory, [&](const DirectoryEntry& entry) {
    if (entry.kind == DirectoryEntryKind::directory && equal_ignoring_ascii_case(entry.name, "data")) {
      found = entry.name;
    }
    // Returning false once a match is stored stops the listing, so a later entry can never replace
    // the first match.
    return !found;
  });
  return found;
}

std::optional<GameDataLocation> search_candidate(ConsoleLog& log, std::string_view candidate) {
  console_log_line(log, quoted_directory_line("Searching for game data in ", candidate, "."));
  if (const std::optional<std::string> data = find_data_subdirectory(log, candidate)) {
    // A data sub-directory without game data does not end the search: control falls through to the
    // candidate itself, so a candidate holding main.hal still qualifies when its Data holds only
    // IC.STD.
    if (auto found = find_game_data(log, join_path(candidate, *data))) return found;
  }
  return find_game_data(log, candidate);
}

}  // namespace

std::optional<GameDataLocation> find_game_data(ConsoleLog& log, std::string_view directory) {
  struct Marker {
    std::string_view name;
    std::string_view message;
    bool met = false;
  };
  std::array<Marker, 3> markers{{
      {"IC.STD", "Found game params file \"IC.STD\" in directory "},
      {"ICE.STD", "Found maps description file \"ICE.STD\" in directory "},
      {"ZFONT.DAT", "Found font data file \"ZFONT.DAT\" in directory "},
  }};
  std::optional<GameDataLocation> archive;
  visit_listing(log, directory, [&](const DirectoryEntry& entry) {
    if (!is_file_entry(directory, entry)) return true;
    if (equal_ignoring_ascii_case(entry.name, "main.hal")) {
      console_log_line(log, quoted_directory_line("Found archive file \"main.hal\" in directory ", directory, "."));
      archive = GameDataLocation{std::string(directory), join_path(directory, entry.name)};
      // Returning false ends the listing here, so marker files listed after main.hal are neither
      // checked nor logged.
      return false;
    }
    for (Marker& marker : markers) {
      if (equal_ignoring_ascii_case(entry.name, marker.name)) {
        console_log_line(log, quoted_directory_line(marker.message, directory, "."));
        marker.met = true;
      }
    }
    return true;
  });
  if (archive) return archive;
  for (const Marker& marker : markers) {
    // Example: a listing with IC.STD and ZFONT.DAT but no ICE.STD leaves one marker unmet, so the
    // directory yields nothing.
    if (!marker.met) return std::nullopt;
  }
  return GameDataLocation{std::string(directory), std::nullopt};
}

void index_loose_files(ConsoleLog& log, std::string_view directory, LooseFileIndex& index) {
  visit_listing(log, directory, [&](const DirectoryEntry& entry) {
    if (entry.kind == DirectoryEntryKind::directory) {
      // Only entries listed as directories are descended; links to directories are neither
      // descended nor indexed. The recursion runs inside the visitor, so each level keeps its own
      // listing open while its sub-directories are walked.
      index_loose_files(log, join_path(directory, entry.name), index);
    } else if (entry.name.size() <= 12 && is_file_entry(directory, entry)) {
      const ShortFileName key = copy_upper_file_name(entry.name);
      // The contains check keeps the first path for a key, so a file in a sub-directory listed
      // early wins over a same-named file listed later in the parent.
      if (!index.contains(key)) index.emplace(key, join_path(directory, entry.name));
    }
    return true;
  });
}

std::shared_ptr<GameFilesystem> find_game_directory(std::string_view game_directory_option,
                                                    std::string_view program_path, ConsoleLog& log) {
  const std::array<std::string, 5> candidates{
      std::string(game_directory_option),
      ".",
      parent_path(program_path).value_or(""),
      "C:\\Program Files (x86)\\Brakon",
      "C:\\Program Files\\Brakon",
  };
  for (const std::string& candidate : candidates) {
    if (candidate.empty()) continue;
    std::optional<GameDataLocation> found = search_candidate(log, candidate);
    if (!found) continue;
    auto files = std::make_shared<GameFilesystem>();
    files->game_directory = std::move(found->directory);
    if (found->archive_path) files->archive = open_game_archive(*found->archive_path, log);
    index_loose_files(log, files->game_directory, files->loose_files);
    return files;
  }
  console_log_line(log, "Can't find game data!");
  console_log_line(log, "Failed to create game filesystem! Game data is missing?");
  return nullptr;
}

}  // namespace vb
