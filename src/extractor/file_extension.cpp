/*
 * Finds and compares file name extensions with ASCII-only case folding, for telling disc images
 * and game files apart by their names.
 */
#include "extractor/file_extension.h"

namespace vb {

std::optional<std::string_view> file_extension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // Only the last component counts: "dir.v2/track" yields no extension.
  return name_extension(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<std::string_view> name_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A leading dot marks a hidden name, not an extension: ".cue" gives none, while "a." gives an
  // empty one.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

namespace {

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

bool has_extension_ignoring_case(std::string_view path, std::string_view lower_extension) {
  const std::optional<std::string_view> extension = file_extension(path);
  return extension && equals_ignoring_ascii_case(*extension, lower_extension);
}

}  // namespace vb
