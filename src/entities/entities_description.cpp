/*
 * Parses a whole entity description file. "plik_anim", "aktor" and "narzedzie" go to their own
 * parsers, which leave the reader on the next unconsumed line. Every other line is a one-line
 * setting, a passed-over line or an unknown one, and is followed by a one-line advance. Records go
 * into dense lists by their number. Numbers above the limits are reported and dropped, and "eof"
 * or "end" stops the parse even if text remains.
 */
#include "entities/entities_description.h"

#include <string>

#include "common/file_io.h"
#include "entities/detail/numbered_list.h"
#include "entities/value_readers.h"

namespace vb {
namespace {

// These keywords are skipped silently; any other unknown keyword is reported.
bool is_passed_over(std::string_view keyword) {
  return keyword == "//" || keyword == "rem" || keyword == "skin" || keyword == "postac_sieciowa_k" ||
         keyword == "postac_sieciowa_m" || keyword == "bufor_animacji_obiektow";
}

// "keyword = value": the value counts only after a "=" token of its own.
void read_assigned_number(std::int32_t& field, std::string_view tokens) {
  // "numer_animacji_ptak = 5" stores 5, while "numer_animacji_ptak 5" leaves -1, because its first
  // token is not "=".
  const auto equals = next_text_token(tokens);
  if (!equals || *equals != "=") return;
  const auto token = next_text_token(tokens);
  if (!token) return;
  // The file gives an unsigned number; it is kept bit for bit.
  if (const auto value = parse_whole_token_u32(*token)) field = static_cast<std::int32_t>(*value);
}

template <class T>
void store_bounded(std::vector<T>& list, std::uint32_t number, T&& record, std::uint32_t limit,
                   std::string_view message) {
  // The limit itself is allowed: tool 64 is stored and grows the list to 65 entries, while tool 65
  // is reported and dropped.
  if (number > limit) {
    write_standard_error(message);
    return;
  }
  detail::store_numbered(list, number, std::move(record));
}

}  // namespace

// For "plik_anim = NAME 5 2", the name goes through copy_upper_file_name, 5 becomes the number and
// 2 the parameter.
std::pair<std::uint32_t, AnimationFileEntry> parse_animation_entry(DescriptionReader& reader) {
  std::uint32_t number = 0;
  AnimationFileEntry entry;
  std::string_view tokens = split_keyword(reader.line).tokens;
  const auto equals = next_text_token(tokens);
  // Without "=", or without a name, this returns number 0 and a default entry.
  if (equals && *equals == "=") {
    if (const auto name = next_text_token(tokens)) {
      entry.file = copy_upper_file_name(*name);
      read_positional(tokens, number, entry.parameter);
    }
  }
  // An entry is always one line, so exactly one line is consumed.
  next_block_line(reader);
  return {number, entry};
}

EntitiesDescription parse_entities_description(std::string_view text) {
  EntitiesDescription description;
  DescriptionReader reader = make_description_reader(text);
  while (reader.has_line) {
    const std::string_view line = reader.line;
    const KeywordLine keyword_line = split_keyword(line);
    const std::string_view keyword = keyword_line.keyword;
    // The remaining text is not read at all.
    if (keyword == "eof" || keyword == "end") break;
    if (keyword == "plik_anim") {
      // No advance is needed here, since these parsers return on the first line they did not
      // consume.
      auto [number, entry] = parse_animation_entry(reader);
      store_bounded(description.animation_files, number, std::move(entry), kMaxAnimationNumber,
                    "Too high animation number!\n");
    } else if (keyword == "aktor") {
      auto [number, actor] = parse_actor_description(reader);
      store_bounded(description.actors, number, std::move(actor), kMaxActorNumber, "Too high entity number!\n");
    } else if (keyword == "narzedzie") {
      auto [number, tool] = parse_tool_description(reader);
      store_bounded(description.tools, number, std::move(tool), kMaxToolNumber, "Too high tool number!\n");
    } else {
      if (keyword == "numer_animacji_ptak") {
        read_assigned_number(description.numer_animacji_ptak, keyword_line.tokens);
      } else if (keyword == "numer_animacji_szczur") {
        read_assigned_number(description.numer_animacji_szczur, keyword_line.tokens);
      } else if (keyword == "numer_animacji_gracz") {
        read_assigned_number(description.numer_animacji_gracz, keyword_line.tokens);
      } else if (!is_passed_over(keyword)) {
        std::string message = "Unknown top-level token \"";
        message.append(keyword);
        message += "\"!\n";
        write_standard_error(message);
      }
      // The one-line advance for every single-line case, including passed-over and unknown
      // keywords.
      next_block_line(reader);
    }
  }
  return description;
}

}  // namespace vb
