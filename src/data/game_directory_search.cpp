#include "data/game_directory_search.h"

#include <array>

#include "common/directory_listing.h"
#include "data/console_log.h"
#include "data/game_archive.h"

namespace vb {
namespace {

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

// The name of the first data sub-directory in listing order, if any. Logs its failures.
std::optional<std::string> find_data_subdirectory(ConsoleLog& log, std::string_view directory) {
  IoResult<DirectoryListing> listing = open_directory(directory);
  if (!listing) {
    log_open_failure(log, directory, listing.error());
    return std::nullopt;
  }
  for (;;) {
    IoResult<std::optional<DirectoryEntry>> entry = next_directory_entry(*listing);
    if (!entry) {
      log_entry_failure(log, entry.error());
      return std::nullopt;
    }
    if (!*entry) return std::nullopt;
    if ((*entry)->kind == DirectoryEntryKind::directory && equal_ignoring_ascii_case((*entry)->name, "data")) {
      return std::move((*entry)->name);
    }
  }
}

std::optional<GameDataLocation> search_candidate(ConsoleLog& log, std::string_view candidate) {
  console_log_line(log, quoted_directory_line("Searching for game data in ", candidate, "."));
  if (const std::optional<std::string> data = find_data_subdirectory(log, candidate)) {
    if (auto found = find_game_data(log, join_path(candidate, *data))) return found;
  }
  return find_game_data(log, candidate);
}

}  // namespace

std::optional<GameDataLocation> find_game_data(ConsoleLog& log, std::string_view directory) {
  IoResult<DirectoryListing> listing = open_directory(directory);
  if (!listing) {
    log_open_failure(log, directory, listing.error());
    return std::nullopt;
  }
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
  for (;;) {
    IoResult<std::optional<DirectoryEntry>> entry = next_directory_entry(*listing);
    if (!entry) {
      log_entry_failure(log, entry.error());
      break;
    }
    if (!*entry) break;
    if ((*entry)->kind != DirectoryEntryKind::other) continue;
    const std::string& name = (*entry)->name;
    if (equal_ignoring_ascii_case(name, "main.hal")) {
      console_log_line(log, quoted_directory_line("Found archive file \"main.hal\" in directory ", directory, "."));
      listing->close();
      return GameDataLocation{std::string(directory), join_path(directory, name)};
    }
    for (Marker& marker : markers) {
      if (equal_ignoring_ascii_case(name, marker.name)) {
        console_log_line(log, quoted_directory_line(marker.message, directory, "."));
        marker.met = true;
      }
    }
  }
  for (const Marker& marker : markers) {
    if (!marker.met) return std::nullopt;
  }
  return GameDataLocation{std::string(directory), std::nullopt};
}

void index_loose_files(ConsoleLog& log, std::string_view directory, LooseFileIndex& index) {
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
    if (!*entry) return;
    const DirectoryEntry& found = **entry;
    if (found.kind == DirectoryEntryKind::directory) {
      index_loose_files(log, join_path(directory, found.name), index);
    } else if (found.kind == DirectoryEntryKind::other && found.name.size() <= 12) {
      const ShortFileName key = copy_upper_file_name(found.name);
      if (!index.contains(key)) index.emplace(key, join_path(directory, found.name));
    }
  }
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
