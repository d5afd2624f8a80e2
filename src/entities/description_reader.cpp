/*
 * Moves a line reader over description text, stopping only on lines that hold at least one token.
 */
#include "entities/description_reader.h"

#include "common/text_scan.h"

namespace vb {

DescriptionReader make_description_reader(std::string_view text) {
  DescriptionReader reader;
  reader.rest = text;
  // Leaves the new reader on the first line with a token; on empty or all-blank text, has_line
  // starts false.
  next_block_line(reader);
  return reader;
}

bool next_block_line(DescriptionReader& reader) {
  while (const auto line = next_text_line(reader.rest)) {
    std::string_view probe = *line;
    // The token scan runs on a copy, so reader.line keeps the whole line.
    if (next_text_token(probe)) {
      reader.line = *line;
      reader.has_line = true;
      return true;
    }
  }
  // Clears the line at the end, so no stale view is left behind once has_line is false.
  reader.line = {};
  reader.has_line = false;
  return false;
}

KeywordLine split_keyword(std::string_view line) {
  KeywordLine result;
  result.tokens = line;
  if (const auto keyword = next_text_token(result.tokens)) result.keyword = *keyword;
  return result;
}

}  // namespace vb
