#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vb::test {

// One token of a description line: a word or a decimal number.
struct Word {
  std::string text;
  Word(std::string_view word) : text(word) {}
  Word(const char* word) : text(word) {}
  template <std::integral T>
  Word(T number) : text(std::to_string(number)) {}
  template <class E>
    requires std::is_enum_v<E>
  Word(E number) : text(std::to_string(static_cast<std::underlying_type_t<E>>(number))) {}
};

// Builds the text of an entity description file line by line. Structural calls (aktor,
// narzedzie, operacja, part) open a level; the lines after them are indented one step
// deeper, as files usually are, so tests also cover leading blanks.
class EntitiesWriter {
 public:
  // A line exactly as given.
  EntitiesWriter& raw(std::string_view line);
  // A line of words at the current depth.
  EntitiesWriter& line(std::initializer_list<Word> words);
  // A top-level line (depth 0); the following lines stay at depth 0.
  EntitiesWriter& top(std::initializer_list<Word> words);

  EntitiesWriter& plik_anim(std::string_view name, Word number, Word parameter);
  EntitiesWriter& aktor(std::initializer_list<Word> header);
  EntitiesWriter& narzedzie(Word number);
  EntitiesWriter& operacja(Word number);
  // A part keyword line inside an operation; its sub-keyword lines follow with line().
  EntitiesWriter& part(std::string_view keyword);

  // The lines joined with LF, or with CR LF; the last line ends too.
  std::string text() const;
  std::string crlf_text() const;
  std::size_t line_count() const { return lines_.size(); }

 private:
  EntitiesWriter& add(std::size_t depth, std::initializer_list<Word> words);

  std::vector<std::string> lines_;
  std::size_t depth_ = 0;
};

}  // namespace vb::test
