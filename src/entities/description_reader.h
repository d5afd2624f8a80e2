#pragma once

#include <string_view>

namespace vb {

// The line reader over an entity description file, handed by reference from the top level
// to the section, operation and part parsers. Each parser starts on its keyword line and
// returns with the reader on the first line it did not consume.
struct DescriptionReader {
  bool has_line = false;
  std::string_view line;  // the current line, without its line end
  std::string_view rest;  // the text after the current line and its line end
};

// A reader over the text, standing on its first line holding a token.
DescriptionReader make_description_reader(std::string_view text);

// Moves to the next line holding a token, passing over empty lines and lines of spaces and
// tabs; false, and no current line, at the end of the text.
bool next_block_line(DescriptionReader& reader);

// The first token of a line and the view of the line after it.
struct KeywordLine {
  std::string_view keyword;  // empty when the line holds no token
  std::string_view tokens;
};
KeywordLine split_keyword(std::string_view line);

}  // namespace vb
