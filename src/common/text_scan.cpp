/*
 * Splits borrowed text into lines and into tokens separated by spaces or tabs by advancing the
 * caller's view, skipping empty ones; the word joiner rebuilds a single-spaced line from the
 * remaining tokens.
 */
#include "common/text_scan.h"

namespace vb {

std::optional<std::string_view> next_text_line(std::string_view& view) {
  while (!view.empty()) {
    std::size_t end = 0;
    std::size_t line_end_length = 0;
    for (; end < view.size(); ++end) {
      if (view[end] == '\n') {
        line_end_length = 1;
        break;
      }
      // A CR ends a line only before LF, so "a\rb\n" yields the line "a\rb".
      if (view[end] == '\r' && end + 1 < view.size() && view[end + 1] == '\n') {
        line_end_length = 2;
        break;
      }
    }
    const std::string_view line = view.substr(0, end);
    // Without a terminator line_end_length stays 0 and the rest of the view is consumed.
    view.remove_prefix(end + line_end_length);
    if (!line.empty()) return line;
  }
  return std::nullopt;
}

std::optional<std::string_view> next_text_token(std::string_view& view) {
  while (!view.empty()) {
    std::size_t end = 0;
    while (end < view.size() && view[end] != ' ' && view[end] != '\t') ++end;
    const std::string_view token = view.substr(0, end);
    // One separator is dropped; a run of blanks gives empty tokens, which the loop skips.
    view.remove_prefix(end < view.size() ? end + 1 : end);
    if (!token.empty()) return token;
  }
  return std::nullopt;
}

std::string join_remaining_words(std::string_view& view) {
  std::string joined;
  while (const std::optional<std::string_view> word = next_text_token(view)) {
    if (!joined.empty()) joined += ' ';
    joined.append(*word);
  }
  return joined;
}

}  // namespace vb
