/*
 * Collects description lines in lines_ and joins them on request. add() indents by two spaces per
 * depth level and separates words with one space. The structural calls write their keyword line at
 * a fixed depth and then set depth_, so later line() calls nest under them, while top() resets
 * depth_ to 0.
 */
#include "game_files/entities_writer.h"

namespace vb::test {

EntitiesWriter& EntitiesWriter::raw(std::string_view line) {
  lines_.emplace_back(line);
  return *this;
}

EntitiesWriter& EntitiesWriter::add(std::size_t depth, std::initializer_list<Word> words) {
  std::string line(depth * 2, ' ');
  bool first = true;
  for (const Word& word : words) {
    if (!first) line += ' ';
    line += word.text;
    first = false;
  }
  lines_.push_back(std::move(line));
  return *this;
}

EntitiesWriter& EntitiesWriter::line(std::initializer_list<Word> words) { return add(depth_, words); }

EntitiesWriter& EntitiesWriter::top(std::initializer_list<Word> words) {
  depth_ = 0;
  return add(0, words);
}

EntitiesWriter& EntitiesWriter::plik_anim(std::string_view name, Word number, Word parameter) {
  return top({"plik_anim", "=", name, number, parameter});
}

// This line is written unindented without going through top(); the lines after it then sit at
// depth 1.
EntitiesWriter& EntitiesWriter::aktor(std::initializer_list<Word> header) {
  std::string line = "aktor";
  for (const Word& word : header) line += " " + word.text;
  lines_.push_back(std::move(line));
  depth_ = 1;
  return *this;
}

EntitiesWriter& EntitiesWriter::narzedzie(Word number) {
  top({"narzedzie", number});
  depth_ = 1;
  return *this;
}

// It is written at depth 1 whatever depth_ was, and the lines after it go to depth 2 (four
// spaces).
EntitiesWriter& EntitiesWriter::operacja(Word number) {
  add(1, {"operacja", number});
  depth_ = 2;
  return *this;
}

EntitiesWriter& EntitiesWriter::part(std::string_view keyword) {
  add(2, {keyword});
  depth_ = 3;
  return *this;
}

std::string EntitiesWriter::text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  return text;
}

std::string EntitiesWriter::crlf_text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\r\n";
  return text;
}

}  // namespace vb::test
