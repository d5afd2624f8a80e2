#pragma once

#include <span>
#include <string_view>

#include "common/text_scan.h"
#include "entities/description_reader.h"
#include "entities/optional_part.h"
#include "entities/value_readers.h"

namespace vb {

// One sub-keyword of a block: the line's first token and how the tokens after it fill the
// record. The rest of the line after what `read` takes is ignored.
template <class Record>
struct LineRule {
  std::string_view keyword;
  void (*read)(Record& record, std::string_view& tokens);
};

// The rule of a table whose keyword is the whole token, or null.
template <class Rule>
const Rule* find_rule(std::span<const Rule> rules, std::string_view keyword) {
  for (const Rule& rule : rules) {
    if (rule.keyword == keyword) return &rule;
  }
  return nullptr;
}

// Reads the values after the keyword of the reader's current line (a section or block
// header) into the slots, then moves to the next line.
template <class... Slots>
void read_header_values(DescriptionReader& reader, Slots&... slots) {
  std::string_view tokens = split_keyword(reader.line).tokens;
  read_positional(tokens, slots...);
  next_block_line(reader);
}

enum class BlockEnd {
  at_foreign_line,
  // The block also ends after a handled line whose last byte is ";".
  also_after_semicolon_line,
};

// Applies the rules to the reader's current line and the lines after it; "rem" lines are
// comments. Returns on the first line whose first token is neither (left current), or at the
// end of the text.
template <class Record>
void read_block_lines(DescriptionReader& reader, Record& record, std::span<const LineRule<Record>> rules,
                      BlockEnd end = BlockEnd::at_foreign_line) {
  while (reader.has_line) {
    const std::string_view line = reader.line;
    KeywordLine keyword_line = split_keyword(line);
    if (keyword_line.keyword != "rem") {
      const LineRule<Record>* rule = find_rule(rules, keyword_line.keyword);
      if (rule == nullptr) return;
      rule->read(record, keyword_line.tokens);
    }
    const bool ends_here = end == BlockEnd::also_after_semicolon_line && line.ends_with(';');
    next_block_line(reader);
    if (ends_here) return;
  }
}

// A part block: the rest of the keyword line is ignored and the record starts from
// `defaults`; returns with the reader on the line that ended the block.
template <class Record>
Record parse_part_block(DescriptionReader& reader, std::span<const LineRule<Record>> rules,
                        Record defaults = Record{}, BlockEnd end = BlockEnd::at_foreign_line) {
  next_block_line(reader);
  read_block_lines(reader, defaults, rules, end);
  return defaults;
}

inline void read_chain_links(std::string_view&) {}

// Names after the first value, read strictly by position: the token at a name's place is
// used up whether it matches or not, and a value follows only a matching name.
template <class T, class... Rest>
void read_chain_links(std::string_view& tokens, std::string_view name, T& slot, Rest&&... rest) {
  const auto token = next_text_token(tokens);
  if (!token) return;
  if (*token == name) {
    const auto value = next_text_token(tokens);
    if (!value) return;
    read_token_into(slot, *value);
  }
  read_chain_links(tokens, rest...);
}

// A name-value chain: the first value, then optional ("name", value) pairs in fixed order,
// e.g. add_x 5 add_y -3 add_z 0.
template <class T, class... Rest>
void read_chain(std::string_view& tokens, T& first, Rest&&... rest) {
  const auto value = next_text_token(tokens);
  if (!value) return;
  read_token_into(first, *value);
  read_chain_links(tokens, rest...);
}

// A group line: the group becomes present and all zero, then its values are read in order.
template <class T, std::size_t N>
void read_group(OptionalGroup<T, N>& group, std::string_view& tokens) {
  group = OptionalGroup<T, N>{};
  group.present = 1;
  read_values(group.values, tokens);
}

}  // namespace vb
