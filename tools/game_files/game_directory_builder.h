#pragma once

#include <string>
#include <string_view>

#include "game_files/game_archive_writer.h"
#include "game_files/temp_dir.h"

namespace vb::test {

// A synthetic game directory below a fresh temporary tree: loose files, and entries that go
// into its main.hal when write_archive() is called.
class GameDirectoryBuilder {
 public:
  // The game directory is root()/sub_directory, or the root itself when that is empty.
  explicit GameDirectoryBuilder(std::string sub_directory = "Data");

  const TempDir& root() const { return root_; }
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view relative) const { return join_path(path_, relative); }

  GameDirectoryBuilder& loose(std::string_view relative, std::string_view contents);
  GameDirectoryBuilder& archived(std::string_view name, std::string_view contents);
  GameDirectoryBuilder& archived(HalEntry entry);
  // The three files that make a directory without an archive hold game data.
  GameDirectoryBuilder& table_markers();

  // Writes the archived entries as an archive of that name; returns its path.
  std::string write_archive(std::string_view name = "main.hal") const;

 private:
  TempDir root_;
  std::string path_;
  HalArchive archive_;
};

}  // namespace vb::test
