/*
 * Builds a synthetic game directory inside a TempDir. Loose files are written at once, while
 * archived entries collect in archive_ until write_archive serialises them with build_hal_archive.
 */
#include "game_files/game_directory_builder.h"

#include <utility>

namespace vb::test {

// path_ is initialised from root_, which works because root_ is declared before path_ in the
// class.
GameDirectoryBuilder::GameDirectoryBuilder(std::string sub_directory)
    : path_(sub_directory.empty() ? root_.path() : root_.make_dir(sub_directory)) {}

GameDirectoryBuilder& GameDirectoryBuilder::loose(std::string_view relative, std::string_view contents) {
  root_.write(join_path(path_, relative), contents);
  return *this;
}

GameDirectoryBuilder& GameDirectoryBuilder::archived(std::string_view name, std::string_view contents) {
  return archived(hal_entry(name, contents));
}

GameDirectoryBuilder& GameDirectoryBuilder::archived(HalEntry entry) {
  archive_.entries.push_back(std::move(entry));
  return *this;
}

GameDirectoryBuilder& GameDirectoryBuilder::table_markers() {
  return loose("IC.STD", "").loose("ICE.STD", "").loose("ZFONT.DAT", "");
}

// Writes the entries gathered up to this call; a later call writes the entries gathered by then.
std::string GameDirectoryBuilder::write_archive(std::string_view name) const {
  return root_.write(join_path(path_, name), build_hal_archive(archive_));
}

}  // namespace vb::test
