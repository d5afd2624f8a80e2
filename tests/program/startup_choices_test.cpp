/*
 * Checks start-up choices as functions on hand-built input: the edition read from known lines of a
 * string table, the sorted display modes, the random pick of renderer, the end cutscene's path and
 * the window's fit to the usable screen area.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/display_mode_scan.h"
#include "program/end_of_game_cutscene.h"
#include "program/language_detection.h"
#include "program/video_backend_choice.h"
#include "video_api/window_sizing.h"

namespace vb {
namespace {

// Builds a table of `count` lines, all "x" except the given index-to-text entries, so only those
// lines can match; every index must stay below `count`.
StringTable table_with(std::size_t count, std::vector<std::pair<std::size_t, std::string>> entries) {
  StringTable table;
  table.lines.assign(count, "x");
  for (auto& [index, text] : entries) table.lines[index] = text;
  return table;
}

TEST(LanguageDetection, KnownLinesTellTheEdition) {
  struct Case {
    StringTable table;
    GameLanguage language;
  };
  const Case cases[] = {
      {table_with(19, {{17, "tak"}, {18, "nie"}}), GameLanguage::polish},
      {table_with(11, {{10, "zabil"}}), GameLanguage::polish},
      {table_with(24, {{23, "zawsze bieg:"}}), GameLanguage::polish},
      {table_with(71, {{70, "stworz gre"}}), GameLanguage::polish},
      {table_with(19, {{17, "yes"}, {18, "no"}}), GameLanguage::english},
      {table_with(11, {{10, "has killed"}}), GameLanguage::english},
      {table_with(24, {{23, "always run:"}}), GameLanguage::english},
      {table_with(71, {{70, "create game"}}), GameLanguage::english},
      {table_with(19, {{17, "tak"}, {18, "no"}}), GameLanguage::unknown},  // both lines of a pair must match
      {table_with(71, {{10, "has killed"}, {70, "stworz gre"}}), GameLanguage::polish},  // Polish is tested first
      {table_with(10, {}), GameLanguage::unknown},  // 10 lines are never enough
      {table_with(11, {{10, "has killed "}}), GameLanguage::unknown},  // exact text only
      {StringTable{}, GameLanguage::unknown},
  };
  // The loop index goes into the message, since the cases carry no names.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(detect_language(cases[i].table), cases[i].language) << "case " << i;
  }
}

TEST(DisplayModes, ModesAreSortedDistinctAndNonEmpty) {
  EXPECT_EQ(distinct_display_modes({{800, 600}, {640, 480}, {800, 600}, {640, 400}}),
            (std::vector<PixelSize>{{640, 400}, {640, 480}, {800, 600}}));
  // Modes with a zero side are dropped, repeats collapse, and the rest are ordered by width, then
  // height: 1024 x 600 before 1024 x 768.
  EXPECT_EQ(distinct_display_modes({{0, 600}, {640, 0}, {1024, 768}, {1024, 600}}),
            (std::vector<PixelSize>{{1024, 600}, {1024, 768}}));
  EXPECT_TRUE(distinct_display_modes({}).empty());
}

TEST(RandomRenderMode, SoftwareForOneValueInFour) {
  // Over many clock readings about a quarter choose software, and the same reading always
  // chooses the same.
  int software = 0;
  for (std::uint64_t n = 0; n < 4000; ++n) {
    // The first argument moves once every seventh step and the second by 250013 each step; each
    // pair is asked twice to show the choice depends on its arguments alone.
    const RenderMode mode = random_render_mode(1700000000 + n / 7, n * 250013);
    EXPECT_TRUE(mode == RenderMode::software || mode == RenderMode::opengl);
    software += mode == RenderMode::software ? 1 : 0;
    EXPECT_EQ(mode, random_render_mode(1700000000 + n / 7, n * 250013));
  }
  // Four thousand readings give 1000 at one in four; 800 to 1200 allows for spread.
  EXPECT_GT(software, 800);
  EXPECT_LT(software, 1200);
}

TEST(EndOfGameCutscene, TheLastNameStaysInsideTheGameDirectory) {
  EXPECT_EQ(end_of_game_cutscene_path("/games/data", {"intro.avi", "new.avi", "end.avi"}), "/games/data/end.avi");
  EXPECT_EQ(end_of_game_cutscene_path("/games/data", {}), std::nullopt);
  // A parent step, a subdirectory, an absolute path or an empty name gives nothing, as does an
  // empty list.
  for (const char* name : {"../end.avi", "sub/end.avi", "/etc/passwd", "..", ""}) {
    EXPECT_EQ(end_of_game_cutscene_path("/games/data", {"intro.avi", name}), std::nullopt) << name;
  }
}

TEST(WindowFit, SizesFromTheUsableBounds) {
  struct Case {
    PixelSize requested;
    std::int32_t usable_width, usable_height;
    PixelSize expected;
  };
  // From these cases the window is at most the usable area less 4 columns and 40 rows, at least
  // 320 x 200, and each side is fitted on its own.
  const Case cases[] = {
      {{0, 0}, 1920, 1040, {1916, 1000}},        // no size asked: the whole usable area
      {{1280, 720}, 1920, 1040, {1280, 720}},
      {{2560, 720}, 1920, 1040, {1916, 720}},    // each side on its own
      {{300, 1000}, 1920, 1040, {1916, 1000}},   // too small to count as a size
      {{1280, 720}, 1024, 768, {1020, 720}},
      {{0, 0}, 2, 30, {320, 200}},               // bounds smaller than the margins
      {{640, 480}, 3, 1040, {320, 480}},
      {{640, 480}, 1920, -5, {640, 200}},
  };
  for (const Case& c : cases) {
    PixelSize size = c.requested;
    fit_window_to_usable_bounds(size, c.usable_width, c.usable_height);
    EXPECT_EQ(size, c.expected) << c.requested.width << "x" << c.requested.height << " in " << c.usable_width << "x"
                                << c.usable_height;
  }
}

}  // namespace
}  // namespace vb
