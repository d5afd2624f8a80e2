/*
 * Checks parse_game_params, which turns the lines of a settings text into a GameParams. Each
 * parameterised case feeds one line and compares the result with a default GameParams that has
 * only that case's edits applied, so any field the line should not touch must keep its default.
 * The other tests feed whole texts built by test::std_text to check cutscene order, CRLF line ends
 * and overriding between lines.
 */
#include "data/game_params.h"

#include <functional>

#include <gtest/gtest.h>

#include "support/std_text.h"

namespace vb {
namespace {

// One input line and the edits it should make to a default GameParams; an empty lambda means the
// line must change nothing at all.
struct Case {
  std::string_view line;
  std::function<void(GameParams&)> expect;  // changes from the defaults
};

// Lets gtest name a failing case by its quoted input line instead of dumping the bytes of the
// std::function.
void PrintTo(const Case& c, std::ostream* out) { *out << '"' << c.line << '"'; }

class GameParamsLine : public testing::TestWithParam<Case> {};

// The expected value is the defaults plus the case's edits, so a field the parser sets but the
// case does not name also fails the comparison.
TEST_P(GameParamsLine, ChangesOnlyWhatItReads) {
  GameParams expected;
  GetParam().expect(expected);
  EXPECT_EQ(parse_game_params(GetParam().line), expected) << GetParam().line;
}

// The cases show how lines are read. Keys are case-sensitive. poziom, max_speed_boh and
// set_kolor_swiatla need a single = token. Numbers must be whole unsigned tokens with no leading
// zero or sign. A bad entry in a list is stored as 0, and 4294967296 overflows to 0. Fog bytes
// above 255 become 0, but a light colour of 300 is clamped to 255. Light indices run from 0 to 31.
INSTANTIATE_TEST_SUITE_P(
    Lines, GameParamsLine,
    testing::Values(
        Case{"poziom 4 5", [](GameParams&) {}},
        Case{"poziom = 4", [](GameParams& p) { p.start_map = 4; }},
        Case{"poziom = 4 5 extra", [](GameParams& p) { p.start_map = 4;
                                              p.start_map_second_number = 5; }},
        Case{"poziom = x 5", [](GameParams& p) { p.start_map_second_number = 5; }},
        Case{"poziom == 4", [](GameParams&) {}},
        Case{"max_speed_boh = 900", [](GameParams& p) { p.max_speed_boh = 900; }},
        Case{"max_speed_boh 900", [](GameParams&) {}},
        Case{"rozrzut_pociskow 1 x 3 4", [](GameParams& p) { p.rozrzut_pociskow = {1, 0, 3, 4}; }},
        Case{"redukcja_zaludnienia 1 2 3 4294967295",
             [](GameParams& p) { p.redukcja_zaludnienia = {1, 2, 3, 4294967295u}; }},
        Case{"redukcja_zaludnienia 1 2 3 4294967296", [](GameParams& p) { p.redukcja_zaludnienia = {1, 2, 3, 0}; }},
        Case{"szkodliwosc_plomieni 07 +5", [](GameParams&) {}},
        Case{"szkodliwosc_plomieni 6", [](GameParams& p) { p.szkodliwosc_plomieni = {6, 0}; }},
        Case{"zamglenie_woda 10 300 30", [](GameParams& p) { p.water_fog_colour = {10, 0, 30}; }},
        Case{"zamglenie_kwas 1 2 255", [](GameParams& p) { p.acid_fog_colour = {1, 2, 255}; }},
        Case{"zamglenie_lawa 4 -5", [](GameParams& p) { p.lava_fog_colour = {4, 0, 0}; }},
        Case{"set_kolor_swiatla 31 = 300 20 10", [](GameParams& p) { p.light_colours[31] = {255, 20, 10}; }},
        Case{"set_kolor_swiatla 0 = 1 x 3", [](GameParams& p) { p.light_colours[0] = {1, 0, 3}; }},
        Case{"set_kolor_swiatla 32 = 1 2 3", [](GameParams&) {}},
        Case{"set_kolor_swiatla 5 1 2 3", [](GameParams&) {}},
        Case{"set_kolor_swiatla 05 = 1 2 3", [](GameParams&) {}},
        Case{"Poziom = 4", [](GameParams&) {}},
        Case{"unknown = 4", [](GameParams&) {}}));

// Each front_logo line with a name appends that name in file order with its case kept. A bare
// front_logo adds nothing, a tab works as a separator, and a token after the name is ignored.
TEST(GameParams, CutscenesKeepFileOrderAndBytes) {
  const auto params = parse_game_params(
      test::std_text({"front_logo intro1.avi", "front_logo", "front_logo Intro2.AVI x", "front_logo\tend.avi"}));
  EXPECT_EQ(params.cutscenes, (CutsceneList{"intro1.avi", "Intro2.AVI", "end.avi"}));
}

// The same keys read from a CRLF text; each value, including the last token on a line, must come
// out without the \r.
TEST(GameParams, WholeFileWithCrLfLineEnds) {
  const auto params = parse_game_params(test::std_text(
      {"poziom = 2 7", "set_kolor_swiatla 3 = 10 20 30", "zamglenie_woda 1 2 3", "front_logo a.avi"}, "\r\n"));
  EXPECT_EQ(params.start_map, 2u);
  EXPECT_EQ(params.start_map_second_number, 7u);
  EXPECT_EQ(params.light_colours[3], (ColourBytes{10, 20, 30}));
  EXPECT_EQ(params.water_fog_colour, (ColourBytes{1, 2, 3}));
  EXPECT_EQ(params.cutscenes, CutsceneList{"a.avi"});
}

// max_speed_boh = x does not parse and so keeps the 5 from the line before, while for poziom the
// later of two good lines wins.
TEST(GameParams, LaterLineOverridesAndBadValuesKeepEarlierOnes) {
  const auto params = parse_game_params(test::std_text({"max_speed_boh = 5", "max_speed_boh = x", "poziom = 1", "poziom = 3"}));
  EXPECT_EQ(params.max_speed_boh, 5u);
  EXPECT_EQ(params.start_map, 3u);
}

}  // namespace
}  // namespace vb
