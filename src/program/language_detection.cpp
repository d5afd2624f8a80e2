/*
 * Tells the game data's edition from its string table: each edition has marker strings at fixed
 * line indices, and any one matching marker is enough.
 */
#include "program/language_detection.h"

#include <array>
#include <string_view>

namespace vb {
namespace {

struct LanguageMarks {
  std::string_view yes, no, killed, always_run, create_game;
};

bool matches(const StringTable& strings, const LanguageMarks& marks) {
  const std::size_t count = strings.lines.size();
  return (count >= 19 && strings.lines[17] == marks.yes && strings.lines[18] == marks.no) ||
         (count >= 11 && strings.lines[10] == marks.killed) || (count >= 24 && strings.lines[23] == marks.always_run) ||
         (count >= 71 && strings.lines[70] == marks.create_game);
}

}  // namespace

GameLanguage detect_language(const StringTable& strings) {
  if (matches(strings, {"tak", "nie", "zabil", "zawsze bieg:", "stworz gre"})) return GameLanguage::polish;
  if (matches(strings, {"yes", "no", "has killed", "always run:", "create game"})) return GameLanguage::english;
  return GameLanguage::unknown;
}

}  // namespace vb
